// The launcher's view of the device: every applet file (".app", any case) and
// every shortcut (".lnk") to one in the whole device file system, depth-first in directory-listing order (the device
// file system's, which is name order without regard to case, so the list is the
// same at every scan).
#pragma once

#include <string>
#include <vector>

namespace platform::fs {
class FileSystem;
}

namespace host {

// Device paths ("\Games\A.APP") of the applets on the device, searched through the
// device file system (so what no device path reaches, such as the system folder,
// is not searched). A mounted \Storage Card is not searched either: it is shown
// for one run, and an applet started from the list must lie on the device itself.
std::vector<std::u16string> scanApplets(platform::fs::FileSystem& files);

// The list text of an applet: its file name without directory and extension.
std::u16string appletItemText(std::u16string_view devicePath);

// Host path of a device path under the root (backslashes become slashes).
std::string hostPathOf(const std::string& rootFolder, std::u16string_view devicePath);

}  // namespace host
