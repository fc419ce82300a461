// The device error code that stands for a host errno.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::fs {

DWORD deviceError(int hostErrno);

}  // namespace platform::fs
