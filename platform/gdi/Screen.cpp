/*
 * Keeps the process-wide screen bitmap together with the rectangles changed on it. The screen is
 * made on first use from the stored setting, or replaced whole by configureScreen; either way it
 * starts white and entirely dirty. Drawing code reports changes through markScreenDirty,
 * DirtyTracker merges them, and readScreen hands the merged list to a display and empties it.
 * Entry points for displays and configuration take the graphics lock themselves, while
 * screenBitmap and markScreenDirty rely on the caller holding it.
 */
#include "platform/gdi/Screen.h"

#include <algorithm>
#include <charconv>

#include "platform/gdi/GdiObjects.h"

namespace platform::gdi {

namespace {

struct ScreenState {
  ScreenSetting setting;
  std::shared_ptr<Bitmap> bitmap;
  DirtyTracker dirty;
};

ScreenState& state() {
  static ScreenState s;
  return s;
}

// Old rectangles are dropped before the full one is added, since they describe a bitmap of
// possibly another size.
void makeScreen(ScreenState& s, const ScreenSetting& setting, std::shared_ptr<Bitmap> bitmap) {
  bitmap->fill(bitmap->toRaw(0xFFFFFF));
  s.setting = setting;
  s.bitmap = std::move(bitmap);
  s.dirty.take();
  s.dirty.add({0, 0, setting.width, setting.height});
}

// Takes no lock, so callers must already hold it: two threads could otherwise both find the bitmap
// null and create it.
ScreenState& screen() {
  ScreenState& s = state();
  if (!s.bitmap) {
    makeScreen(s, s.setting, Bitmap::create(s.setting.width, s.setting.height, s.setting.bitsPerPixel));
  }
  return s;
}

// The comparisons include equality, so [0, 10) and [10, 20) count as touching and merge.
bool overlapsOrTouches(const RECT& a, const RECT& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

RECT unite(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

std::optional<ScreenSetting> parseScreenSetting(std::string_view text) {
  // The third value is preset, so "240x320" yields 16 bits per pixel.
  int values[3] = {0, 0, 16};
  int count = 0;
  const char* p = text.data();
  const char* end = text.data() + text.size();
  while (count < 3) {
    auto [next, ec] = std::from_chars(p, end, values[count]);
    if (ec != std::errc() || next == p) return std::nullopt;
    ++count;
    p = next;
    if (p == end) break;
    if (*p != 'x' && *p != 'X') return std::nullopt;
    ++p;
  }
  if (p != end || count < 2) return std::nullopt;
  ScreenSetting s{values[0], values[1], values[2]};
  if (s.width < 16 || s.height < 16 || s.width > 4096 || s.height > 4096) return std::nullopt;
  if (s.bitsPerPixel != 16 && s.bitsPerPixel != 24 && s.bitsPerPixel != 32) return std::nullopt;
  return s;
}

// On failure the current screen and its dirty list stay as they were.
bool configureScreen(const ScreenSetting& setting) {
  auto bitmap = Bitmap::create(setting.width, setting.height, setting.bitsPerPixel);
  if (!bitmap || setting.bitsPerPixel == 1) return false;
  GdiLock lock(gdiMutex());
  makeScreen(state(), setting, std::move(bitmap));
  return true;
}

ScreenSetting screenSetting() {
  GdiLock lock(gdiMutex());
  return screen().setting;
}

std::shared_ptr<Bitmap> screenBitmap() { return screen().bitmap; }

void markScreenDirty(const Bitmap& target, RECT r) {
  ScreenState& s = screen();
  // Compared by identity: drawing on a memory bitmap, or on a screen since replaced, records
  // nothing.
  if (&target != s.bitmap.get()) return;
  r.left = std::max<LONG>(r.left, 0);
  r.top = std::max<LONG>(r.top, 0);
  r.right = std::min<LONG>(r.right, target.width());
  r.bottom = std::min<LONG>(r.bottom, target.height());
  if (r.left < r.right && r.top < r.bottom) s.dirty.add(r);
}

void readScreen(const std::function<void(const Bitmap&, const std::vector<RECT>&)>& read) {
  GdiLock lock(gdiMutex());
  ScreenState& s = screen();
  std::vector<RECT> dirty = s.dirty.take();
  read(*s.bitmap, dirty);
}

void viewScreen(const std::function<void(const Bitmap&)>& view) {
  GdiLock lock(gdiMutex());
  // The dirty list is left alone, so the next readScreen still reports every pending change.
  view(*screen().bitmap);
}

void invalidateScreen() {
  GdiLock lock(gdiMutex());
  ScreenState& s = screen();
  s.dirty.add({0, 0, s.bitmap->width(), s.bitmap->height()});
}

void DirtyTracker::add(RECT r) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  // Absorb every rectangle the new one touches, repeatedly, so the list stays disjoint
  // enough that displays do not copy the same pixels twice.
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < rects_.size(); ++i) {
      if (overlapsOrTouches(rects_[i], r)) {
        r = unite(rects_[i], r);
        rects_.erase(rects_.begin() + long(i));
        merged = true;
        // The grown rectangle may now touch ones already passed over, so the scan restarts. Each
        // merge removes an entry, which bounds the loop.
        break;
      }
    }
  }
  rects_.push_back(r);
  // A 17th separate rectangle collapses the list into one bounding box, trading extra copied
  // pixels for a short list.
  if (rects_.size() > kMaxRects) {
    RECT all = rects_[0];
    for (const RECT& x : rects_) all = unite(all, x);
    rects_.assign(1, all);
  }
}

std::vector<RECT> DirtyTracker::take() {
  std::vector<RECT> out;
  out.swap(rects_);
  return out;
}

}  // namespace platform::gdi
