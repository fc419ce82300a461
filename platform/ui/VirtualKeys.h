// Virtual key codes of the device and the flags of keybd_event.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::ui {

// Names the key codes as single bytes, so that key handling and synthetic input share one set of
// numbers, with the keybd_event flags as separate DWORD bits at the end. A code stands for a key,
// not a character: 0x25 is the left arrow here but '%' as text. The pen or mouse button shares the
// same number space as the keys.
inline constexpr BYTE VK_LBUTTON = 0x01;
inline constexpr BYTE VK_CANCEL = 0x03;
inline constexpr BYTE VK_BACK = 0x08;
inline constexpr BYTE VK_TAB = 0x09;
inline constexpr BYTE VK_CLEAR = 0x0C;
inline constexpr BYTE VK_RETURN = 0x0D;
inline constexpr BYTE VK_SHIFT = 0x10;
inline constexpr BYTE VK_CONTROL = 0x11;
// The Alt key, despite the name.
inline constexpr BYTE VK_MENU = 0x12;
inline constexpr BYTE VK_PAUSE = 0x13;
inline constexpr BYTE VK_CAPITAL = 0x14;
inline constexpr BYTE VK_ESCAPE = 0x1B;
inline constexpr BYTE VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down.
inline constexpr BYTE VK_PRIOR = 0x21;
inline constexpr BYTE VK_NEXT = 0x22;
inline constexpr BYTE VK_END = 0x23;
inline constexpr BYTE VK_HOME = 0x24;
// The arrows run left, up, right, down without a gap, so code - VK_LEFT gives 0 to 3 in that
// order.
inline constexpr BYTE VK_LEFT = 0x25;
inline constexpr BYTE VK_UP = 0x26;
inline constexpr BYTE VK_RIGHT = 0x27;
inline constexpr BYTE VK_DOWN = 0x28;
inline constexpr BYTE VK_SELECT = 0x29;
inline constexpr BYTE VK_PRINT = 0x2A;
inline constexpr BYTE VK_EXECUTE = 0x2B;
inline constexpr BYTE VK_SNAPSHOT = 0x2C;
inline constexpr BYTE VK_INSERT = 0x2D;
inline constexpr BYTE VK_DELETE = 0x2E;
inline constexpr BYTE VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their own key codes.
inline constexpr BYTE VK_LWIN = 0x5B;
inline constexpr BYTE VK_APPS = 0x5D;
// The digits are contiguous: keypad 5 is 0x60 + 5 = 0x65. These codes overlap lower-case ASCII
// ('a' is 0x61), so a letter key must be given as its capital.
inline constexpr BYTE VK_NUMPAD0 = 0x60;
inline constexpr BYTE VK_NUMPAD9 = 0x69;
inline constexpr BYTE VK_MULTIPLY = 0x6A;
inline constexpr BYTE VK_ADD = 0x6B;
inline constexpr BYTE VK_SEPARATOR = 0x6C;
inline constexpr BYTE VK_SUBTRACT = 0x6D;
inline constexpr BYTE VK_DECIMAL = 0x6E;
inline constexpr BYTE VK_DIVIDE = 0x6F;
// Function keys are contiguous, so Fn is VK_F1 + n - 1: F4 is 0x70 + 3 = 0x73 and F24 is 0x70 + 23
// = 0x87.
inline constexpr BYTE VK_F1 = 0x70;
inline constexpr BYTE VK_F4 = 0x73;
inline constexpr BYTE VK_F12 = 0x7B;
inline constexpr BYTE VK_F24 = 0x87;
inline constexpr BYTE VK_NUMLOCK = 0x90;
inline constexpr BYTE VK_SCROLL = 0x91;
// Codes that tell left from right; VK_SHIFT, VK_CONTROL and VK_MENU name either side.
inline constexpr BYTE VK_LSHIFT = 0xA0;
inline constexpr BYTE VK_RSHIFT = 0xA1;
inline constexpr BYTE VK_LCONTROL = 0xA2;
inline constexpr BYTE VK_RCONTROL = 0xA3;
inline constexpr BYTE VK_LMENU = 0xA4;
inline constexpr BYTE VK_RMENU = 0xA5;
// The characters noted on the VK_OEM_ codes are those of a US keyboard; other layouts put
// different ones on these keys.
inline constexpr BYTE VK_OEM_1 = 0xBA;       // ;:
inline constexpr BYTE VK_OEM_PLUS = 0xBB;
inline constexpr BYTE VK_OEM_COMMA = 0xBC;
inline constexpr BYTE VK_OEM_MINUS = 0xBD;
inline constexpr BYTE VK_OEM_PERIOD = 0xBE;
inline constexpr BYTE VK_OEM_2 = 0xBF;       // /?
inline constexpr BYTE VK_OEM_3 = 0xC0;       // `~
inline constexpr BYTE VK_OEM_4 = 0xDB;       // [{
inline constexpr BYTE VK_OEM_5 = 0xDC;       // \|
inline constexpr BYTE VK_OEM_6 = 0xDD;       // ]}
inline constexpr BYTE VK_OEM_7 = 0xDE;       // '"

// keybd_event flags.
inline constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
// Without this bit the event is a key press, so a full keystroke takes two calls.
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
// A separate bit, so it combines with the other two by OR. Desktop Windows uses 0x0004 for
// KEYEVENTF_UNICODE, so flag values are not interchangeable with it.
inline constexpr DWORD KEYEVENTF_SILENT = 0x0004;

}  // namespace platform::ui
