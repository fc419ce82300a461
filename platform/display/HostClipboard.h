// Text on the host's clipboard, so that copy and paste in the device reach the
// desktop. With the SDL display open it is the desktop's clipboard; otherwise a
// clipboard of this process alone. Line breaks are "\r\n" on the device side and
// "\n" on the host side. Call from the host thread.
#pragma once

#include <string>
#include <string_view>

namespace platform::display {

std::u16string hostClipboardText();
void setHostClipboardText(std::u16string_view text);

// Used by the SDL display while its window is open.
void useDesktopClipboard(bool on);

// Line-break conversions between the two sides.
std::u16string toDeviceLineBreaks(std::u16string_view text);
std::u16string toHostLineBreaks(std::u16string_view text);

}  // namespace platform::display
