// The files of the device that the system services read: help files (as HTML and
// as text), sound files and shortcuts, from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "helpviewer/HelpDocument.h"
#include "platform/shell/Shortcut.h"
#include "platform/sound/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const std::u16string text = helpviewer::decodeHelpFile(bytes);
  for (const char16_t* path : {u"\\Windows\\Help\\a.htm", u"\\a.txt"}) {
    helpviewer::HelpDocument doc = helpviewer::parseHelp(text, path);
    (void)helpviewer::renderAsText(doc);
  }
  (void)platform::sound::readWavFormat(bytes);
  (void)platform::shell::parseShortcut(bytes);
  return 0;
}
