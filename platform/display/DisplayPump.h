// The display as the host thread's message pump: while the thread waits for a
// message it waits for display input too, and the screen is shown at most once a
// frame however many messages change it.
#pragma once

#include <chrono>

#include "platform/display/Display.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/ui/MessagePump.h"

namespace platform::display {

class DisplayPump : public ui::MessagePump {
 public:
  static constexpr std::chrono::milliseconds kFrame{16};

  // Installs itself as the calling thread's pump until destroyed.
  explicit DisplayPump(Display& display);
  ~DisplayPump() override;
  DisplayPump(const DisplayPump&) = delete;
  DisplayPump& operator=(const DisplayPump&) = delete;

  void pump(int timeoutMs) override;
  void wake() override { display_.wake(); }

 private:
  Display& display_;
  WindowSystemInput input_;
  std::chrono::steady_clock::time_point nextFrame_{};
};

}  // namespace platform::display
