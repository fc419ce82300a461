// vcshell from its settings to its exit code: version dispatch and the hand-off to
// vcshellv2, the single-instance check of the launcher, the main window, the
// applet thread or the launcher, the automation script, and the message loop.
#pragma once

#include "host/Settings.h"

namespace host {

int runProgram(const Settings& settings);

}  // namespace host
