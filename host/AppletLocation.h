// Where the applet named on the command line lies: its host file and the device
// path the runtime knows it by (`apppath`, the resource path sum). A host path
// inside the device root becomes its device path; an applet elsewhere is reached
// through the `\Storage Card` mount of its folder. A path that starts with a
// backslash is a device path already (the launcher passes those).
#pragma once

#include <string>

namespace host {

struct AppletLocation {
  std::string hostPath;
  std::u16string devicePath;
  std::string storageCardFolder;  // the host folder to mount, empty for none
};

AppletLocation locateApplet(const std::string& root, const std::string& commandLinePath);

}  // namespace host
