// The exit statuses of vcshell, which command-line users and scripts rely on (and
// vcshellv2 follows): `vcshell --help` and the README list them.
#pragma once

namespace host {

enum ExitStatus : int {
  kExitNormal = 0,          // the program ended normally, or its user closed it
  kExitRuntimeError = 1,    // a runtime error (or an internal failure) ended the applet
  kExitCannotStart = 2,     // with one line `vcshell: ...` on standard error
  kExitWaitsForInput = 3,   // headless: the script ended while the applet waits for input
};

}  // namespace host
