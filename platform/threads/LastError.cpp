/*
 * Keeps one error value per thread, zero until that thread sets it.
 */
#include "platform/threads/LastError.h"

namespace platform::threads {

namespace {
thread_local DWORD lastError = 0;
}

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD error) { lastError = error; }

}  // namespace platform::threads
