// What the console, dialog and event builtins ask of the host. The host implements
// it on the windows it owns; tests implement it with fakes. Every call is made on
// the applet thread; the host answers on its own thread where the work needs it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "builtins/interaction/EventQueue.h"

namespace interaction {

// Menu commands of the main window that builtins send.
inline constexpr uint16_t kCmdExit = 40001;
inline constexpr uint16_t kCmdAbout = 40002;
inline constexpr uint16_t kCmdConsole = 40003;

// Message box answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

class HostServices {
 public:
  virtual ~HostServices() = default;

  // Console edit: append at the caret (EM_SETSEL -1,-1 then EM_REPLACESEL), empty
  // it (WM_SETTEXT with no text), and whether it is visible.
  virtual void consoleAppend(std::u16string_view text) = 0;
  virtual void consoleClear() = 0;
  virtual bool consoleVisible() = 0;
  // WM_COMMAND with the id sent to the main window; returns once it is handled.
  virtual void sendCommand(uint16_t id) = 0;

  virtual void showMainWindow() = 0;
  // Modal message box owned by the main window; the button id chosen.
  virtual int messageBox(std::u16string_view text, std::u16string_view caption, uint32_t style) = 0;
  // Modal input dialog with the prompt as its caption; the text typed.
  virtual std::u16string inputLine(std::u16string_view prompt) = 0;

  // Another runtime main window with this title: bring it forward and give true.
  virtual bool raiseOtherWindow(std::u16string_view title) = 0;
  virtual void setTitle(std::u16string_view title) = 0;
  virtual void setAboutText(std::u16string_view text) = 0;
  // Make the applet thread close the main window when the run has ended.
  virtual void closeAfterRun() = 0;
  virtual void debugOut(std::u16string_view text) = 0;

  virtual EventQueue& events() = 0;
  virtual uint32_t mainWindow() = 0;
  // GWL_ID of a window, 0 for none.
  virtual int32_t windowId(uint32_t window) = 0;
  virtual uint32_t setTimer(uint32_t id, uint32_t milliseconds) = 0;
  virtual int32_t killTimer(uint32_t id) = 0;
  virtual void waitCursor(bool on) = 0;
  // The system is short of memory: notice to the user, quit message on this thread.
  virtual void outOfMemory() = 0;
  virtual void sleep(uint32_t milliseconds) = 0;
};

}  // namespace interaction
