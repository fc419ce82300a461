/*
 * Keeps the recent documents as shortcut files in one folder, so the folder's contents are the
 * list and nothing is held in memory.
 */
#include "platform/shell/RecentDocs.h"

#include <string>
#include <vector>

#include "platform/fs/FileConstants.h"
#include "platform/fs/FileSystem.h"
#include "platform/shell/Shortcut.h"

namespace platform::shell {

namespace {

void clearRecent(fs::FileSystem& files) {
  const std::u16string folder(kRecentFolder);
  std::vector<std::u16string> names;
  fs::FindData data;
  HANDLE h = files.findFirstFile(folder + u"\\*" + std::u16string(kShortcutExtension), &data);
  if (h == fs::INVALID_HANDLE_VALUE) return;
  // Collects the names first, so that no file is deleted while the search over the folder is still
  // open.
  do names.push_back(data.cFileName);
  while (files.findNextFile(h, &data));
  files.findClose(h);
  for (const auto& n : names) files.deleteFile(folder + u"\\" + n);
}

}  // namespace

void SHAddToRecentDocs(fs::FileSystem& files, UINT flags, const WCHAR* path) {
  // Tested before the flags, so a null path clears the list whatever flags says.
  if (!path) return clearRecent(files);
  if (flags != SHARD_PATH) return;
  const std::u16string_view doc(path);
  const DWORD attributes = files.getFileAttributes(doc);
  if (doc.empty() || attributes == fs::INVALID_FILE_ATTRIBUTES || (attributes & fs::FILE_ATTRIBUTE_DIRECTORY)) return;
  const size_t slash = doc.find_last_of(u"\\/");
  const std::u16string_view name = slash == std::u16string_view::npos ? doc : doc.substr(slash + 1);
  // Parent first; the results are ignored because the folders usually exist already. The document
  // \Docs\a.txt becomes a.txt plus the shortcut extension in the recent folder.
  files.createDirectory(u"\\Windows");
  files.createDirectory(kRecentFolder);
  SHCreateShortcut(
      files, std::u16string(kRecentFolder) + u"\\" + std::u16string(name) + std::u16string(kShortcutExtension), doc);
}

}  // namespace platform::shell
