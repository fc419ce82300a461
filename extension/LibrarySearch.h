// Where the runtime looks for the extension library an applet names: the applet's
// own host folder first, then the runtime's library folders (the folder of the
// running program, then ../lib/velmarc beside it). Nowhere else: the loader's own
// search path is never used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace extension {

// The folders to search, in order, for an applet at `appletHostPath` run by the
// program at `programPath` (both host paths; an empty one adds nothing).
std::vector<std::string> libraryFolders(const std::string& appletHostPath, const std::string& programPath);

// The files that may hold library `name`: libNAME.so, then NAME.so, in each folder.
// None for a name that is no plain file name (empty, ".", "..", a separator or a
// zero in it).
std::vector<std::string> libraryCandidates(std::u16string_view name, const std::vector<std::string>& folders);

}  // namespace extension
