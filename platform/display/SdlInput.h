// Turns SDL events into device input: the left mouse button is the pen (down, moves
// while down, up; a double click is a double tap), characters come from text input
// (so every keyboard layout works) and keys from key events, mapped to device key
// codes for navigation and control keys, letters and digits.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/display/InputEvent.h"
#include "platform/display/ViewGeometry.h"

namespace platform::display {

std::optional<UINT> virtualKeyOf(SDL_Keycode key);

class SdlInputTranslator {
 public:
  void translate(const SDL_Event& event, const ViewGeometry& view, std::vector<InputEvent>& out);
  bool penDown() const { return penDown_; }

 private:
  bool penDown_ = false;
  POINT lastPen_;
};

}  // namespace platform::display
