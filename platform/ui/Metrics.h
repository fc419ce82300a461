// Sizes of the device screen and of window parts, as GetSystemMetrics reports them.
// The window system is the one owner of these facts; the graphics layer, the shell,
// the controls and the host ask it.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::ui {

// The shell's task bar at the top of the screen and its menu bar at the bottom are
// this tall; so are captions and menus (SM_CYCAPTION, SM_CYMENU).
inline constexpr int kBarHeight = 26;

// The screen until the display sets it.
inline constexpr int kDefaultScreenWidth = 240;
inline constexpr int kDefaultScreenHeight = 320;

// The work area of a screen with both bars shown.
constexpr RECT workAreaBetweenBars(int screenWidth, int screenHeight) {
  return RECT{0, kBarHeight, screenWidth, screenHeight - kBarHeight};
}

int GetSystemMetrics(int index);
UINT GetDoubleClickTime();  // the longest time between the two taps of a double tap

// Set by the display at start-up (240 by 320 until then); the work area, where
// windows of default size go, is the screen without the task bar and the menu bar.
void setScreenSize(int width, int height);
void setWorkArea(const RECT& area);
RECT workArea();

}  // namespace platform::ui
