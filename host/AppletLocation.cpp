/*
 * Works out an applet's host file and device path from one command-line path. A leading backslash
 * marks a device path, which is mapped under the root as it stands. Another path is made absolute
 * and compared with the root: inside it, the remainder becomes the device path; outside it, the
 * applet's folder is named for mounting as the storage card.
 */
#include "host/AppletLocation.h"

#include <filesystem>

#include "host/AppletScan.h"
#include "platform/text/Utf8.h"

namespace host {
namespace {

std::u16string backslashed(const std::string& relative) {
  std::u16string out = u"\\" + platform::text::utf8ToUtf16(relative);
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  return out;
}

}  // namespace

AppletLocation locateApplet(const std::string& root, const std::string& path) {
  namespace fs = std::filesystem;
  AppletLocation loc;
  // An empty path gives a location with all fields empty.
  if (path.empty()) return loc;
  if (path[0] == '\\') {
    loc.devicePath = platform::text::utf8ToUtf16(path);
    loc.hostPath = hostPathOf(root, loc.devicePath);
    return loc;
  }
  std::error_code ec;
  // Both paths are brought to canonical form, so that links and ".." parts do not spoil the
  // comparison. The weak form also accepts a path whose end does not exist.
  fs::path file = fs::weakly_canonical(fs::absolute(path, ec), ec);
  fs::path rootPath = fs::weakly_canonical(fs::absolute(root, ec), ec);
  loc.hostPath = file.string();
  fs::path relative = file.lexically_relative(rootPath);
  // With the root /dev1, /dev1/Games/a.app gives "Games/a.app" and is inside; /tmp/a.app gives
  // "../tmp/a.app" and is outside. The root itself gives "." and is not taken as inside.
  if (!relative.empty() && *relative.begin() != ".." && relative.is_relative() && relative != ".") {
    loc.devicePath = backslashed(relative.generic_string());
  } else {
    loc.storageCardFolder = file.parent_path().string();
    loc.devicePath = u"\\Storage Card\\" + platform::text::utf8ToUtf16(file.filename().string());
  }
  return loc;
}

}  // namespace host
