// Pen and key input: routing to windows, double taps, key state.
#include "platform/ui/Input.h"

#include <array>
#include <atomic>
#include <cstdlib>

#include "platform/ui/Metrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/detail/State.h"

namespace platform::ui {

using namespace detail;
using Lock = std::lock_guard<std::mutex>;

namespace {

std::atomic<bool> hardwareKeyboard{true};

// Bit 0x80: down; bit 0x01: toggled by each press. The asynchronous state follows
// the keyboard; the synchronous one follows the key messages as threads take them,
// so that a key's meaning (shifted or not) does not depend on how late it is read.
using KeyStates = std::array<std::atomic<uint8_t>, 256>;
KeyStates keyState{};
KeyStates syncState{};

void pressOrRelease(KeyStates& states, BYTE vk, bool up) {
  uint8_t before = states[vk].load();
  if (up)
    states[vk] = uint8_t(before & 0x01);
  else
    states[vk] = uint8_t(0x80 | ((before & 0x80) ? (before & 0x01) : (before ^ 0x01) & 0x01));
}

// Either side's shift, control or alt key also counts as the generic key.
BYTE genericKey(BYTE vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
  }
  return 0;
}

void changeKey(KeyStates& states, BYTE vk, bool up) {
  pressOrRelease(states, vk, up);
  if (BYTE g = genericKey(vk)) pressOrRelease(states, g, up);
}

struct PenState {
  bool down = false;
  HWND lastDownWindow = 0;
  DWORD lastDownTime = 0;
  POINT lastDownAt;
  bool lastWasDouble = false;
};

PenState& pen() {
  static PenState* p = new PenState;  // guarded by the window system lock
  return *p;
}

void postPenLocked(UINT message, int x, int y, DWORD time) {
  auto& s = state();
  HWND target = s.capture;
  if (target && !findLocked(target)) target = s.capture = 0;
  if (!target) target = windowFromPointLocked({x, y});
  Window* w = findLocked(target);
  if (!w) return;
  if (!s.capture && (w->style & WS_DISABLED)) return;
  PenState& p = pen();
  if (message == WM_LBUTTONDOWN) {
    int slopX = GetSystemMetrics(SM_CXDOUBLECLK) / 2, slopY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    bool dbl = !p.lastWasDouble && p.lastDownWindow == target && (w->cls->style & CS_DBLCLKS) &&
               time - p.lastDownTime <= GetDoubleClickTime() && std::abs(x - p.lastDownAt.x) <= slopX &&
               std::abs(y - p.lastDownAt.y) <= slopY;
    p.lastDownWindow = target;
    p.lastDownTime = time;
    p.lastDownAt = {x, y};
    p.lastWasDouble = dbl;
    if (dbl) message = WM_LBUTTONDBLCLK;
  }
  RECT c = clientRectScreenLocked(*w);
  MSG m;
  m.hwnd = target;
  m.message = message;
  m.wParam = message == WM_LBUTTONUP ? 0 : (p.down ? MK_LBUTTON : 0);
  m.lParam = LPARAM(MAKELONG(WORD(x - c.left), WORD(y - c.top)));
  m.time = time;
  m.pt = {x, y};
  postLocked(target, 0, m);
}

// Keys go to the focus of the thread that owns the foreground window, or to the
// foreground window itself when that thread has no focus.
HWND keyTargetLocked() {
  auto& s = state();
  Window* fg = findLocked(s.foreground);
  if (!fg) return 0;
  auto q = queueLocked(fg->thread);
  if (q && findLocked(q->focus)) return q->focus;
  return s.foreground;
}

void postKey(UINT message, WPARAM wParam, LPARAM lParam, DWORD time) {
  Lock guard(state().lock);
  HWND target = keyTargetLocked();
  if (!target) return;
  MSG m;
  m.hwnd = target;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = time;
  postLocked(target, 0, m);
}

void keyEvent(BYTE vk, bool up, LPARAM extraBits, DWORD time) {
  bool wasDown = keyState[vk].load() & 0x80;
  changeKey(keyState, vk, up);
  if (up)
    postKey(WM_KEYUP, vk, 1 | KF_PREVIOUS_DOWN | KF_KEY_RELEASED | extraBits, time);
  else
    postKey(WM_KEYDOWN, vk, 1 | (wasDown ? KF_PREVIOUS_DOWN : 0) | extraBits, time);
}

}  // namespace

namespace input {

DWORD now() { return tickNow(); }

void penDown(int x, int y, DWORD time) {
  Lock guard(state().lock);
  pen().down = true;
  postPenLocked(WM_LBUTTONDOWN, x, y, time);
}

void penMove(int x, int y, DWORD time) {
  Lock guard(state().lock);
  postPenLocked(WM_MOUSEMOVE, x, y, time);
}

void penUp(int x, int y, DWORD time) {
  Lock guard(state().lock);
  pen().down = false;
  postPenLocked(WM_LBUTTONUP, x, y, time);
}

void keyDown(BYTE vk, DWORD time) {
  if (hardwareKeyboard.load()) keyEvent(vk, false, KF_TEXT_SEPARATE, time);
}

void keyUp(BYTE vk, DWORD time) {
  if (hardwareKeyboard.load()) keyEvent(vk, true, KF_TEXT_SEPARATE, time);
}

void character(char16_t ch, DWORD time) {
  if (hardwareKeyboard.load()) postKey(WM_CHAR, ch, 1, time);
}

}  // namespace input

BOOL EnableHardwareKeyboard(BOOL enable) {
  hardwareKeyboard = enable != 0;
  return 1;
}

void keybd_event(BYTE vk, BYTE scan, DWORD flags, DWORD) {
  LPARAM bits = LPARAM(scan) << 16;
  if (flags & KEYEVENTF_EXTENDEDKEY) bits |= LPARAM(1) << 24;
  keyEvent(vk, flags & KEYEVENTF_KEYUP, bits, input::now());
}

namespace {
int16_t stateOf(const KeyStates& states, int vk) {
  if (vk < 0 || vk > 255) return 0;
  uint8_t s = states[size_t(vk)].load();
  return int16_t(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}
}  // namespace

int16_t GetKeyState(int vk) { return stateOf(syncState, vk); }
int16_t GetAsyncKeyState(int vk) { return int16_t(stateOf(keyState, vk) & int16_t(0x8000)); }

namespace detail {

void noteKeyTaken(UINT message, WPARAM vk) {
  if (message == WM_KEYDOWN || message == WM_KEYUP) changeKey(syncState, BYTE(vk), message == WM_KEYUP);
}

void resetInputLocked() {
  for (auto& k : keyState) k = 0;
  for (auto& k : syncState) k = 0;
  pen() = PenState{};
  hardwareKeyboard = true;
}

}  // namespace detail

}  // namespace platform::ui
