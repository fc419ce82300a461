/*
 * Folds host errno values into the smaller set of device codes; an errno without a case of its own
 * becomes ERROR_ACCESS_DENIED, so only 0 yields ERROR_SUCCESS.
 */
#include "platform/fs/HostErrors.h"

#include <errno.h>

#include "platform/fs/FileConstants.h"

namespace platform::fs {

DWORD deviceError(int hostErrno) {
  switch (hostErrno) {
    case 0: return ERROR_SUCCESS;
    // ENOENT does not tell whether the last name or a folder before it was missing, so a caller
    // that must report ERROR_PATH_NOT_FOUND has to decide that itself.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: case EDQUOT: case EFBIG: return ERROR_DISK_FULL;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EBUSY: case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EIO: return ERROR_GEN_FAILURE;
    default: return ERROR_ACCESS_DENIED;  // EACCES, EPERM, ELOOP (a link), EISDIR, ...
  }
}

}  // namespace platform::fs
