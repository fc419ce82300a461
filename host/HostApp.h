// The host's single application object: the main window's procedure (the whole
// message map of both modes, the host messages and the close protocol), the console,
// the menu bar, control subclassing and the launcher, all on the device's window
// system and shell. Everything here runs on the host thread.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "builtins/HostMessages.h"
#include "builtins/interaction/EventQueue.h"
#include "host/AppletScan.h"
#include "host/AppletThread.h"
#include "host/ConsoleEcho.h"
#include "host/ConsoleFeed.h"
#include "host/HostMessages.h"
#include "host/Startup.h"
#include "platform/DeviceTypes.h"

namespace platform::fs {
class FileSystem;
}

namespace host {

using platform::HMENU;
using platform::HWND;
using platform::LONG;
using platform::LPARAM;
using platform::LRESULT;
using platform::RECT;
using platform::UINT;
using platform::WPARAM;

class BackingBitmap;
class InstanceRegistry;

class HostApp {
 public:
  HostApp(const StartupChoice& choice, int screenWidth, int screenHeight);

  // What the program gives the host: the device file system (the launcher lists and
  // erases applets on it), the instance registry (the title is published there), and
  // in applet mode the backing bitmap the window repaints from.
  void setFileSystem(platform::fs::FileSystem* files) { files_ = files; }
  void setRegistry(InstanceRegistry* registry) { registry_ = registry; }
  InstanceRegistry* registry() const { return registry_; }
  void setBacking(BackingBitmap* backing) { backing_ = backing; }
  // Starts another runtime process on an applet of the launcher's list.
  std::function<void(std::u16string_view devicePath)> startApplet;
  // Deletes the temporary files of the applet's embedded resources.
  std::function<void()> onCleanup;
  // After the console command has shown or hidden the console.
  std::function<void(bool visible)> onConsoleToggled;

  // The main window procedure.
  LRESULT windowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
  // Key, character and pointer input of a subclassed control: handled as input of
  // the main window with the control as the window, before the control's own
  // procedure runs.
  void forwardControlInput(HWND control, UINT msg, WPARAM wp, LPARAM lp);
  // Right after a control of the applet was made: controls of the six standard
  // classes (the name in any case) forward their input; others produce no events.
  void subclassControl(HWND control, std::u16string className);

  // Start-up and shut-down.
  void setApplet(WorkerThread* thread, AppletRunner* runner) {
    appletThread_ = thread;
    runner_ = runner;
  }
  void cleanup();
  // Closing without the close protocol (vcshellv2): the run is stopped, its thread
  // waited for at most `ms` (a thread that does not end is left to the end of the
  // process), then the clean-up and the quit. -1: the close protocol.
  void setShutWait(int ms) { shutWaitMs_ = ms; }
  void applyFullScreen();
  // Fill the main window's screen area (and the backing bitmap) with white.
  void clearScreen();

  // Console (window id 2).
  bool createConsole();
  // Where the console goes (before it is made); by default consoleRectFor's place.
  void setConsoleRect(const RECT& r) { consoleRect_ = r; }
  // The console's window id (vcshellv2's is 0); before createConsole.
  void setConsoleId(int32_t id) { consoleId_ = id; }
  void setConsoleVisible(bool visible);
  void toggleConsole();
  // Where console text is echoed (standard output); none by default.
  void setConsoleEcho(ConsoleEcho* echo) { consoleEcho_ = echo; }
  // Applet thread: text for the console, gathered and moved into it by the host
  // thread, so that a burst of writes costs the console one append.
  void consoleAppend(std::u16string_view text);
  // Applet thread, before anything that depends on the console's text or on the
  // order of output: returns once all text appended so far is in the console and
  // written out.
  void consoleFlush();
  // Host thread: moves the gathered text into the console.
  void deliverConsoleText();

  // Menu bar.
  void createMenuBar();
  void recreateMenuBar(bool visible);

  // Launcher.
  void launcherStart();
  void fitListView();
  void refresh();
  void runSelected();
  void eraseMenu();

  // The host messages of the builtin families, which the main window runs.
  void setHostHandlers(const builtins::HostHandlers* handlers) { hostHandlers_ = handlers; }
  // The launcher menu's Remove and Refresh commands (vcshellv2 has ids of its own).
  struct LauncherCommands {
    uint16_t remove = IDM_ERASE, refresh = IDM_REFRESH;
  };
  void setLauncherCommands(LauncherCommands c) { launcherCommands_ = c; }

  interaction::EventQueue& events() { return events_; }
  HWND mainWindow() const { return mainWindow_; }
  HWND console() const { return console_; }
  HWND menuBar() const { return menuBar_; }
  bool launcherMode() const { return choice_.launcherMode; }
  const StartupChoice& choice() const { return choice_; }
  // Title and about text are set by builtins on the applet thread and read here.
  std::u16string title() const;
  void setTitle(std::u16string_view t);
  std::u16string aboutText() const;
  void setAboutText(std::u16string_view t);
  const std::vector<std::u16string>& applets() const { return applets_; }

 private:
  void queue(HWND w, UINT msg, WPARAM wp, LPARAM lp);
  void close();
  LRESULT command(WPARAM wp, LPARAM lp);
  LRESULT hostMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
  void paint(HWND w);
  HWND makeMenuBar(bool hidden);

  StartupChoice choice_;
  platform::fs::FileSystem* files_ = nullptr;
  InstanceRegistry* registry_ = nullptr;
  BackingBitmap* backing_ = nullptr;
  interaction::EventQueue events_;
  WorkerThread* appletThread_ = nullptr;
  int shutWaitMs_ = -1;
  AppletRunner* runner_ = nullptr;
  const builtins::HostHandlers* hostHandlers_ = nullptr;
  LauncherCommands launcherCommands_;

  mutable std::mutex textMutex_;
  std::u16string title_ = kInitialTitle;
  std::u16string aboutText_;
  HWND mainWindow_ = 0;
  HWND console_ = 0;
  HWND menuBar_ = 0;
  HWND listView_ = 0;
  bool consoleVisible_ = false;
  ConsoleFeed consoleFeed_;
  ConsoleEcho* consoleEcho_ = nullptr;
  RECT consoleRect_;
  int32_t consoleId_ = kConsoleId;
  std::vector<std::u16string> applets_;
  // Per standard control class: the forwarding procedure and the procedure it
  // replaced last.
  LONG forwarders_[6] = {};
  LONG kept_[6] = {};
};

// Placement of the console for a screen size.
RECT consoleRectFor(int screenWidth, int screenHeight);
// The console's EDIT child, hidden, and an append at its end.
HWND createConsoleEdit(HWND parent, const RECT& r, int32_t id);
void appendAtEnd(HWND edit, std::u16string_view text);

}  // namespace host
