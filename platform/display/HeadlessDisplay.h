// The display without a window: the picture is a framebuffer in memory, made from
// the screen when it is read (a run never reads it, so it costs nothing there), and
// input is whatever the automation script posts.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/display/Display.h"

namespace platform::display {

class HeadlessDisplay : public Display {
 public:
  DisplayKind kind() const override { return DisplayKind::Headless; }
  void present() override;
  bool showsFrames() const override { return false; }
  void pumpInput(InputSink& sink, int timeoutMs) override;
  void wake() override;

  // From any thread: queues input for the next pumpInput.
  void post(const InputEvent& event);
  void post(const std::vector<InputEvent>& events);

  // The size of the screen at the last present.
  int width() const { return width_; }
  int height() const { return height_; }
  // The screen as it is now, 0x00RRGGBB per pixel, row by row.
  const std::vector<uint32_t>& frame();

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> frame_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<InputEvent> queue_;
  bool woken_ = false;
};

}  // namespace platform::display
