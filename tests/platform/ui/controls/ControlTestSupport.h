// A parent window that records the notifications of its controls (WM_COMMAND and
// the scroll messages), controls subclassed to record the messages they receive,
// both into one log in the order they happened, and taps through the pen input; a
// test compares the log with a table of the expected sequence.
#pragma once

#include "tests/platform/ui/UiTestSupport.h"

#include <set>
#include <vector>

#include "platform/ui/controls/Controls.h"

namespace uitest {

// One logged message: whose (the parent, or the control watched), which, its wParam.
struct Seen {
  enum Who { parent, control } who;
  UINT msg;
  WPARAM wParam;
  bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << (s.who == Seen::parent ? "parent " : "control ") << std::hex << s.msg << " " << s.wParam << std::dec;
}

// The parent's WM_COMMAND from control `id` with notification `code`.
inline Seen command(int id, WORD code) { return {Seen::parent, WM_COMMAND, WPARAM(MAKELONG(WORD(id), code))}; }
inline Seen got(UINT msg, WPARAM wParam = 0) { return {Seen::control, msg, wParam}; }

class ControlTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    controls::registerControlClasses();
    rec.setHook([this](HWND, UINT m, WPARAM w, LPARAM, LRESULT*) {
      if (m == WM_COMMAND || m == WM_HSCROLL || m == WM_VSCROLL) log.push_back({Seen::parent, m, w});
      if (onParent) onParent(m, w);
      return false;
    });
    main = top(WS_VISIBLE, u"", 0, 26, 240, 268);
    pump();
  }

  HWND make(const char16_t* cls, DWORD style, int x, int y, int w, int h, int id, const char16_t* text = u"") {
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, main, HMENU(id), 0, 0);
  }

  // Records what `control` receives of `messages` from now on.
  void watch(HWND control, std::set<UINT> messages) {
    watched = std::move(messages);
    LONG previous = GetWindowLongW(control, GWL_WNDPROC);
    LONG proc = registerWindowProc([this, previous](HWND h, UINT m, WPARAM w, LPARAM l) {
      if (watched.count(m)) log.push_back({Seen::control, m, w});
      return CallWindowProcW(previous, h, m, w, l);
    });
    SetWindowLongW(control, GWL_WNDPROC, proc);
  }

  std::vector<Seen> take() {
    pump();
    std::vector<Seen> out;
    out.swap(log);
    return out;
  }

  // A tap at a point of the window's client area; far apart in time from the last
  // unless `t` says otherwise, so that no two taps make a double tap.
  void tap(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    clock += 5000;
    input::penDown(p.x, p.y, clock);
    pump();
    input::penUp(p.x, p.y, clock + 20);
    pump();
  }
  void down(HWND w, int x, int y) { pen(w, x, y, &input::penDown); }
  void move(HWND w, int x, int y) { pen(w, x, y, &input::penMove); }
  void up(HWND w, int x, int y) { pen(w, x, y, &input::penUp); }

  HWND main = 0;
  std::vector<Seen> log;
  std::set<UINT> watched;
  std::function<void(UINT, WPARAM)> onParent;

 private:
  void pen(HWND w, int x, int y, void (*fn)(int, int, DWORD)) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    clock += 5000;
    fn(p.x, p.y, clock);
    pump();
  }
  DWORD clock = 100000;
};

}  // namespace uitest
