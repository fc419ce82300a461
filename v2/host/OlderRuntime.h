// vcshellv2 on the shared host: the older machine and table, the title "VCshell",
// boxes captioned with it, message 1134 (stop, wait a moment, close), and the
// refusal of every file that is not an older applet.
#pragma once

#include "host/Program.h"

namespace v2 {

host::RuntimeFlavour olderRuntime();

// The console's place: 90% of the screen's width and three quarters of its height
// above the 15-pixel menu, centred there.
platform::RECT consoleRect(int screenWidth, int screenHeight);

}  // namespace v2
