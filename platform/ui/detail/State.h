// The window system's shared state, internal to platform/ui.
//
// One lock guards all of it. Public calls take the lock for their bookkeeping and
// release it before any window procedure runs, so procedures may call back into the
// window system freely. Every thread that uses windows has a ThreadQueue; threads
// wait on their queue's condition variable under the same lock, which makes the
// hand-over of sent messages and their answers free of lost wake-ups.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/handles/HandleTags.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/UiTypes.h"

namespace platform::ui::detail {

using Clock = std::chrono::steady_clock;

struct ThreadQueue;
}  // namespace platform::ui::detail

namespace platform::ui {
class MessagePump;
}

namespace platform::ui::detail {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  LONG proc = 0;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = 0;
  HBRUSH background = 0;
  bool system = false;  // survives resetForTests
  int windows = 0;
};

struct Window {
  HWND handle = 0;
  std::shared_ptr<WindowClass> cls;
  std::u16string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG id = 0;
  LONG userData = 0;
  LONG proc = 0;
  HINSTANCE instance = 0;
  HWND parent = 0;  // children only
  HWND owner = 0;   // top-level windows only
  std::vector<HWND> children;  // z-order, topmost first
  RECT rect;                   // in the parent's client coordinates; screen for top-level
  DWORD thread = 0;
  std::vector<BYTE> extra;
  RECT update;  // client coordinates; empty when nothing is invalid
  bool erase = false;
  bool destroying = false;
  bool sizeSent = false;
};

// Window handles: up to 65534 windows at once, 12 bits of generation.
struct WindowHandleKind {
  static constexpr handles::HandleLayout layout = handles::taggedLayout(handles::kWindowTag, 16);
};
using WindowHandle = handles::Handle<WindowHandleKind>;
// Windows stay where they are while others come and go: the table holds pointers.
using WindowTable = handles::HandleTable<std::unique_ptr<Window>, WindowHandleKind>;

struct SentMessage {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<ThreadQueue> sender;
};

struct Timer {
  HWND hwnd = 0;
  UINT_PTR id = 0;
  UINT interval = 0;
  Clock::time_point due;
};

struct ThreadQueue {
  DWORD thread = 0;
  // Counts the wake-ups of the thread; changed only under the lock, read without it
  // by the thread itself while it watches for work before going to sleep.
  std::atomic<uint32_t> arrivals{0};
  bool alive = true;
  std::condition_variable cv;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  HWND focus = 0;
  HWND active = 0;
  MessagePump* pump = nullptr;  // see MessagePump.h
  bool pumping = false;         // the thread is inside pump (which may take messages)
  Clock::time_point nextBusyPump;
};

struct State {
  std::mutex lock;
  WindowTable windows;
  std::vector<HWND> topLevel;  // z-order, topmost first
  std::map<std::u16string, std::shared_ptr<WindowClass>> classes;  // by upper-cased name
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  ATOM nextAtom = 0xC000;
  UINT_PTR nextThreadTimer = 0x7FF0;
  HWND capture = 0;
  HWND foreground = 0;
  // Screen and work area (the screen without the task bar and the menu bar).
  int screenWidth = kDefaultScreenWidth;
  int screenHeight = kDefaultScreenHeight;
  RECT workArea = workAreaBetweenBars(kDefaultScreenWidth, kDefaultScreenHeight);
  uint32_t layoutSerial = 0;  // changes with every move, resize, show, hide and z-order change
};

State& state();

// --- helpers that need the lock held -------------------------------------------------

Window* findLocked(HWND hwnd);
std::shared_ptr<ThreadQueue> queueLocked(DWORD thread);
// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> currentQueue();
DWORD currentThread();

RECT clientInsetLocked(const Window& w);        // border widths: left, top, right, bottom
RECT windowRectScreenLocked(const Window& w);   // window rectangle on the screen
RECT clientRectScreenLocked(const Window& w);   // client area on the screen
bool isVisibleLocked(const Window& w);          // with every ancestor
bool isDescendantLocked(HWND ancestor, HWND hwnd);  // hwnd itself counts
std::vector<HWND>& siblingsLocked(const Window& w);
HWND topLevelOfLocked(HWND hwnd);
void invalidateLocked(Window& w, const RECT* clientRect, bool erase);
// Invalidates what becomes visible of the parent (or the screen's windows below)
// when the given screen rectangle is uncovered.
void exposeScreenRectLocked(const RECT& screen, HWND except);
void wakeLocked(ThreadQueue& q);
void removeWindowLocked(HWND hwnd);
HWND windowFromPointLocked(POINT screen);
// Keeps the key state that GetKeyState reports in step with the key messages taken.
void noteKeyTaken(UINT message, WPARAM vk);
// Puts a message into the queue of the window's thread (or of `thread` for hwnd 0).
bool postLocked(HWND hwnd, DWORD thread, const MSG& msg, bool front = false);

// --- calls that must be made without the lock ---------------------------------------

LRESULT callProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
DWORD tickNow();

}  // namespace platform::ui::detail
