// Where the device screen sits in a host window: scaled by the largest factor that
// fits the window's drawable size, centred (letter-boxed) in it; and the mapping of
// pointer positions, given in window coordinates, back to screen pixels. The window
// and drawable sizes differ on HiDPI hosts.
#pragma once

#include <optional>
#include <string>

#include "platform/DeviceTypes.h"

namespace platform::display {

struct ViewGeometry {
  int screenWidth = 240, screenHeight = 320;
  int windowWidth = 480, windowHeight = 640;      // in window coordinates (SDL points)
  int drawableWidth = 480, drawableHeight = 640;  // in drawable pixels

  // The screen's place in drawable pixels.
  RECT destination() const;
  // The screen pixel under a window position; nullopt on the letter-box bars.
  std::optional<POINT> toScreen(int windowX, int windowY) const;
  // The same, held to the nearest screen pixel (pen moves dragged outside).
  POINT toScreenClamped(int windowX, int windowY) const;
};

// The largest window zoom there is (the options accept 1 to this).
inline constexpr int kMaxZoom = 16;

// The window zoom for a screen on a host display: the wanted zoom, or the largest
// smaller one (at least 1) at which the window and a title bar fit the display's
// usable area; with a note for the user when it had to be smaller.
struct ZoomChoice {
  int zoom = 1;
  std::string note;  // empty when the wanted zoom fits
};
ZoomChoice fitZoom(int wanted, int screenWidth, int screenHeight, int usableWidth, int usableHeight);

}  // namespace platform::display
