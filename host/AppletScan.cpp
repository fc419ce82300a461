/*
 * Finds the applets on the device and turns their paths into list texts and host paths.
 * scanApplets starts at the root, and scan lists each folder with entriesOf, tests its files and
 * calls itself for the subfolders. One result list is passed down through the calls, so paths
 * stand in the order they are met.
 */
#include "host/AppletScan.h"

#include "platform/fs/DevicePath.h"
#include "platform/fs/FileSystem.h"
#include "platform/shell/Shortcut.h"
#include "platform/text/Utf8.h"

namespace host {
namespace {

using platform::fs::FILE_ATTRIBUTE_DIRECTORY;
using platform::fs::FILE_ATTRIBUTE_TEMPORARY;

// Compares from the last dot on, so "a.app.txt" does not count and neither does a name without a
// dot.
bool isAppletExtension(std::u16string_view name) {
  size_t dot = name.rfind(u'.');
  return dot != std::u16string_view::npos && platform::fs::sameName(name.substr(dot), u".app");
}

// A shortcut to an applet is listed as the applet is; starting it follows it.
bool isAppletShortcut(platform::fs::FileSystem& files, std::u16string_view path) {
  // The name is tested first, so only shortcut files are opened and read.
  if (!platform::shell::isShortcutPath(path)) return false;
  std::optional<platform::shell::CommandLine> target = platform::shell::readShortcut(files, path);
  return target && isAppletExtension(target->program);
}

// The entries of one folder ("" is the root), as find reports them.
std::vector<platform::fs::FindData> entriesOf(platform::fs::FileSystem& files, const std::u16string& folder) {
  std::vector<platform::fs::FindData> out;
  platform::fs::FindData d;
  // The root is the empty string, not a backslash, so this gives "\*.*" there and "\Games\*.*" for
  // a folder.
  platform::HANDLE h = files.findFirstFile(folder + u"\\*.*", &d);
  if (h == platform::fs::INVALID_HANDLE_VALUE) return out;  // a folder that cannot be searched adds nothing
  do out.push_back(d);
  while (files.findNextFile(h, &d));
  // The whole folder is collected and its search closed before scan goes deeper, so nested folders
  // do not hold searches open.
  files.findClose(h);
  return out;
}

void scan(platform::fs::FileSystem& files, const std::u16string& folder, std::vector<std::u16string>& out) {
  for (const platform::fs::FindData& e : entriesOf(files, folder)) {
    std::u16string path = folder + u"\\" + e.cFileName;
    if (!(e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      if (isAppletExtension(e.cFileName) || isAppletShortcut(files, path)) out.push_back(path);
    } else if (!(folder.empty() && (e.dwFileAttributes & FILE_ATTRIBUTE_TEMPORARY))) {
      // Temporary folders are left out directly under the root only, which keeps a mounted card
      // out of the list; deeper down the attribute does not matter.
      scan(files, path, out);
    }
  }
}

}  // namespace

std::vector<std::u16string> scanApplets(platform::fs::FileSystem& files) {
  std::vector<std::u16string> out;
  scan(files, u"", out);
  return out;
}

std::u16string appletItemText(std::u16string_view path) {
  size_t slash = path.rfind(u'\\');
  std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  // Searched in the name alone, so a dot in a folder does not cut the text. "\Games\A.B.app" gives
  // "A.B".
  size_t dot = name.rfind(u'.');
  return std::u16string(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}

std::string hostPathOf(const std::string& rootFolder, std::u16string_view devicePath) {
  std::string p = platform::text::utf16ToUtf8(devicePath);
  // Replacing single bytes works in UTF-8, because the bytes of a multi-byte character are all
  // 0x80 or above and cannot equal a backslash.
  for (char& c : p)
    if (c == '\\') c = '/';
  // "Games\A.app" and "\Games\A.app" both end as "/Games/A.app"; an empty path becomes "/", the
  // root folder itself.
  if (p.empty() || p[0] != '/') p = "/" + p;
  return rootFolder + p;
}

}  // namespace host
