// Automation for one runtime process: the modal hooks, the device, and the script
// run on a thread of its own. The host (or a demo) makes one on its host thread at
// start-up and keeps it until the message loop has ended.
//
// Headless, a box that no script answers gets its default answer, and once the
// script is exhausted and the applet has ended (or none runs) the main window is
// closed as a user would. With a window, such boxes wait for the person.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/automation/Activity.h"
#include "platform/automation/Driver.h"
#include "platform/automation/ModalAnswers.h"
#include "platform/automation/UiDevice.h"

namespace platform::automation {

struct SessionOptions {
  std::string scriptPath;  // empty: no script; "-": standard input
  bool headless = false;
  UiDevice::MenuPicker menus;  // how `menu PATH` picks a menu bar item
};

class Session {
 public:
  // On the host thread; installs the modal hooks of the process.
  explicit Session(SessionOptions options, Activity& activity = automation::activity());
  // Stops the script thread and removes the hooks.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Before start: whether the run turned out headless after all (a window that
  // could not be opened), so that it answers its boxes and ends as a headless run.
  void setHeadless(bool headless) {
    options_.headless = headless;
    answers_.setInteractive(!headless);
  }
  // The window that `close` and the headless end close.
  void setMainWindow(HWND hwnd) { device_.setMainWindow(hwnd); }
  // Reads the script and starts its thread; false (with a line on standard error)
  // when the script cannot be read.
  bool start();
  // Before start: a script with a line that is no command is then not run; `refuse`
  // gets its first such line ("script:LINE: what") instead, on the script's thread.
  void refuseBadScripts(std::function<void(const std::string&)> refuse) { badScript_ = std::move(refuse); }

  Driver& driver() { return driver_; }
  // Headless: the script ended while the applet waited for input that nothing else
  // could give, and the run was closed for it.
  bool appletWaitedInVain() const { return driver_.waitedInVain(); }
  ModalAnswers& answers() { return answers_; }

  // A script file; nullopt when it cannot be read.
  static std::optional<std::string> readScript(const std::string& path);

 private:
  SessionOptions options_;
  Activity& activity_;
  ModalAnswers answers_;
  UiDevice device_;
  Driver driver_;
  std::function<void(const std::string&)> badScript_;
  std::thread thread_;
};

}  // namespace platform::automation
