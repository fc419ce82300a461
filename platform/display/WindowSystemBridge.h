// Joins the window system to the screen: window contexts of the graphics core follow
// the windows' places and visible parts, the window system learns the screen's size,
// and display input becomes window-system input.
#pragma once

#include "platform/display/InputEvent.h"

namespace platform::display {

// Installs the window-context providers on both sides and tells the window system
// the screen size and work area (call after the screen is configured).
void connectWindowSystem();
void disconnectWindowSystem();

// Display input into the window system; closing the host window asks the foreground
// window to close (WM_CLOSE).
class WindowSystemInput : public InputSink {
 public:
  void pen(PenAction action, int x, int y, bool doubleTap) override;
  void key(UINT vk, bool down, bool repeat) override;
  void character(char16_t c) override;
  void close() override;
};

// The colour of a system colour index (COLOR_WINDOW and the others); unknown indexes
// give black.
COLORREF systemColor(int index);

}  // namespace platform::display
