// Keys as the automation script names them ("key NAME"): a character, a key name
// (Enter, Tab, Escape, Back, Left, Right, Up, Down, F1..F12) or 0xNN.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/display/InputEvent.h"

namespace platform::display {

struct NamedKey {
  UINT vk = 0;       // 0: the character alone
  char16_t ch = 0;   // 0: no character
};

std::optional<NamedKey> keyByName(std::string_view name);

// Key down, its character (if any), key up.
std::vector<InputEvent> keyPress(const NamedKey& key);

}  // namespace platform::display
