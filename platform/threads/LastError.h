// The calling thread's last error value (ERROR_* of platform/threads/ErrorCodes.h).
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::threads {

DWORD GetLastError();
void SetLastError(DWORD error);

}  // namespace platform::threads
