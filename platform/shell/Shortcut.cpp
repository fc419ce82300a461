/*
 * Writes and reads shortcut files as a single line of text. SHCreateShortcut builds the line from
 * a target, readShortcut loads a file of limited size, and parseShortcut checks the bytes and
 * splits the command into program and parameters.
 */
#include "platform/shell/Shortcut.h"

#include <string>

#include "platform/fs/DevicePath.h"
#include "platform/fs/FileSystem.h"
#include "platform/text/Utf8.h"

namespace platform::shell {

namespace {
// A shortcut is one short line; anything much longer is some other file.
constexpr uint64_t kMaxShortcutBytes = 4096;
}  // namespace

bool isShortcutPath(std::u16string_view path) {
  return path.size() >= kShortcutExtension.size() &&
         fs::sameName(path.substr(path.size() - kShortcutExtension.size()), kShortcutExtension);
}

BOOL SHCreateShortcut(fs::FileSystem& files, std::u16string_view shortcut, std::u16string_view target) {
  if (target.empty()) return 0;
  // A target already in quotes (with parameters after it) is kept as given.
  const std::u16string command = target.front() == u'"' ? std::u16string(target) : joinCommandLine(target, u"");
  // The count is in UTF-16 units, taken before the conversion to UTF-8: the quoted target "\a
  // b.app" has 10 with its quotes, so the line starts with 10#.
  const std::string line = std::to_string(command.size()) + "#" + text::utf16ToUtf8(command);
  return files.writeWholeFile(shortcut, std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
}

std::optional<CommandLine> readShortcut(fs::FileSystem& files, std::u16string_view shortcut) {
  std::optional<std::vector<uint8_t>> bytes = files.readWholeFile(shortcut, kMaxShortcutBytes);
  if (!bytes) return std::nullopt;
  return parseShortcut(*bytes);
}

std::optional<CommandLine> parseShortcut(std::span<const uint8_t> bytes) {
  std::string_view s(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  size_t digits = 0;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  // At least one digit and then '#' must lead the line. The number's value is not compared with
  // the command's length; the command ends at the first line break or at the end of the bytes.
  if (digits == 0 || digits >= s.size() || s[digits] != '#') return std::nullopt;
  std::string_view rest = s.substr(digits + 1);
  rest = rest.substr(0, rest.find_first_of("\r\n"));
  std::optional<std::u16string> command = text::utf8ToUtf16Strict(rest);
  if (!command || command->empty()) return std::nullopt;
  CommandLine line = splitCommandLine(*command);
  if (line.program.empty()) return std::nullopt;
  return line;
}

}  // namespace platform::shell
