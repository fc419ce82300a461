#include "platform/fs/FileConstants.h"
#include "platform/threads/LastError.h"

namespace platform::fs {

// The device keeps one last error per thread for every call: the file calls use
// the same value that GetLastError reports.
DWORD lastError() { return threads::GetLastError(); }
void setLastError(DWORD code) { threads::SetLastError(code); }

}  // namespace platform::fs
