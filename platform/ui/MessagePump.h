// Input that reaches a thread from outside the window system: on the host thread,
// the display. While a thread that has a pump waits for a message (GetMessageW,
// WaitMessage, and so every modal loop), it waits in the pump, which takes the
// display's input into the window system and shows the screen; a message that
// arrives for the thread ends that wait at once. A thread that is kept busy by its
// messages still pumps now and then, so input and the screen never stall.
#pragma once

namespace platform::ui {

class MessagePump {
 public:
  virtual ~MessagePump() = default;
  // Hands what has arrived to the window system, waiting up to `timeoutMs` for it
  // (0: no wait, -1: no limit). Called without any window-system lock held.
  virtual void pump(int timeoutMs) = 0;
  // From any thread, with the window system's lock held: ends the current or the
  // next wait of `pump` early. Must not call into the window system.
  virtual void wake() = 0;
};

// The pump of the calling thread; null removes it. The pump must outlive its use.
void setMessagePump(MessagePump* pump);

}  // namespace platform::ui
