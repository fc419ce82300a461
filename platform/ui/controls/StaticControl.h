// The STATIC window class: text (left, centred, right, wrapped or on one line),
// filled and framed rectangles, bitmaps and the standard icons. With SS_NOTIFY a tap
// reaches the parent as STN_CLICKED and a double tap as STN_DBLCLK.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::ui::controls {

// The standard icons a STATIC with SS_ICON shows (STM_SETICON, or its text "#32513"...).
inline constexpr uint32_t IDI_HAND = 32513;
inline constexpr uint32_t IDI_QUESTION = 32514;
inline constexpr uint32_t IDI_EXCLAMATION = 32515;
inline constexpr uint32_t IDI_ASTERISK = 32516;

void registerStaticClass();

}  // namespace platform::ui::controls
