// The help viewer's window: the help file's text laid out to the window's width,
// headings larger and bold, links blue and underlined. A tap on a link that stays
// on the device shows that file; "Back" at the top (or the Back and Escape keys)
// returns to the one before; Up, Down, Page Up and Page Down scroll.
#pragma once

#include <string>

#include "host/Settings.h"

namespace platform::fs {
class FileSystem;
}

namespace helpviewer {

int runHelpWindow(const host::Settings& settings, platform::fs::FileSystem& files, const std::u16string& path);

}  // namespace helpviewer
