// vcshellv2: runs an older VelmarC applet (versions 1976 to 2000), or shows the
// launcher; vcshell hands such applets here with its own settings.
#include <cstdio>
#include <string>
#include <vector>

#include "host/ExitStatus.h"
#include "host/Program.h"
#include "host/Settings.h"
#include "v2/host/OlderRuntime.h"

// An error in the command line is looked at first, so it wins over a request for help or the
// version. Those two print and give 0 without starting the host; otherwise the exit status is what
// runProgram returns.
int main(int argc, char** argv) {
  // The program's own name is dropped; the parser sees only what follows it.
  std::vector<std::string> args(argv + 1, argv + argc);
  host::ParseResult parsed = host::parseCommandLine(args, host::processEnvironment());
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "vcshellv2: %s\n", parsed.error.c_str());
    return host::kExitCannotStart;
  }
  // Help comes before the version: when both are asked for, only the help is printed.
  if (parsed.settings.help) {
    std::fputs("vcshellv2 runs older VelmarC applets (formats 1976, 1982, 1999 and 2000), which\n"
               "vcshell hands to it; it takes vcshell's options and exit statuses, and without an\n"
               "applet it is a launcher of its own. A file of another format is refused with\n"
               "status 2. vcshell's help follows.\n\n",
               stdout);
    std::fputs(host::helpText().c_str(), stdout);
    return 0;
  }
  if (parsed.settings.version) {
    std::fputs(host::versionText().c_str(), stdout);
    return 0;
  }
  return host::runProgram(parsed.settings, v2::olderRuntime());
}
