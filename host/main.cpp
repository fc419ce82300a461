// vcshell: runs a VelmarC applet, or shows the launcher.
#include <cstdio>
#include <string>
#include <vector>

#include "host/ExitStatus.h"
#include "host/Program.h"
#include "host/Settings.h"

// Turns the command line and the process environment into settings and hands them to runProgram,
// whose result becomes the exit status. A parse error goes to stderr and wins over help, which
// wins over version.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  host::ParseResult parsed = host::parseCommandLine(args, host::processEnvironment());
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "vcshell: %s\n", parsed.error.c_str());
    return host::kExitCannotStart;
  }
  if (parsed.settings.help) {
    std::fputs(host::helpText().c_str(), stdout);
    return 0;
  }
  if (parsed.settings.version) {
    std::fputs(host::versionText().c_str(), stdout);
    return 0;
  }
  return host::runProgram(parsed.settings);
}
