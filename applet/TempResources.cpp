/*
 * Writes each resource to a temporary file and remembers its name, so that deleteAll can remove
 * the files later. The mutex guards just the list of names; file calls run outside it, so a long
 * write does not hold up the other methods.
 */
#include "applet/TempResources.h"

#include <algorithm>

#include "applet/ResourceName.h"
#include "platform/fs/FileSystem.h"

namespace applet {

using namespace platform;
using namespace platform::fs;

// The identifier is named as signed: sum 5 with identifier 0xFFFFFFFF gives "\temp\5_-1.tmp".
void TempResources::write(int32_t pathSum, uint32_t identifier, std::span<const uint8_t> data) {
  writeNamed(resourceTempName(pathSum, int32_t(identifier)), data);
}

void TempResources::writeNamed(const std::u16string& name, std::span<const uint8_t> data) {
  {
    // Listed before the file is created, so even a partly written file is deleted later.
    std::lock_guard lock(mutex_);
    names_.push_back(name);
  }
  // Shared both ways: other processes may read and write the file meanwhile.
  HANDLE h = files_.createFile(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS);
  if (h == INVALID_HANDLE_VALUE) return;
  // Written in pieces that a DWORD count can hold.
  size_t offset = 0;
  while (offset < data.size()) {
    DWORD chunk = DWORD(std::min<size_t>(data.size() - offset, 1u << 30));
    DWORD done = 0;
    // A short write resumes at the new offset; a write of zero bytes ends the loop, which would
    // otherwise never finish.
    if (!files_.writeFile(h, data.data() + offset, chunk, &done) || done == 0) break;
    offset += done;
  }
  files_.closeHandle(h);
}

void TempResources::deleteAll() {
  std::vector<std::u16string> names;
  {
    std::lock_guard lock(mutex_);
    names.swap(names_);
  }
  for (const auto& name : names) files_.deleteFile(name);
}

std::vector<std::u16string> TempResources::names() const {
  std::lock_guard lock(mutex_);
  return names_;
}

}  // namespace applet
