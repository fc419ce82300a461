// The device screen: one process-wide bitmap of the configured size and depth
// (240 by 320 at 16 bits, RGB 565, by default) and the record of what changed on
// it since a display last showed it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Metrics.h"

namespace platform::gdi {

struct ScreenSetting {
  int width = ui::kDefaultScreenWidth;
  int height = ui::kDefaultScreenHeight;
  int bitsPerPixel = 16;
};

// "WxH" or "WxHxBPP" (BPP 16, 24 or 32); nullopt when malformed or out of range.
std::optional<ScreenSetting> parseScreenSetting(std::string_view text);

// Replaces the screen with a white one of that setting (at start-up, and in tests).
// Existing window contexts keep drawing on the old screen until released.
bool configureScreen(const ScreenSetting& setting);
ScreenSetting screenSetting();

// Merges changed rectangles into a few; a display takes them all at once.
class DirtyTracker {
 public:
  static constexpr size_t kMaxRects = 16;
  void add(RECT r);
  std::vector<RECT> take();
  bool empty() const { return rects_.empty(); }

 private:
  std::vector<RECT> rects_;
};

// For displays: calls `read` under the graphics lock with the screen and the
// rectangles changed since the last call (all of it after configureScreen), and
// forgets them. The reference is valid only during the call.
void readScreen(const std::function<void(const Bitmap& screen, const std::vector<RECT>& dirty)>& read);
// Calls `view` under the graphics lock with the screen, changing nothing (screenshots).
void viewScreen(const std::function<void(const Bitmap& screen)>& view);
// Marks the whole screen changed (a display that lost its picture asks for all of it).
void invalidateScreen();

// Internal to platform/gdi, under the graphics lock.
std::shared_ptr<Bitmap> screenBitmap();
void markScreenDirty(const Bitmap& target, RECT changed);

}  // namespace platform::gdi
