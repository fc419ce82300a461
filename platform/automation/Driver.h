// Carries out automation: script commands in order, and the same actions for C++
// tests that drive the runtime in-process. Runs on a thread of its own (never the
// host thread, whose messages must keep flowing while the driver waits).
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "platform/automation/Activity.h"
#include "platform/automation/Device.h"
#include "platform/automation/ModalAnswers.h"
#include "platform/automation/Script.h"

namespace platform::automation {

class Driver {
 public:
  static constexpr int kIdleTimeoutMs = 10000;

  using LineWriter = std::function<void(const std::string& line)>;
  // `errors` receives problems with the script, "script:LINE: what" (default: a line
  // on stderr after the program's name). The script goes on after each.
  Driver(Device& device, ModalAnswers& answers, Activity& activity, LineWriter errors = {});

  // Runs the script to its end (or until stop), reporting its bad lines first; then
  // boxes held open for answers that never came get their defaults.
  void run(const Script& script);
  // Tells the modal hooks which answers the script has, so that a box opening
  // before `run` reaches its answer waits for it (run does this too).
  void expectAnswers(const Script& script);
  void execute(const Command& command);
  // Ends `run` soon (a wait or an idle in progress too), and `closeWhenEnded`.
  void stop() { stopped_ = true; }
  bool stopped() const { return stopped_; }

  // A headless run's end: once the applet has ended (or none runs), close the main
  // window as a user would. An applet blocked in a wait that nothing but a script
  // could end is closed too, as a user would tap Exit (again, while it stays
  // blocked); `waitedInVain` then tells, unless the program had been asked to end
  // before (the script closed it, and this close completes that). Waits at most `ms` (-1: without limit);
  // false on timeout.
  bool closeWhenEnded(int ms = -1);
  bool waitedInVain() const { return waitedInVain_; }

  // In-process actions, as the script commands of the same names.
  void tap(int x, int y);
  void pen(PenAction action, int x, int y);
  void key(const KeyStroke& key);
  void type(std::u16string_view text);
  void answer(int button) { answers_.provide(AnswerKind::button, {button, {}, false}); }
  void input(std::u16string_view text) { answers_.provide(AnswerKind::input, {0, std::u16string(text), false}); }
  void file(std::optional<std::u16string> path);
  // A pop-up menu item if a pop-up menu is open, else a menu bar item; a path that
  // matches neither is kept for the next pop-up menu.
  // False when neither has the item (a path of one name is then kept).
  bool menu(const std::vector<std::u16string>& path);
  bool idle(int ms = kIdleTimeoutMs);
  bool screenshot(const std::string& hostPath) { return device_.screenshot(hostPath); }
  // After the input given so far has been handled.
  void close();

  Device& device() { return device_; }
  ModalAnswers& answers() { return answers_; }

 private:
  void report(int line, const std::string& message) const;
  void pause(int ms);
  // After the host has handled everything given so far: the applet waits for input
  // that only a script could give.
  bool waitsInVain();

  Device& device_;
  ModalAnswers& answers_;
  Activity& activity_;
  LineWriter errors_;
  std::atomic<bool> stopped_{false};
  std::atomic<bool> waitedInVain_{false};
};

}  // namespace platform::automation
