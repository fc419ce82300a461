// The launcher's view of the device: every applet file (".app", any case) in the
// whole device file system, depth-first in directory-listing order.
#pragma once

#include <string>
#include <vector>

namespace host {

// Device paths ("\Games\A.APP") of the applets under the device root folder. The
// device's system folder is not part of its file system and is not searched.
std::vector<std::u16string> scanApplets(const std::string& rootFolder);

// The list text of an applet: its file name without directory and extension.
std::u16string appletItemText(std::u16string_view devicePath);

// Host path of a device path under the root (backslashes become slashes).
std::string hostPathOf(const std::string& rootFolder, std::u16string_view devicePath);

}  // namespace host
