// Test doubles for the console, dialog and event builtins: a host that records
// what the builtins ask of it, with a real main window that runs the families'
// host-thread handlers and records menu commands; modal hooks that record and answer
// message boxes and the input dialog; and a machine with a few memory cells.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/Call.h"
#include "builtins/Runtime.h"
#include "builtins/StandardBuiltins.h"
#include "builtins/interaction/HostServices.h"
#include "platform/ui/Modal.h"
#include "platform/ui/WindowSystem.h"

namespace testing_host {

constexpr int kMainWindowId = 1;


struct Box {
  std::u16string text, caption;
  uint32_t style;
};

class FakeHost : public interaction::HostServices, public platform::ui::ModalHooks {
 public:
  std::u16string console;
  bool visible = false;
  std::vector<uint16_t> commands;
  std::vector<Box> boxes;
  std::vector<int> answers;  // answers to the next boxes; IDOK when none left
  std::u16string input, lastPrompt, title, about, otherTitle, debug;
  bool closeAfter = false;
  std::vector<std::pair<uint32_t, uint32_t>> hostMessages;  // message, wParam
  const builtins::HostHandlers* handlers = nullptr;
  platform::HWND window = 0;
  std::vector<platform::HWND> subclassed;  // controls the host was asked to subclass
  std::vector<std::vector<platform::ui::MenuChoice>> menus;  // pop-up menus shown, answered from `answers`
  platform::RECT menuRect;                                   // where the last one showed

  FakeHost() {
    platform::ui::resetForTests();
    platform::ui::WNDCLASSW wc;
    wc.lpfnWndProc = &FakeHost::proc;
    wc.lpszClassName = u"FakeHostMain";
    platform::ui::RegisterClassW(&wc);
    window = platform::ui::CreateWindowExW(0, u"FakeHostMain", u"", 0, 0, 0, 240, 320, 0, 0, 0, 0);
    platform::ui::SetWindowLongW(window, platform::ui::GWL_ID, kMainWindowId);
    self() = this;
    platform::ui::setModalHooks(this);
  }
  ~FakeHost() override {
    platform::ui::setModalHooks(nullptr);
    self() = nullptr;
    platform::ui::resetForTests();
  }
  static FakeHost*& self() {
    static FakeHost* host = nullptr;
    return host;
  }
  static platform::LRESULT proc(platform::HWND w, platform::UINT msg, platform::WPARAM wp, platform::LPARAM lp) {
    FakeHost* h = self();
    if (h && msg == platform::ui::WM_COMMAND) {
      h->commands.push_back(uint16_t(wp));
      if (wp == builtins::IDM_CONSOLE) h->visible = !h->visible;
      return 0;
    }
    if (h && msg == builtins::HM_SUBCLASS_CONTROL) {
      h->subclassed.push_back(platform::HWND(wp));
      return 0;
    }
    platform::LRESULT result = 0;
    if (h && h->handlers && h->handlers->run(w, msg, wp, lp, &result)) {
      h->hostMessages.push_back({msg, uint32_t(wp)});
      return result;
    }
    return platform::ui::DefWindowProcW(w, msg, wp, lp);
  }

  // The modal hooks: boxes are answered from `answers`, the input dialog with `input`.
  platform::ui::ModalTicket opened(platform::ui::ModalRequest r) override {
    platform::ui::ModalTicket t;
    t.answer = platform::ui::ModalAnswer{};
    if (r.kind == platform::ui::ModalKind::popupMenu) {
      menus.push_back(r.items);
      platform::ui::GetWindowRect(r.window, &menuRect);
      t.answer->button = answers.empty() ? 0 : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
    } else if (r.kind == platform::ui::ModalKind::inputDialog) {
      lastPrompt = r.caption;
      t.answer->text = input;
    } else {
      boxes.push_back({r.text, r.caption, r.style});
      t.answer->button = answers.empty() ? 1 : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
    }
    return t;
  }
  void closed(int, const platform::ui::ModalAnswer&) override {}
  interaction::EventQueue queue;

  void consoleAppend(std::u16string_view t) override { console += t; }
  void consoleClear() override { console.clear(); }
  bool consoleVisible() override { return visible; }
  void consoleFlush() override {}
  bool raiseOtherWindow(std::u16string_view t) override { return !otherTitle.empty() && t == otherTitle; }
  void setTitle(std::u16string_view t) override { title = t; }
  void setAboutText(std::u16string_view t) override { about = t; }
  void closeAfterRun() override { closeAfter = true; }
  void debugOut(std::u16string_view t) override { debug += t; }
  interaction::EventQueue& events() override { return queue; }
  uint32_t mainWindow() override { return window; }
};

// Memory cells 1 to 8; everything else names nothing.
class FakeMachine : public vm::MachineAccess {
 public:
  vm::Value cells[9];
  bool stopped = false;

  bool load(uint32_t a, vm::Value& out) override {
    if (a < 1 || a > 8) return false;
    out = cells[a];
    return true;
  }
  bool store(uint32_t a, const vm::Value& v) override {
    if (a < 1 || a > 8) return false;
    cells[a] = v;
    return true;
  }
  uint32_t allocate(uint32_t) override { return 0; }
  bool free(uint32_t) override { return false; }
  void requestStop() override { stopped = true; }
  void setExitFunction(int32_t) override {}
};

// Calls builtins by name with the standard table, the fake host and machine.
class Harness {
 public:
  FakeHost host;
  FakeMachine machine;
  builtins::Runtime runtime;
  builtins::BuiltinTable table;
  vm::Value result;

  Harness() {
    builtins::addStandardBuiltins(table);
    runtime.host = &host;
    host.handlers = &table.hostHandlers();
  }

  // The main window for id 1, else a control of it with the id, made on first use.
  platform::HWND window(int id) {
    if (id == kMainWindowId) return host.window;
    if (platform::HWND w = platform::ui::GetDlgItem(host.window, id)) return w;
    return platform::ui::CreateWindowExW(0, u"FakeHostMain", u"", platform::ui::WS_CHILD, 0, 0, 10, 10, host.window,
                                         platform::HMENU(id), 0, 0);
  }

  vm::Value& call(const char* name, std::vector<vm::Value> args = {}) {
    int slot = table.find(name);
    if (slot < 0 || !table.slot(unsigned(slot))->fn) throw std::runtime_error(name);
    builtins::Call c(args.data(), uint32_t(args.size()), result, machine, runtime);
    table.slot(unsigned(slot))->fn(c);
    return result;
  }
  int32_t callInt(const char* name, std::vector<vm::Value> args = {}) { return call(name, std::move(args)).asInt(); }
};

inline vm::Value I(int32_t v) { return vm::Value::ofInt(v); }
inline vm::Value S(std::u16string_view s) { return vm::Value::ofString(s); }

}  // namespace testing_host
