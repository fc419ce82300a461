// Where drawing builtins draw: the main window, through a context got for this one
// call, and while mirroring is on the backing bitmap too. Every primitive is written
// once as a function of a context and run on each target in turn.
#pragma once

#include "builtins/Call.h"
#include "builtins/interaction/graphics/GraphicsState.h"

namespace interaction {

class DrawTargets {
 public:
  // Gets the main window's context (none without a host or a window).
  explicit DrawTargets(builtins::Call& call);
  ~DrawTargets();
  DrawTargets(const DrawTargets&) = delete;
  DrawTargets& operator=(const DrawTargets&) = delete;

  platform::HDC window() const { return window_; }
  // The backing context, whether or not mirroring is on; 0 when there is none.
  platform::HDC backing() const { return backing_; }
  bool mirroring() const { return mirroring_; }

  // fn(dc) on the window, then on the backing when mirroring is on.
  template <class Fn>
  void each(Fn&& fn) {
    if (!window_) return;
    fn(window_);
    if (mirroring_ && backing_) fn(backing_);
  }
  // The same with the state's pen and brush selected into both contexts for the
  // call, and what they held put back afterwards.
  template <class Fn>
  void shape(const GraphicsState& state, Fn&& fn) {
    if (!window_) return;
    Selection onWindow(window_, state), onBacking(backing_, state);
    each(fn);
  }

 private:
  struct Selection {
    Selection(platform::HDC dc, const GraphicsState& state);
    ~Selection();
    platform::HDC dc;
    platform::HGDIOBJ pen = 0, brush = 0;
  };

  platform::HWND hwnd_ = 0;
  platform::HDC window_ = 0;
  platform::HDC backing_ = 0;
  bool mirroring_ = false;
};

}  // namespace interaction
