// Input into the window system: the display backends call these on the host thread
// with screen coordinates; applets inject keys through keybd_event.
//
// Pen input goes to the window with the capture, else to the visible window under
// the pen (input on a disabled window is dropped), in that window's client
// coordinates. A second tap on the same window within GetDoubleClickTime and a few
// pixels becomes WM_LBUTTONDBLCLK when the window's class has CS_DBLCLKS. Keys and
// characters go to the keyboard focus (see Focus.h).
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::ui {

namespace input {

DWORD now();  // the time stamp that input messages carry by default
void penDown(int x, int y, DWORD time = now());
void penMove(int x, int y, DWORD time = now());
void penUp(int x, int y, DWORD time = now());
// A key from the backend; its character, if any, comes through character().
void keyDown(BYTE vk, DWORD time = now());
void keyUp(BYTE vk, DWORD time = now());
void character(char16_t ch, DWORD time = now());

}  // namespace input

// Whether the keyboard's keys and characters reach windows (the display backends'
// input); keys that keybd_event makes always do. TRUE.
BOOL EnableHardwareKeyboard(BOOL enable);
// A key stroke as if from the keyboard; TranslateMessage makes its character.
void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD extraInfo);
// High bit set while the key is down; bit 0 toggles with each press.
int16_t GetKeyState(int vk);
int16_t GetAsyncKeyState(int vk);

}  // namespace platform::ui
