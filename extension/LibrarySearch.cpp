/*
 * Builds the ordered list of folders and, from it, the ordered list of files to try for a library.
 * Nothing here looks at the disk for a library; the caller tries the paths in turn, so order
 * decides which one wins.
 */
#include "extension/LibrarySearch.h"

#include <filesystem>

#include "platform/text/Utf8.h"

namespace extension {

namespace fs = std::filesystem;

std::vector<std::string> libraryFolders(const std::string& appletHostPath, const std::string& programPath) {
  std::vector<std::string> folders;
  auto add = [&folders](const fs::path& p) {
    // Normalizing as text turns "/opt/bin/../lib/velmarc" into "/opt/lib/velmarc", so equal
    // folders compare equal and the first one keeps its place. Symbolic links are not resolved.
    std::string s = p.lexically_normal().string();
    if (s.empty()) return;
    for (const std::string& f : folders)
      if (f == s) return;
    folders.push_back(s);
  };
  std::error_code ec;
  if (!appletHostPath.empty()) add(fs::absolute(appletHostPath, ec).parent_path());
  if (!programPath.empty()) {
    fs::path program = fs::absolute(programPath, ec).parent_path();
    add(program);
    add(program / ".." / "lib" / "velmarc");
  }
  return folders;
}

std::vector<std::string> libraryCandidates(std::u16string_view name, const std::vector<std::string>& folders) {
  std::string file = platform::text::utf16ToUtf8(name);
  // The length 3 is needed to include the zero character, at which a plain C string would end.
  if (file.empty() || file == "." || file == ".." || file.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    return {};
  std::vector<std::string> out;
  for (const std::string& folder : folders) {
    out.push_back(folder + "/lib" + file + ".so");
    out.push_back(folder + "/" + file + ".so");
  }
  return out;
}

}  // namespace extension
