#include "platform/fs/FileConstants.h"

namespace platform::fs {

namespace {
thread_local DWORD threadLastError = ERROR_SUCCESS;
}

DWORD lastError() { return threadLastError; }
void setLastError(DWORD code) { threadLastError = code; }

}  // namespace platform::fs
