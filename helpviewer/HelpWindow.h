// The help viewer's window: the help file's text laid out to the window's width,
// headings larger and bold, links blue and underlined. A tap on a link that stays
// on the device shows that file; "Back" at the top (or the Back and Escape keys)
// returns to the one before; dragging the pen, Up, Down, Page Up and Page Down
// scroll.
#pragma once

#include <string>

#include "host/Settings.h"
#include "platform/DeviceTypes.h"

namespace platform::fs {
class FileSystem;
}

namespace helpviewer {

// Opens the display of the settings, shows the window and runs it until it closes.
int runHelpWindow(const host::Settings& settings, platform::fs::FileSystem& files, const std::u16string& path);

// The window alone, on the window system of the calling thread (0 on failure); and
// the device path of the file it shows.
platform::HWND createHelpWindow(platform::fs::FileSystem& files, const std::u16string& path);
std::u16string shownHelpFile();

}  // namespace helpviewer
