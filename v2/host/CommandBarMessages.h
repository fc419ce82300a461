// vcshellv2's menu bar messages: the bar is shown or hidden as it stands (nothing is
// made again and the screen is not cleared) with the previous visibility as the
// result, and an item of its menu is deleted whenever an applet asks.
#pragma once

#include "builtins/HostMessages.h"
#include "host/HostApp.h"

namespace v2 {

void addCommandBarHandlers(builtins::HostHandlers& handlers, host::HostApp& app);

}  // namespace v2
