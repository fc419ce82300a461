// The display without a window: the presented picture is a framebuffer in memory,
// and input is whatever the automation script posts.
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
  void pumpInput(InputSink& sink, int timeoutMs) override;
  void wake() override;

  // From any thread: queues input for the next pumpInput.
  void post(const InputEvent& event);
  void post(const std::vector<InputEvent>& events);

  // The presented picture, 0x00RRGGBB per pixel, row by row.
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint32_t>& frame() const { return frame_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> frame_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<InputEvent> queue_;
  bool woken_ = false;
};

}  // namespace platform::display
