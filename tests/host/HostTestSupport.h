// The host on the device's own window system and shell over a headless screen, on
// the test's thread, which plays the host thread. Windows under watch record the
// messages they receive before their own procedure runs, and modal boxes and pop-up
// menus are recorded and answered from a list, so that a test compares what the
// host did with a table of the expected sequence.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/DisplayPump.h"
#include "platform/display/WindowSystemBridge.h"
#include "platform/gdi/Screen.h"
#include "platform/shell/ShellApi.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowSystem.h"

namespace hosttest {

namespace ui = platform::ui;
using platform::HWND;
using platform::LPARAM;
using platform::LRESULT;
using platform::UINT;
using platform::WPARAM;

// One message as a table states it: window, message and wParam.
struct Msg {
  HWND window;
  UINT message;
  WPARAM wParam = 0;
  bool operator==(const Msg&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Msg& m) {
  return out << "{0x" << std::hex << m.window << ", 0x" << m.message << ", " << std::dec << m.wParam << "}";
}

class MessageLog {
 public:
  // Returning true answers the message with *result instead of the window's own
  // procedure.
  using Hook = std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT* result)>;
  Hook hook;

  MessageLog() {
    proc_ = ui::registerWindowProc([this](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      log_.push_back({w, msg, wp});
      LRESULT result = 0;
      if (hook && hook(w, msg, wp, lp, &result)) return result;
      return ui::CallWindowProcW(kept_[w], w, msg, wp, lp);
    });
  }
  // Records the window's messages from now on.
  void watch(HWND w) {
    if (w && !kept_.count(w)) kept_[w] = ui::SetWindowLongW(w, ui::GWL_WNDPROC, proc_);
  }
  // The recorded messages among `wanted`, in order; the record starts afresh.
  std::vector<Msg> take(const std::set<UINT>& wanted) {
    std::vector<Msg> out;
    for (const Msg& m : log_)
      if (wanted.count(m.message)) out.push_back(m);
    log_.clear();
    return out;
  }
  void clear() { log_.clear(); }

 private:
  std::vector<Msg> log_;
  std::map<HWND, platform::LONG> kept_;
  platform::LONG proc_;
};

// Message boxes and pop-up menus as lines ("box "CAPTION" TEXT STYLE", "popup at
// X,Y"), answered at once from `answers` (button ids, chosen commands); with none
// left a box takes its first button and a menu nothing.
class ModalLog : public ui::ModalHooks {
 public:
  std::vector<std::string> log;
  std::vector<int> answers;
  std::vector<std::vector<ui::MenuChoice>> popups;

  ui::ModalTicket opened(ui::ModalRequest request) override {
    auto u8 = [](std::u16string_view s) { return platform::text::utf16ToUtf8(s); };
    const bool box = request.kind == ui::ModalKind::messageBox;
    if (box) {
      log.push_back("box \"" + u8(request.caption) + "\" " + u8(request.text) + " " + std::to_string(request.style));
    } else {
      platform::RECT r{};
      ui::GetWindowRect(request.window, &r);
      log.push_back("popup at " + std::to_string(r.left) + "," + std::to_string(r.top));
      popups.push_back(request.items);
    }
    ui::ModalTicket ticket;
    ticket.answer = ui::ModalAnswer{};
    if (!answers.empty()) {
      ticket.answer->button = answers.front();
      answers.erase(answers.begin());
    } else {
      ticket.answer->button = box ? ui::IDOK : 0;
    }
    return ticket;
  }
  void closed(int, const ui::ModalAnswer&) override {}
};

// The device screen, the window system joined to it, the shell and the modal log,
// for the life of the object.
class HostScreen {
 public:
  HostScreen() {
    ui::resetForTests();
    platform::gdi::configureScreen({240, 320, 16});
    platform::display::DisplayOptions options;
    options.headless = true;
    display_ = platform::display::createDisplay(options);
    pump_ = std::make_unique<platform::display::DisplayPump>(*display_);
    platform::display::connectWindowSystem();
    platform::shell::startShell();
    ui::setModalHooks(&modal);
  }
  ~HostScreen() {
    ui::setModalHooks(nullptr);
    platform::shell::stopShell();
    platform::display::disconnectWindowSystem();
    pump_.reset();
    ui::resetForTests();
  }
  HostScreen(const HostScreen&) = delete;
  HostScreen& operator=(const HostScreen&) = delete;

  // Takes the posted messages `msg` of a window out of the queue; their wParams.
  static std::vector<WPARAM> takePosted(HWND w, UINT msg) {
    std::vector<WPARAM> out;
    ui::MSG m;
    while (ui::PeekMessageW(&m, w, msg, msg, ui::PM_REMOVE)) out.push_back(m.wParam);
    return out;
  }
  // Whether the quit message was posted, taken out of the queue; its code.
  static std::vector<int> takeQuit() {
    ui::MSG m;
    if (ui::PeekMessageW(&m, 0, ui::WM_QUIT, ui::WM_QUIT, ui::PM_REMOVE) && m.message == ui::WM_QUIT)
      return {int(m.wParam)};
    return {};
  }

  ModalLog modal;
  MessageLog log;

 private:
  std::unique_ptr<platform::display::Display> display_;
  std::unique_ptr<platform::display::DisplayPump> pump_;
};

}  // namespace hosttest
