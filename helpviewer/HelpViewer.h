// vchelp, the device's help viewer: shows one help file of the device, named on
// its command line as "file:PATH" (or PATH). Headless it writes what it shows to
// standard output; in a window it shows the text with its headings and follows
// the links that stay on the device.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "helpviewer/HelpDocument.h"

namespace platform::fs {
class FileSystem;
}

namespace helpviewer {

// The help file at a device path, nullopt when it cannot be read.
std::optional<HelpDocument> loadHelp(platform::fs::FileSystem& files, std::u16string_view path);

int runHelpViewer(const std::vector<std::string>& args);

}  // namespace helpviewer
