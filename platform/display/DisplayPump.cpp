#include "platform/display/DisplayPump.h"

#include <algorithm>

namespace platform::display {

DisplayPump::DisplayPump(Display& display) : display_(display) { ui::setMessagePump(this); }

DisplayPump::~DisplayPump() { ui::setMessagePump(nullptr); }

void DisplayPump::pump(int timeoutMs) {
  if (!display_.showsFrames()) {
    display_.present();
    display_.pumpInput(input_, timeoutMs);
    return;
  }
  auto now = std::chrono::steady_clock::now();
  if (now >= nextFrame_) {
    display_.present();
    nextFrame_ = now + kFrame;
  }
  // What changed after this frame is shown with the next one: the wait ends by then.
  int untilFrame = int(std::chrono::ceil<std::chrono::milliseconds>(nextFrame_ - now).count());
  untilFrame = std::max(untilFrame, 1);
  display_.pumpInput(input_, timeoutMs < 0 ? untilFrame : std::min(timeoutMs, untilFrame));
}

}  // namespace platform::display
