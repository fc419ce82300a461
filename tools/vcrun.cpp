// vcrun: runs an applet on the bare machine, without the host. Console builtins
// write UTF-8 to standard output ("\r\n" as "\n"); runtime messages go to standard
// error as `msgbox "VelmarC Runtime": TEXT`, line breaks written as \n.
//   vcrun FILE.app
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "applet/Loader.h"
#include "platform/text/Utf8.h"
#include "tools/ToolSupport.h"
#include "tools/run/ConsoleBuiltins.h"
#include "tools/run/HostText.h"
#include "vm/Machine.h"

namespace {

class StderrMessages : public vm::RuntimeMessages {
 public:
  void show(std::u16string_view text) override {
    std::string line;
    for (char c : platform::text::utf16ToUtf8(text)) {
      if (c == '\n') line += "\\n";
      else if (c != '\r') line += c;
    }
    std::cerr << "msgbox \"VelmarC Runtime\": " << line << "\n" << std::flush;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vcrun FILE.app\n";
    return 2;
  }
  std::string error;
  std::optional<std::vector<uint8_t>> file = tools::readWholeFile(argv[1], error);
  if (!file) {
    std::cerr << "vcrun: " << error << "\n";
    return 1;
  }
  tools::HostText console;
  tools::ConsoleBuiltins builtins([&](std::u16string_view text) {
    std::cout << console.convert(text) << std::flush;
  });
  StderrMessages messages;
  vm::Machine machine(&builtins, &messages);
  applet::loadAndRun(machine, *file, platform::text::utf8ToUtf16(argv[1]));
  std::cout << console.finish() << std::flush;
  return 0;
}
