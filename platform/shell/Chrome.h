// Look of the shell's own windows: their colours and the two drawing steps they all
// use, so the task bar, the menu bar and the input panel stay alike.
#pragma once

#include <string_view>

#include "platform/DeviceTypes.h"

namespace platform::shell::chrome {

inline constexpr COLORREF kTaskBarColor = RGB(0, 40, 112);
inline constexpr COLORREF kTaskBarText = RGB(255, 255, 255);
inline constexpr COLORREF kBarColor = RGB(212, 208, 200);
inline constexpr COLORREF kBarText = RGB(0, 0, 0);
inline constexpr COLORREF kBarEdge = RGB(128, 128, 128);
inline constexpr COLORREF kPressed = RGB(0, 40, 112);
inline constexpr COLORREF kPressedText = RGB(255, 255, 255);
inline constexpr COLORREF kKeyColor = RGB(240, 240, 240);

void fill(HDC hdc, const RECT& r, COLORREF color);
// One line of text in r, vertically centred; `format` adds DT_LEFT/DT_CENTER/DT_RIGHT.
void text(HDC hdc, std::u16string_view s, RECT r, COLORREF color, UINT format);
// A 1-pixel frame inside r.
void frame(HDC hdc, const RECT& r, COLORREF color);

}  // namespace platform::shell::chrome
