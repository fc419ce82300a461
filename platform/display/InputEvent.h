// Host input in the device's terms, as the displays produce it: pen actions at screen
// pixels, device key codes going down and up, characters, and the request to close.
// An InputSink (the window system's input side) receives them on the host thread.
#pragma once

#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::display {

enum class PenAction { Down, Move, Up };

struct InputEvent {
  enum class Type { Pen, Key, Char, Close } type = Type::Pen;
  PenAction pen = PenAction::Down;
  int x = 0, y = 0;        // screen pixels
  bool doubleTap = false;  // a Down that is the second tap of a double tap
  UINT vk = 0;             // device key code
  bool down = false;       // key down (true) or up (false)
  bool repeat = false;     // auto-repeated key down
  char16_t ch = 0;         // Char: one UTF-16 unit

  static InputEvent penEvent(PenAction a, int x, int y, bool doubleTap = false) {
    InputEvent e;
    e.type = Type::Pen;
    e.pen = a;
    e.x = x;
    e.y = y;
    e.doubleTap = doubleTap;
    return e;
  }
  static InputEvent keyEvent(UINT vk, bool down, bool repeat = false) {
    InputEvent e;
    e.type = Type::Key;
    e.vk = vk;
    e.down = down;
    e.repeat = repeat;
    return e;
  }
  static InputEvent charEvent(char16_t c) {
    InputEvent e;
    e.type = Type::Char;
    e.ch = c;
    return e;
  }
  static InputEvent closeEvent() {
    InputEvent e;
    e.type = Type::Close;
    return e;
  }
};

class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void pen(PenAction action, int x, int y, bool doubleTap) = 0;
  virtual void key(UINT vk, bool down, bool repeat) = 0;
  virtual void character(char16_t c) = 0;
  // The user closed the window: WM_CLOSE to the foreground application.
  virtual void close() = 0;
};

void deliver(const InputEvent& event, InputSink& sink);

// Text from the host (UTF-8) as characters, one event per UTF-16 unit; malformed
// bytes become U+FFFD.
std::vector<InputEvent> charEvents(const char* utf8);

}  // namespace platform::display
