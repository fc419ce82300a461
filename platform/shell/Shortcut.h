// Shortcut files of the device (".lnk"): one line "N#COMMAND", where COMMAND is the
// target (quoted when it holds a space, perhaps followed by parameters) and N its
// length in characters. They live in the device file system like any file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/DeviceTypes.h"
#include "platform/shell/CommandLine.h"

namespace platform::fs {
class FileSystem;
}

namespace platform::shell {

inline constexpr std::u16string_view kShortcutExtension = u".lnk";

// Writes (or replaces) the shortcut file at `shortcut` pointing at `target`.
// FALSE for an empty target or when the file cannot be written.
BOOL SHCreateShortcut(fs::FileSystem& files, std::u16string_view shortcut, std::u16string_view target);
// The command of a shortcut file; nullopt when it cannot be read or is no shortcut.
std::optional<CommandLine> readShortcut(fs::FileSystem& files, std::u16string_view shortcut);
// The command of a shortcut file's bytes; nullopt for no shortcut.
std::optional<CommandLine> parseShortcut(std::span<const uint8_t> bytes);
bool isShortcutPath(std::u16string_view path);

}  // namespace platform::shell
