// The applets' line-settings string, five characters with a meaning each (data
// bits, parity, stop bits, flow control, abort on error; e.g. "8N1N"), applied to a
// device control block. A character that is none of a position's own leaves that
// setting as the port had it, except the stop bits, where anything else is one.
#pragma once

#include <string_view>

#include "platform/serial/CommTypes.h"

namespace builtins::data {

void applyLineSettings(std::u16string_view settings, platform::serial::DCB& dcb);

}  // namespace builtins::data
