#include "host/AppletScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/text/Utf8.h"

namespace host {
namespace {

constexpr char kSystemFolder[] = ".velmarc-system";

bool isAppletExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot != 4) return false;
  auto up = [](char c) { return char(c >= 'a' && c <= 'z' ? c - 32 : c); };
  return up(name[dot + 1]) == 'A' && up(name[dot + 2]) == 'P' && up(name[dot + 3]) == 'P';
}

void scan(const std::string& hostDir, const std::u16string& deviceDir, bool atRoot,
          std::vector<std::u16string>& out, int depth) {
  if (depth > 256) return;
  DIR* dir = ::opendir(hostDir.c_str());
  if (!dir) return;  // a folder that cannot be searched contributes nothing
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (atRoot && name == kSystemFolder) continue;
    std::string hostPath = hostDir + "/" + name;
    std::u16string devicePath = deviceDir + u"\\" + platform::text::utf8ToUtf16(name);
    // Links are not part of the device's file system: never followed or listed.
    struct stat st;
    if (::lstat(hostPath.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) continue;
    if (S_ISDIR(st.st_mode)) {
      scan(hostPath, devicePath, false, out, depth + 1);
    } else if (isAppletExtension(name)) {
      out.push_back(devicePath);
    }
  }
  ::closedir(dir);
}

}  // namespace

std::vector<std::u16string> scanApplets(const std::string& rootFolder) {
  std::vector<std::u16string> out;
  scan(rootFolder, u"", true, out, 0);
  return out;
}

std::u16string appletItemText(std::u16string_view path) {
  size_t slash = path.rfind(u'\\');
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind(u'.');
  return std::u16string(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}

std::string hostPathOf(const std::string& rootFolder, std::u16string_view devicePath) {
  std::string p = platform::text::utf16ToUtf8(devicePath);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.empty() || p[0] != '/') p = "/" + p;
  return rootFolder + p;
}

}  // namespace host
