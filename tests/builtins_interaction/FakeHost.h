// Test doubles for the console, dialog and event builtins: a host that records
// what the builtins ask of it, and a machine with a few memory cells.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "builtins/BuiltinTable.h"
#include "builtins/Call.h"
#include "builtins/Runtime.h"
#include "builtins/StandardBuiltins.h"
#include "builtins/interaction/HostServices.h"

namespace testing_host {

constexpr uint32_t kMainWindow = 0x100;

struct Box {
  std::u16string text, caption;
  uint32_t style;
};

// What the builtins send is kept in public fields for the test to read, while answers, input and
// otherTitle are set beforehand to steer what they get back. Nothing here takes real time: sleep
// only notes its milliseconds and setTimer starts no clock, so a test has to put timer events into
// queue itself.
class FakeHost : public interaction::HostServices {
 public:
  std::u16string console;
  bool visible = false;
  std::vector<uint16_t> commands;
  std::vector<Box> boxes;
  std::vector<int> answers;  // answers to the next boxes; IDOK when none left
  std::u16string input, lastPrompt, title, about, otherTitle, debug;
  bool closeAfter = false, cursor = false, outOfMemoryShown = false;
  std::map<uint32_t, uint32_t> timers;
  std::vector<uint32_t> sleeps;
  interaction::EventQueue queue;

  void consoleAppend(std::u16string_view t) override { console += t; }
  void consoleClear() override { console.clear(); }
  bool consoleVisible() override { return visible; }
  void sendCommand(uint16_t id) override {
    commands.push_back(id);
    // The console command is a toggle, so sending it twice leaves visible as it was. Other ids are
    // only recorded.
    if (id == interaction::kCmdConsole) visible = !visible;
  }
  void showMainWindow() override {}
  int messageBox(std::u16string_view t, std::u16string_view c, uint32_t style) override {
    boxes.push_back({std::u16string(t), std::u16string(c), style});
    // Answers are used up front to back, one for each box: with {2, 6}, three boxes return 2, 6
    // and then IDOK.
    if (answers.empty()) return interaction::IDOK;
    int a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  std::u16string inputLine(std::u16string_view prompt) override {
    lastPrompt = prompt;
    return input;
  }
  // An empty otherTitle means there is no other window, so even an empty t does not match it.
  bool raiseOtherWindow(std::u16string_view t) override { return !otherTitle.empty() && t == otherTitle; }
  void setTitle(std::u16string_view t) override { title = t; }
  void setAboutText(std::u16string_view t) override { about = t; }
  void closeAfterRun() override { closeAfter = true; }
  void debugOut(std::u16string_view t) override { debug += t; }
  interaction::EventQueue& events() override { return queue; }
  uint32_t mainWindow() override { return kMainWindow; }
  // The main window has id 1; window 0x200 + n is the control with id n.
  int32_t windowId(uint32_t w) override { return w == kMainWindow ? 1 : w >= 0x200 ? int32_t(w - 0x200) : 0; }
  // Setting an id again replaces its interval instead of adding a second timer.
  uint32_t setTimer(uint32_t id, uint32_t ms) override {
    timers[id] = ms;
    return id;
  }
  // Gives 1 only for an id that is set; killing it a second time gives 0.
  int32_t killTimer(uint32_t id) override { return timers.erase(id) ? 1 : 0; }
  void waitCursor(bool on) override { cursor = on; }
  void outOfMemory() override { outOfMemoryShown = true; }
  void sleep(uint32_t ms) override { sleeps.push_back(ms); }
};

// Memory cells 1 to 8; everything else names nothing.
class FakeMachine : public vm::MachineAccess {
 public:
  // Nine elements let addresses 1 to 8 index directly; load and store refuse address 0, so
  // cells[0] stays unused by them.
  vm::Value cells[9];
  bool stopped = false;

  bool load(uint32_t a, vm::Value& out) override {
    // On failure out keeps what the caller had in it.
    if (a < 1 || a > 8) return false;
    out = cells[a];
    return true;
  }
  bool store(uint32_t a, const vm::Value& v) override {
    if (a < 1 || a > 8) return false;
    cells[a] = v;
    return true;
  }
  // Address 0 is one that load and store refuse, so a builtin that allocates gets no usable cell
  // from this machine.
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
  }

  // The reference is to the shared result member, which the next call writes again, so copy the
  // value to compare two calls. It is not cleared in between: a builtin that sets nothing leaves
  // the previous value there.
  vm::Value& call(const char* name, std::vector<vm::Value> args = {}) {
    int slot = table.find(name);
    // An unknown name and a slot without a function both throw, so a misspelt builtin fails the
    // test instead of returning a stale result.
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
