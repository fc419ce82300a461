// The shell's recent-documents list: one shortcut per document in the device
// folder \Windows\Recent, named after the document. Adding a document again
// replaces its shortcut.
#pragma once

#include <string_view>

#include "platform/DeviceTypes.h"

namespace platform::fs {
class FileSystem;
}

namespace platform::shell {

inline constexpr UINT SHARD_PATH = 2;
inline constexpr std::u16string_view kRecentFolder = u"\\Windows\\Recent";

// SHARD_PATH with a device path of an existing file adds it; a null path empties
// the list. Anything else (another form, a missing file, a folder) changes nothing.
void SHAddToRecentDocs(fs::FileSystem& files, UINT flags, const WCHAR* path);

}  // namespace platform::shell
