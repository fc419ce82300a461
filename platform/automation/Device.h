// What the automation driver needs of the device: its input entry points, the main
// window's menu bar and close, screenshots, and for tests windows and pixels. The
// program plugs in UiDevice; tests of the driver itself use a recording fake.
#pragma once

#include <string>
#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::automation {

enum class PenAction { down, move, up };

class Device {
 public:
  virtual ~Device() = default;
  // Screen coordinates.
  virtual void pen(PenAction action, int x, int y) = 0;
  virtual void key(UINT vk, bool down) = 0;
  virtual void character(char16_t ch) = 0;
  // Returns when the input given so far has been handled by the host thread.
  virtual void flush() = 0;
  // Picks an item of the main window's menu bar, e.g. {"File", "Console"}; false when
  // there is no such item.
  virtual bool pickMenu(const std::vector<std::u16string>& path) = 0;
  // Asks the main window to close, as the Exit command does.
  virtual void close() = 0;
  // Whether the main window is still open, and whether it runs timers (their ticks
  // reach an applet that waits for any event without any input).
  virtual bool mainWindowOpen() = 0;
  virtual bool timersRunning() = 0;
  virtual bool screenshot(const std::string& hostPath) = 0;
  // The first visible top-level or child window with that class and text (an empty
  // text matches any); 0 for none.
  virtual HWND findWindow(std::u16string_view className, std::u16string_view text) = 0;
  // A screen pixel as 0x00BBGGRR; CLR_INVALID (0xFFFFFFFF) outside the screen.
  virtual COLORREF pixel(int x, int y) = 0;
};

}  // namespace platform::automation
