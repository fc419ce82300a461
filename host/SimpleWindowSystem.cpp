/*
 * Keeps windows as records in a map and moves messages to the host app's windowProc through one
 * queue. Other threads add items under mutex_, and the host thread takes them out in pump(), which
 * also fires timers and serves the display. dispatch() passes on messages for the main window;
 * those for other windows yield 0. Controls such as the console and the list are state that the
 * app changes through method calls. mutex_ is not recursive, so it is released before windowProc
 * runs, whose handlers call back into these methods. The display, app and file system pointers may
 * be null and are tested before use.
 */
#include "host/SimpleWindowSystem.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "host/AppletScan.h"
#include "host/HostApp.h"
#include "host/HostMessages.h"
#include "host/Utf.h"
#include "platform/display/Display.h"
#include "platform/fs/FileSystem.h"
#include "platform/shell/MenuText.h"
#include "platform/automation/ModalAnswers.h"

// Declared at global scope because it is the C library's variable; inside namespace host the name
// would mean a different one.
extern char** environ;

namespace host {
namespace {

namespace automation = platform::automation;

constexpr UINT MK_LBUTTON = 1;

// x goes into the low 16 bits and y into the high 16, so (5, 300) gives 0x012C0005. The casts
// through uint16_t keep a negative x from spilling into y's half; dispatch() gets the sign back
// with int16_t.
LPARAM packPoint(int x, int y) { return LPARAM(uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16); }

// The File menus of the two menu resources.
struct MenuEntry {
  const char16_t* text;
  UINT command;
};
// Any resource other than kLauncherMenu gets the applet's menu, so a caller must rule out "no menu
// bar" first, as pickMenu() does.
const std::vector<MenuEntry>& fileMenu(int resource) {
  static const std::vector<MenuEntry> applet{{u"About", IDM_ABOUT}, {u"Console", IDM_CONSOLE}, {u"Exit", IDM_EXIT}};
  static const std::vector<MenuEntry> launcher{{u"Remove", IDM_ERASE}, {u"Refresh", IDM_REFRESH}, {u"Exit", IDM_EXIT}};
  return resource == kLauncherMenu ? launcher : applet;
}

}  // namespace

// The automation's way into this window system.
class SimpleWindowSystem::ScriptDevice : public automation::Device {
 public:
  explicit ScriptDevice(SimpleWindowSystem& ws) : ws_(ws) {}
  // Queued with screen coordinates, unlike keys, which are addressed to a window when they are
  // posted.
  void pen(automation::PenAction action, int x, int y) override {
    ws_.pen(action == automation::PenAction::down ? WM_LBUTTONDOWN
            : action == automation::PenAction::move ? WM_MOUSEMOVE
                                                    : WM_LBUTTONUP,
            x, y);
  }
  // Keys go to the focus window, or to the main window when nothing has the focus. In the lParam
  // of a key-up, bits 30 and 31 say that the key was down and is being released; the low word is a
  // repeat count of 1.
  void key(UINT vk, bool down) override {
    HWND target = ws_.getFocus() ? ws_.getFocus() : ws_.main_;
    ws_.postMessage(target, down ? WM_KEYDOWN : WM_KEYUP, vk, down ? 1 : LPARAM(0xC0000001u));
  }
  void character(char16_t ch) override {
    HWND target = ws_.getFocus() ? ws_.getFocus() : ws_.main_;
    ws_.postMessage(target, WM_CHAR, ch, 1);
  }
  void flush() override { ws_.flush(); }
  bool pickMenu(const std::vector<std::u16string>& path) override { return ws_.pickMenu(path); }
  void close() override { ws_.postMessage(ws_.main_, WM_CLOSE, 0, 0); }
  bool screenshot(const std::string& path) override { return ws_.display_ && ws_.display_->screenshot(path); }
  // Answers for the main window alone, by its class name; an empty text matches whatever title it
  // has. Returns 0 for everything else.
  HWND findWindow(std::u16string_view className, std::u16string_view text) override {
    std::lock_guard<std::mutex> guard(ws_.mutex_);
    auto it = ws_.windows_.find(ws_.main_);
    if (it == ws_.windows_.end() || className != u"VELMARC_MAIN") return 0;
    return text.empty() || text == it->second.text ? ws_.main_ : 0;
  }
  // No pixel can be read here; the result is the value Win32 calls CLR_INVALID.
  platform::COLORREF pixel(int, int) override { return 0xFFFFFFFF; }

 private:
  SimpleWindowSystem& ws_;
};

// Input of the host window, on the host thread.
class SimpleWindowSystem::DisplayInput : public platform::display::InputSink {
 public:
  // pump() makes one of these and hands it to the display's pumpInput(). Being on the host thread
  // already, its methods dispatch at once, so this input does not wait behind queued messages.
  explicit DisplayInput(SimpleWindowSystem& ws) : ws_(ws) {}
  void pen(platform::display::PenAction action, int x, int y, bool doubleTap) override {
    using platform::display::PenAction;
    ws_.routePen(action == PenAction::Down ? WM_LBUTTONDOWN : action == PenAction::Move ? WM_MOUSEMOVE : WM_LBUTTONUP,
                 x, y, doubleTap);
  }
  void key(UINT vk, bool down, bool repeat) override {
    HWND target = ws_.getFocus() ? ws_.getFocus() : ws_.main_;
    // An auto-repeated key-down has bit 30 set (0x40000001), which tells the app that the key was
    // already down; a first press has just the count of 1.
    ws_.dispatch(Item{target, down ? WM_KEYDOWN : WM_KEYUP, vk, down ? (repeat ? LPARAM(0x40000001) : 1) : LPARAM(0xC0000001u)});
  }
  void character(char16_t c) override {
    HWND target = ws_.getFocus() ? ws_.getFocus() : ws_.main_;
    ws_.dispatch(Item{target, WM_CHAR, c, 1});
  }
  void close() override { ws_.dispatch(Item{ws_.main_, WM_CLOSE, 0, 0}); }

 private:
  SimpleWindowSystem& ws_;
};

// The constructing thread counts as the host thread until runMessageLoop() names its own caller,
// so messages sent from it during set-up are dispatched directly. The registry may be null.
SimpleWindowSystem::SimpleWindowSystem(const Settings& settings, InstanceRegistry* registry)
    : settings_(settings),
      registry_(registry),
      hostThread_(std::this_thread::get_id()),
      device_(std::make_unique<ScriptDevice>(*this)) {}

// Defaulted here and not in the header because the unique_ptr needs the complete ScriptDevice to
// delete it.
SimpleWindowSystem::~SimpleWindowSystem() = default;

platform::automation::Device& SimpleWindowSystem::device() { return *device_; }


// Handles start at 0x10010 and go up by 4, so 0 is free to mean "no window" and map order is
// creation order. Takes mutex_, so the caller must not hold it.
HWND SimpleWindowSystem::addWindow(Window w) {
  std::lock_guard<std::mutex> guard(mutex_);
  HWND h = nextHandle_;
  nextHandle_ += 4;
  windows_[h] = std::move(w);
  return h;
}

HWND SimpleWindowSystem::createMainWindow(bool fullScreen) {
  Window w;
  w.kind = Kind::main;
  // The id stays 0 while WM_CREATE is handled and is set at the end; windowFromId() finds the main
  // window by its handle meanwhile.
  w.id = 0;
  w.visible = true;
  w.text = u"VelmarCrt";
  int top = fullScreen ? 0 : kBarHeight;
  // The rectangle leaves room for a bar at the top and the menu bar at the bottom: on a 240 by 320
  // screen it is {0, 26, 240, 294}, or {0, 0, 240, 320} in full screen.
  w.rect = RECT{0, top, settings_.screenWidth, settings_.screenHeight - (fullScreen ? 0 : kBarHeight)};
  main_ = addWindow(w);
  focus_ = main_;
  // main_ and the app's own copy of the handle are set before WM_CREATE, since its handler may
  // already create children or set timers on that window. The call is made without the lock for
  // the same reason.
  if (app_) {
    app_->setMainWindow(main_);
    app_->windowProc(main_, WM_CREATE, 0, 0);
  }
  std::lock_guard<std::mutex> guard(mutex_);
  windows_[main_].id = kMainWindowId;
  return main_;
}

// Returns false for an unknown window. Handle 0 is never in the map, so a caller cannot post a
// flush marker by mistake.
bool SimpleWindowSystem::postMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!windows_.count(w)) return false;
    queue_.push_back(Item{w, msg, wp, lp});
  }
  wake();
  return true;
}

LRESULT SimpleWindowSystem::sendMessage(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  // The host thread must not queue and wait: it would be waiting for itself.
  if (onHostThread()) return dispatch(Item{w, msg, wp, lp});
  // The promise lives on this stack and the queue holds a pointer to it. That works because get()
  // below does not return before the reply is set, either by dispatch() or at the end of
  // runMessageLoop().
  std::promise<LRESULT> reply;
  auto answer = reply.get_future();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!windows_.count(w)) return 0;
    // Sent messages go before posted ones, as on the device.
    queue_.push_front(Item{w, msg, wp, lp, &reply});
  }
  wake();
  return answer.get();
}

// Sets a flag instead of queueing a message. pump() looks at it when the queue is empty, so
// messages already posted are still handled first.
void SimpleWindowSystem::postQuitMessage(int code) {
  std::lock_guard<std::mutex> guard(mutex_);
  quit_ = true;
  quitCode_ = code;
}

// Runs on the host thread without mutex_ held. An item that carries a reply must have it set on
// its way through here, or the thread that sent it stays blocked.
LRESULT SimpleWindowSystem::dispatch(const Item& item) {
  LRESULT result = 0;
  if (item.window == 0) {  // a flush marker
    if (item.reply) item.reply->set_value(0);
    return 0;
  }
  if (item.screenPen) {
    // The int16_t casts restore negative coordinates: 0xFFFF in the low half is -1, a point left
    // of the screen.
    routePen(item.msg, int16_t(item.lp & 0xFFFF), int16_t(uint32_t(item.lp) >> 16));
    return 0;
  }
  bool isMain;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Looked up again at delivery because the window may have been destroyed after the message was
    // queued.
    isMain = item.window == main_ && windows_.count(item.window);
  }
  // With no app, or for a window other than the main one, the result stays 0 and the sender is
  // still answered.
  if (isMain && app_) result = app_->windowProc(item.window, item.msg, item.wp, item.lp);
  if (item.reply) item.reply->set_value(result);
  return result;
}

bool SimpleWindowSystem::takeItem(Item& out) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (queue_.empty()) return false;
  out = queue_.front();
  queue_.pop_front();
  return true;
}

// Fires at most one timer per call, the due one with the lowest id, so that pump() returns to the
// queue between two timers.
bool SimpleWindowSystem::fireDueTimer() {
  UINT id = 0;
  bool due = false;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    auto now = Clock::now();
    for (auto& [timerId, t] : timers_) {
      if (t.due <= now) {
        id = timerId;
        due = true;
        // Counted from now and not from the old due time, so missed ticks are dropped: a 100 ms
        // timer due at 1000 but served at 1350 is next due at 1450. Done before the dispatch, so
        // the handler can still change or kill the timer.
        t.due = now + std::chrono::milliseconds(t.interval);
        break;
      }
    }
  }
  if (due) dispatch(Item{main_, WM_TIMER, id, 0});
  return due;
}

void SimpleWindowSystem::flush() {
  // The host thread empties the queue itself, so waiting here would never end.
  if (onHostThread()) return;
  std::promise<LRESULT> reply;
  auto answer = reply.get_future();
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // After the quit flag is set the loop may be gone, and nobody would answer the marker.
    if (quit_) return;
    queue_.push_back(Item{0, 0, 0, 0, &reply});  // behind everything posted so far
  }
  wake();
  answer.get();
}

// Each round tests `done`, then takes one message, then looks for quit, timers and the display,
// and sleeps when nothing is left. Nested calls are normal: a modal box opened by a handler runs
// its own pump() inside the outer one.
void SimpleWindowSystem::pump(const std::function<bool()>& done) {
  DisplayInput displayInput(*this);
  for (;;) {
    if (done && done()) return;
    Item item;
    if (takeItem(item)) {
      dispatch(item);
      continue;
    }
    {
      std::lock_guard<std::mutex> guard(mutex_);
      // The flag stays set, so a quit ends a modal loop and then the outer loops around it too.
      if (quit_) return;
    }
    if (fireDueTimer()) continue;
    if (display_) {
      // The host window wants its picture and gives its input on this thread.
      display_->present();
      display_->pumpInput(displayInput, 0);
      std::lock_guard<std::mutex> guard(mutex_);
      // Input handlers run just above may have posted messages; these are handled before the next
      // sleep.
      if (!queue_.empty()) continue;
    }
    // Sleep until a message arrives or a timer is due; a modal loop also looks
    // at its own end now and then, and a display at its input.
    std::unique_lock<std::mutex> guard(mutex_);
    // The longest sleep is 5 ms with a modal loop or a display and 200 ms otherwise, cut short by
    // the earliest timer. The modal case needs the short limit because an answer adds nothing to
    // the queue, and `done` is tested again only after the sleep.
    auto until = Clock::now() + std::chrono::milliseconds(done || display_ ? 5 : 200);
    for (const auto& [id, t] : timers_) until = std::min(until, t.due);
    cv_.wait_until(guard, until, [this] { return !queue_.empty() || quit_; });
  }
}

int SimpleWindowSystem::runMessageLoop() {
  // The loop may run on another thread than the constructor did. onHostThread() has to be right
  // before the first message, as sendMessage(), flush() and runModal() choose their path by it.
  hostThread_ = std::this_thread::get_id();
  pump(nullptr);
  // Anyone still waiting for an answer gets 0: the host thread is gone.
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto& item : queue_)
    if (item.reply) item.reply->set_value(0);
  queue_.clear();
  return quitCode_;
}

void SimpleWindowSystem::pen(UINT msg, int x, int y) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // The last field marks screen coordinates. Which window is hit is decided when the item is
    // handled, so changes made by earlier messages count.
    queue_.push_back(Item{main_, msg, 0, packPoint(x, y), nullptr, true});
  }
  wake();
}

// Turns a screen point into main window coordinates, then gives it to the visible list view if it
// lies inside, or else to the app. If several list views are visible, the newest is taken.
void SimpleWindowSystem::routePen(UINT msg, int x, int y, bool doubleTap) {
  RECT mainRect, listRect{};
  HWND list = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    mainRect = windows_[main_].rect;
    for (auto& [h, w] : windows_)
      if (w.kind == Kind::listView && w.visible) {
        list = h;
        listRect = w.rect;
      }
  }
  int cx = x - mainRect.left, cy = y - mainRect.top;
  if (list && cx >= listRect.left && cx < listRect.right && cy >= listRect.top && cy < listRect.bottom) {
    // The list view (LVS_LIST, one column): a tap selects an item; a tap on the
    // selected item or a double tap activates it.
    if (msg != WM_LBUTTONDOWN) return;
    // With the main window's top at 26 and the list's at 0, a tap at screen y 60 gives cy 34 and
    // 34 / 16 = row 2.
    int index = (cy - listRect.top) / kListRowHeight;
    bool activate = false;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      Window& w = windows_[list];
      // A tap below the last item leaves the selection as it was.
      if (index < 0 || index >= int(w.items.size())) return;
      // Read before the selection is reset, or every tap would look like one on the selected item.
      activate = w.selected[index] || doubleTap;
      std::fill(w.selected.begin(), w.selected.end(), false);
      w.selected[index] = true;
    }
    // Sent after the lock is released. The lParam is the notification code itself, which is what
    // notifyCode() hands back.
    if (activate) dispatch(Item{main_, WM_NOTIFY, kListViewId, LVN_ITEMACTIVATE});
    return;
  }
  dispatch(Item{main_, msg, msg == WM_LBUTTONUP ? 0u : MK_LBUTTON, packPoint(cx, cy)});
}

// Accepts exactly two steps, "File" and an entry. {"File", "Exit"} posts IDM_EXIT to the main
// window; true means that the command was queued, not that it has been handled.
bool SimpleWindowSystem::pickMenu(const std::vector<std::u16string>& path) {
  // Stays 0 when there is no menu bar. A hidden bar counts too, and the newest wins.
  int resource = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto& [h, w] : windows_)
      if (w.kind == Kind::menuBar) resource = w.menuResource;
  }
  if (resource == 0 || path.size() != 2 || !platform::shell::sameMenuText(u"File", path[0])) return false;
  for (const auto& e : fileMenu(resource))
    if (platform::shell::sameMenuText(e.text, path[1])) return postMessage(main_, WM_COMMAND, e.command, 0);
  return false;
}

// Gets an answer in one of three ways: at once from the ticket, on the host thread by running a
// nested pump() so that messages and timers go on, or on another thread by a plain wait. Without
// hooks the fallback is returned straight away.
automation::ModalAnswer SimpleWindowSystem::runModal(automation::ModalRequest request,
                                                     const automation::ModalAnswer& fallback) {
  automation::ModalHooks* hooks = automation::modalHooks();
  if (!hooks) return fallback;
  struct Shared {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<automation::ModalAnswer> answer;
  };
  // Shared ownership, because the hooks may keep `finish` and call it after this function has
  // returned.
  auto shared = std::make_shared<Shared>();
  request.finish = [shared, this](const automation::ModalAnswer& a) {
    {
      std::lock_guard<std::mutex> guard(shared->mutex);
      // The first answer counts; later ones are ignored.
      if (shared->answer) return;
      shared->answer = a;
      shared->cv.notify_all();
    }
    wake();
  };
  automation::ModalTicket ticket = hooks->opened(std::move(request));
  automation::ModalAnswer answer;
  if (ticket.answer) {
    answer = *ticket.answer;
  } else if (onHostThread()) {
    pump([&] {
      std::lock_guard<std::mutex> guard(shared->mutex);
      return shared->answer.has_value();
    });
    std::lock_guard<std::mutex> guard(shared->mutex);
    // pump() also returns on quit, possibly with no answer given; the fallback is used then.
    answer = shared->answer.value_or(fallback);
  } else {
    std::unique_lock<std::mutex> guard(shared->mutex);
    shared->cv.wait(guard, [&] { return shared->answer.has_value(); });
    answer = *shared->answer;
  }
  // Reached on all three paths, so each opened() is matched by a closed() with the answer that was
  // used.
  hooks->closed(ticket.id, answer);
  return answer;
}

int SimpleWindowSystem::messageBox(HWND, std::u16string_view text, std::u16string_view caption, UINT style) {
  automation::ModalRequest r;
  r.kind = automation::ModalKind::messageBox;
  r.caption = caption;
  r.text = text;
  r.style = style;
  automation::ModalAnswer fallback;
  // Without hooks, or when a quit ends the box, the caller sees the first button of the given
  // style.
  fallback.button = automation::firstButton(style);
  return runModal(std::move(r), fallback).button;
}

std::u16string SimpleWindowSystem::inputDialog(HWND, std::u16string_view prompt, const RECT&) {
  automation::ModalRequest r;
  r.kind = automation::ModalKind::inputDialog;
  r.caption = prompt;
  return runModal(std::move(r), {}).text;
}

UINT SimpleWindowSystem::trackPopup(HWND, const std::vector<PopupItem>& items, int, int) {
  automation::ModalRequest r;
  r.kind = automation::ModalKind::popupMenu;
  for (const auto& item : items) r.items.push_back({item.text, item.command});
  automation::ModalAnswer a = runModal(std::move(r), {});
  // A non-zero button is taken as the command itself; otherwise the answer's text is compared with
  // the items. 0 means that nothing was chosen.
  if (a.button) return UINT(a.button);
  // Answers by item text.
  for (const auto& item : items)
    if (!item.text.empty() && !a.text.empty() && platform::shell::sameMenuText(item.text, a.text)) return item.command;
  return 0;
}

bool SimpleWindowSystem::isWindow(HWND w) {
  std::lock_guard<std::mutex> guard(mutex_);
  return w && windows_.count(w);
}

bool SimpleWindowSystem::isWindowVisible(HWND w) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(w);
  return it != windows_.end() && it->second.visible;
}

void SimpleWindowSystem::showWindow(HWND w, int cmd) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(w);
  // 0 is SW_HIDE; every other command counts as showing.
  if (it != windows_.end()) it->second.visible = cmd != 0;
}

// Removes the window and its direct children. Timers go with the main window, the one window that
// can have them.
bool SimpleWindowSystem::destroyWindow(HWND w) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!windows_.erase(w)) return false;
  for (auto it = windows_.begin(); it != windows_.end();)
    it = it->second.parent == w ? windows_.erase(it) : std::next(it);
  if (focus_ == w) focus_ = 0;
  if (w == main_) timers_.clear();
  return true;
}

int32_t SimpleWindowSystem::windowId(HWND w) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(w);
  return it == windows_.end() ? 0 : it->second.id;
}

// Ids need not be unique, so the order matters: the main window, then its oldest child with the
// id, then the newest window without a parent.
HWND SimpleWindowSystem::windowFromId(int32_t id) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (id == kMainWindowId && windows_.count(main_)) return main_;
  for (auto& [h, w] : windows_)
    if (w.parent == main_ && w.id == id) return h;
  HWND last = 0;
  for (auto& [h, w] : windows_)
    if (w.parent == 0 && w.id == id) last = h;
  return last;
}

void SimpleWindowSystem::setWindowText(HWND w, std::u16string_view text) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = windows_.find(w);
    if (it == windows_.end()) return;
    it->second.text = text;
  }
  // The registry is told after the lock is released. raiseOtherWindow() searches it by title, so
  // the main window's title has to be kept current there.
  if (w == main_ && registry_) registry_->setTitle(std::u16string(text));
}

RECT SimpleWindowSystem::clientRect(HWND w) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(w);
  if (it == windows_.end()) return RECT{};
  const RECT& r = it->second.rect;
  // Same size, moved to the origin: {0, 26, 240, 294} becomes {0, 0, 240, 268}.
  return RECT{0, 0, r.right - r.left, r.bottom - r.top};
}

RECT SimpleWindowSystem::windowRect(HWND w) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(w);
  return it == windows_.end() ? RECT{} : it->second.rect;
}

void SimpleWindowSystem::moveWindow(HWND w, int x, int y, int width, int height) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(w);
  // Rectangles hold edges, not sizes: x 10 and width 50 give right 60.
  if (it != windows_.end()) it->second.rect = RECT{x, y, x + width, y + height};
}

HWND SimpleWindowSystem::getFocus() {
  std::lock_guard<std::mutex> guard(mutex_);
  return focus_;
}

HWND SimpleWindowSystem::setFocus(HWND w) {
  std::lock_guard<std::mutex> guard(mutex_);
  HWND old = focus_;
  // 0 clears the focus; an unknown handle leaves it unchanged. The old focus is returned either
  // way.
  if (w == 0 || windows_.count(w)) focus_ = w;
  return old;
}

UINT SimpleWindowSystem::setTimer(HWND w, UINT id, UINT ms) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Timers are keyed by id alone, which is enough because other windows are refused with 0.
    // Setting an id again replaces its timer.
    if (w != main_ || !windows_.count(w)) return 0;
    UINT interval = std::max<UINT>(ms, 10);  // the device's shortest timer
    timers_[id] = Timer{interval, Clock::now() + std::chrono::milliseconds(interval)};
  }
  wake();
  return id == 0 ? 1 : id;
}

bool SimpleWindowSystem::killTimer(HWND w, UINT id) {
  std::lock_guard<std::mutex> guard(mutex_);
  return w == main_ && timers_.erase(id) != 0;
}

// The console starts hidden, as `visible` is false until showWindow().
HWND SimpleWindowSystem::createConsole(HWND parent, const RECT& placement, int32_t id) {
  Window w;
  w.kind = Kind::console;
  w.id = id;
  w.parent = parent;
  w.rect = placement;
  return addWindow(w);
}

void SimpleWindowSystem::editAppend(HWND edit, std::u16string_view text) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(edit);
  if (it == windows_.end()) return;
  // At 29990 characters, a text of 25 has its first 10 added. The min() keeps the unsigned
  // subtraction from wrapping should the text ever exceed the limit.
  std::u16string& t = it->second.text;
  // Text beyond the control's capacity is not added.
  t.append(text.substr(0, kEditLimit - std::min(kEditLimit, t.size())));
}

void SimpleWindowSystem::editClear(HWND edit) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(edit);
  if (it != windows_.end()) it->second.text.clear();
}

std::u16string SimpleWindowSystem::consoleText() {
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto& [h, w] : windows_)
    if (w.kind == Kind::console) return w.text;
  return {};
}

HWND SimpleWindowSystem::createMenuBar(HWND owner, int resource, bool hidden) {
  Window w;
  w.kind = Kind::menuBar;
  w.visible = !hidden;
  w.menuResource = resource;
  // The bottom strip of the screen: {0, 294, 240, 320} on a 240 by 320 one. No parent is set, so
  // these are screen coordinates.
  w.rect = RECT{0, settings_.screenHeight - kBarHeight, settings_.screenWidth, settings_.screenHeight};
  return addWindow(w);
}

// Starts hidden and with an empty rectangle, so pen input cannot reach it before it has been
// placed and shown.
HWND SimpleWindowSystem::createListView(HWND parent, int32_t id) {
  Window w;
  w.kind = Kind::listView;
  w.id = id;
  w.parent = parent;
  return addWindow(w);
}

void SimpleWindowSystem::listViewClear(HWND lv) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(lv);
  if (it == windows_.end()) return;
  // `items` and `selected` run in parallel and must keep the same length, since routePen() checks
  // an index against one and uses it on both.
  it->second.items.clear();
  it->second.selected.clear();
}

int SimpleWindowSystem::listViewInsert(HWND lv, int index, std::u16string_view text) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(lv);
  if (it == windows_.end()) return -1;
  auto& items = it->second.items;
  // Out-of-range positions are moved to the nearest end: with 3 items, 99 appends at 3 and -1
  // inserts at 0. The position used is returned, or -1 for an unknown window.
  index = std::clamp(index, 0, int(items.size()));
  items.insert(items.begin() + index, std::u16string(text));
  it->second.selected.insert(it->second.selected.begin() + index, false);
  return index;
}

bool SimpleWindowSystem::listViewSelected(HWND lv, int index) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = windows_.find(lv);
  return it != windows_.end() && index >= 0 && index < int(it->second.selected.size()) && it->second.selected[index];
}

bool SimpleWindowSystem::raiseOtherWindow(std::u16string_view className, std::u16string_view title) {
  if (!registry_) return false;
  long id = registry_->find(className, title);
  return id != 0 && registry_->raise(id);
}

// The line on standard error is flushed at once so that a process reading it sees it without
// delay. 5 is SW_SHOW.
void SimpleWindowSystem::bringToFront() {
  std::fprintf(stderr, "foreground\n");
  std::fflush(stderr);
  showWindow(main_, 5);
}

void SimpleWindowSystem::startRuntime(std::u16string_view appletPath) {
  // On Linux this link names the running program, so the new process is the same executable
  // wherever it was started from.
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<std::string> args = commandLineFor(settings_, toUtf8(appletPath));
  args.insert(args.begin(), self);
  std::vector<char*> argv;
  // These pointers lead into the strings of `args`, so that vector must be complete before this
  // loop and stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  // The result is not reported, as on the device.
  posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ);
}

bool SimpleWindowSystem::deleteFile(std::u16string_view devicePath) {
  return files_ && files_->deleteFile(devicePath);
}

// The host:: is needed: inside the class the plain name finds this member, not the free function.
std::vector<std::u16string> SimpleWindowSystem::scanApplets() { return host::scanApplets(settings_.root); }

}  // namespace host
