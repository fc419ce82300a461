// A command line as the shell keeps it in shortcuts and open commands: a program
// (in double quotes when it holds spaces) and the parameters after it.
#pragma once

#include <string>
#include <string_view>

namespace platform::shell {

struct CommandLine {
  std::u16string program;
  std::u16string parameters;  // without the blanks that separate them from the program
};

CommandLine splitCommandLine(std::u16string_view line);
// The program quoted when it holds a space, then the parameters, if any.
std::u16string joinCommandLine(std::u16string_view program, std::u16string_view parameters);

}  // namespace platform::shell
