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

// The desktop's clipboard, in UTF-8 with host line breaks. The window backend
// provides it while its window is open (nullptr: back to the local clipboard); it
// lives in the backend's module, so this layer needs no window library of its own.
struct DesktopClipboard {
  std::string (*text)();
  void (*setText)(const std::string& utf8);
};
void useDesktopClipboard(const DesktopClipboard* clipboard);

// Line-break conversions between the two sides.
std::u16string toDeviceLineBreaks(std::u16string_view text);
std::u16string toHostLineBreaks(std::u16string_view text);

}  // namespace platform::display
