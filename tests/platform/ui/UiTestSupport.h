// A window class whose procedure records every message it receives, so a test can
// compare what arrived with a table of what should have.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/WindowSystem.h"

namespace uitest {

using namespace platform;
using namespace platform::ui;

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Messages that creation and focus produce but that a sequence test rarely cares for.
// The host's console: a read-only, multi-line edit box with a border and scroll bars.
inline constexpr DWORD kConsoleStyle = WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                       ES_AUTOHSCROLL | ES_NOHIDESEL | ES_READONLY;

inline bool isNoise(UINT m) { return m == WM_GETTEXT || m == WM_GETTEXTLENGTH || m == WM_CAPTURECHANGED; }

class Recorder {
 public:
  // Returning true from the hook answers the message with *result instead of
  // DefWindowProcW.
  using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT* result)>;

  Recorder() {
    proc_ = registerWindowProc([this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      Hook hook;
      {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!isNoise(m)) log_.push_back({h, m, w, l});
        hook = hook_;
      }
      LRESULT result = 0;
      if (hook && hook(h, m, w, l, &result)) return result;
      return DefWindowProcW(h, m, w, l);
    });
  }

  // Registers the recording class under `name` (after resetForTests forgot it).
  void registerClass(const char16_t* name, UINT style = 0, HBRUSH background = 0) {
    WNDCLASSW wc;
    wc.style = style;
    wc.procValue = proc_;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClassW(&wc), 0);
  }

  void setHook(Hook hook) {
    std::lock_guard<std::mutex> guard(mutex_);
    hook_ = std::move(hook);
  }
  std::vector<Logged> take() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<Logged> out;
    out.swap(log_);
    return out;
  }
  // (window, message) pairs only, for comparison with a table.
  std::vector<std::pair<HWND, UINT>> takeSequence() {
    std::vector<std::pair<HWND, UINT>> out;
    for (const Logged& l : take()) out.emplace_back(l.hwnd, l.msg);
    return out;
  }
  LONG proc() const { return proc_; }

 private:
  std::mutex mutex_;
  std::vector<Logged> log_;
  Hook hook_;
  LONG proc_;
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetForTests();
    rec.registerClass(u"Rec");
  }
  void TearDown() override { resetForTests(); }

  HWND top(DWORD style = WS_VISIBLE, const char16_t* title = u"", int x = 0, int y = 0, int w = 240, int h = 320) {
    return CreateWindowExW(0, u"Rec", title, style, x, y, w, h, 0, 0, 0, 0);
  }
  HWND child(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowExW(0, u"Rec", u"", style, x, y, w, h, parent, HMENU(id), 0, 0);
  }
  // Dispatches everything queued now, without waiting.
  static int pump() {
    MSG m;
    int n = 0;
    while (PeekMessageW(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
      ++n;
    }
    return n;
  }

  Recorder rec;
};

}  // namespace uitest
