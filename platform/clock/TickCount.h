// The device tick count: milliseconds of the host's monotonic clock, wrapping
// after 2^32 as on the device.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::clock {

DWORD GetTickCount();

}  // namespace platform::clock
