// The host's side of the backing bitmap: made at start-up from the window's picture,
// copied into the window on WM_PAINT, whitened with the screen. The host thread
// and the applet thread share its context without a lock: each use is one
// graphics call, and the graphics core is thread-safe.
#pragma once

#include "builtins/interaction/Backing.h"
#include "platform/DeviceTypes.h"

namespace host {

class BackingBitmap {
 public:
  BackingBitmap() = default;
  BackingBitmap(const BackingBitmap&) = delete;
  BackingBitmap& operator=(const BackingBitmap&) = delete;
  ~BackingBitmap();

  // A screen-sized memory bitmap holding the window's current picture. False (and
  // no backing) when the bitmap cannot be made.
  bool create(platform::HWND window);
  // WM_PAINT with the paint context: while mirroring, white under the backing's
  // picture over the screen rectangle; otherwise nothing.
  void repaint(platform::HDC paintDc);
  // The backing all white, whatever mirroring is.
  void clear();

  interaction::Backing& state() { return state_; }

 private:
  platform::RECT screen() const;

  interaction::Backing state_;
  platform::HBITMAP bitmap_ = 0;
  platform::HGDIOBJ previous_ = 0;
};

}  // namespace host
