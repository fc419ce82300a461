#include "v2/TableBuiltins.h"

#include <array>
#include <string_view>

#include "builtins/Runtime.h"
#include "builtins/interaction/HostServices.h"
#include "platform/fs/FileConstants.h"
#include "platform/fs/FileSystem.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/image/ImageDecoder.h"
#include "platform/ui/WindowSystem.h"
#include "applet/ResourceName.h"
#include "v2/Bridge.h"
#include "v2/OlderControls.h"
#include "v2/ResourceFiles.h"
#include "v2/VelmarCPU.h"

namespace v2 {
namespace {

using builtins::Slot;

// Serial calls the older runtime no longer has: calling one ends the run.
constexpr Slot kObsolete[] = {Slot::serclose, Slot::sersend, Slot::serrecv, Slot::serdata};

bool isObsolete(unsigned slot) {
  for (Slot s : kObsolete)
    if (builtins::slotNumber(s) == slot) return true;
  return false;
}

// The host ends the applet when it handles this message; the run goes on until then.
void appexit(builtins::Call& c) {
  if (interaction::HostServices* host = c.runtime().host) platform::ui::PostMessageW(host->mainWindow(), kStopAndClose, 0, 0);
}

// The file name keeps the resource's extension; an identifier the applet does
// not have gives the name without one.
void restempname(builtins::Call& c) {
  const ResourceNames& names = c.runtime().state<ResourceNames>();
  const uint32_t id = uint32_t(c.argInt(0));
  auto it = names.byIdentifier.find(id);
  const int32_t sum = names.byIdentifier.empty() ? applet::pathSum(c.runtime().appletPath) : names.pathSum;
  c.resultString(resourceFileName(sum, id, it == names.byIdentifier.end() ? std::u16string() : it->second));
}

// Cells from an address made the empty value of a type letter (i, c, f, s): a
// range that passes the end of the globals or of the stack ends the run; address
// 0, length 0 or another letter give 0 without a word.
void settype(builtins::Call& c) {
  auto* cpu = dynamic_cast<VelmarCPU*>(&c.machine());
  const uint32_t address = uint32_t(c.argInt(0));
  const int32_t n = c.argInt(1);
  const char16_t letter = c.argChar(2);
  static constexpr std::u16string_view kLetters = u"icfs";
  const size_t tag = kLetters.find(letter);
  c.resultInt(0);
  if (!cpu || address == 0 || n <= 0 || tag == std::u16string_view::npos) return;
  const uint32_t base = cpu->constants().stackBase;
  const bool onStack = address >= base;
  const uint64_t end = uint64_t(onStack ? address - base : address) + uint32_t(n);
  if (end > (onStack ? cpu->stack().size() : cpu->memory().size())) {
    const std::string text = std::string(onStack ? "Invalid Local Pointer " : "Invalid Global Pointer ") +
                             std::to_string(address) + " Len " + std::to_string(n) + " Type " + char(letter);
    cpu->failAfterBuiltin(std::u16string(text.begin(), text.end()));
    return;
  }
  for (uint32_t i = 0; i < uint32_t(n); ++i) {
    Value& cell = onStack ? cpu->stack()[address - base + i] : *cpu->memory().cell(address + i);
    cell = Value::ofTagged(uint32_t(tag), 0);
  }
  c.resultInt(1);
}

// The newer runtime's gimagefile, which draws what the image decoder reads and
// tries anything else as a bitmap file.
builtins::BuiltinFn newerImageFile = nullptr;

bool decoderReads(platform::fs::FileSystem& files, std::u16string_view path) {
  namespace fs = platform::fs;
  platform::HANDLE file = files.createFile(path, fs::GENERIC_READ, fs::FILE_SHARE_READ, fs::OPEN_EXISTING);
  if (file == fs::INVALID_HANDLE_VALUE) return false;
  platform::gdi::DecompressImageInfo info;
  info.read = [&](uint8_t* buffer, size_t size) -> size_t {
    platform::DWORD done = 0;
    return files.readFile(file, buffer, platform::DWORD(size), &done) ? done : 0;
  };
  const platform::HBITMAP bitmap = platform::gdi::DecompressImageIndirect(info);
  files.closeHandle(file);
  if (bitmap) platform::gdi::DeleteObject(bitmap);
  return bitmap != 0;
}

// Only what the image decoder reads is drawn: there is no second try as a bitmap
// file. The result is 0 either way.
void gimagefile(builtins::Call& c) {
  platform::fs::FileSystem* files = c.runtime().files;
  if (newerImageFile && files && decoderReads(*files, c.argString(0))) newerImageFile(c);
  c.resultInt(0);
}

}  // namespace

void addV2Differences(builtins::BuiltinTable& table) {
  if (const builtins::BuiltinSlot* s = table.slot(builtins::slotNumber(Slot::gimagefile)); s && s->fn) {
    newerImageFile = s->fn;
    table.set(Slot::gimagefile, gimagefile);
  }
  table.set(Slot::settype, settype);
  table.set(Slot::appexit, appexit);
  table.set(Slot::restempname, restempname);
  addOlderControls(table);
}

int TableBuiltins::argCount(unsigned slot) const {
  const builtins::BuiltinSlot* s = table_.slot(slot);
  if (!s || !s->name[0]) return -1;
  return int(s->argCount);
}

bool TableBuiltins::call(unsigned slot, Value* args, unsigned count, Value& result, VelmarCPU& cpu) {
  if (isObsolete(slot)) {
    const std::string_view name = table_.slot(slot)->name;
    cpu.failAfterBuiltin(u"Obsolete Function call " + std::u16string(name.begin(), name.end()));
    return false;
  }
  std::array<vm::Value, Builtins::kArgumentSlots> in;
  for (unsigned i = 0; i < count && i < in.size(); ++i) in[i] = toV3(args[i]);
  vm::Value out = toV3(result);
  const bool ok = dispatch_.call(slot, in.data(), count, out, cpu);
  result = fromV3(out);
  return ok;
}

}  // namespace v2
