// What builtins ask of the host about what the host owns: the console, the title and
// about text, the event queue, the main window and the applet thread. For the device
// itself (windows, message boxes, dialogs) builtins call platform/ directly. The host
// implements it; tests implement it with fakes. Every call is made on the applet
// thread; the host answers on its own thread where the work needs it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "builtins/interaction/EventQueue.h"

namespace interaction {

class HostServices {
 public:
  virtual ~HostServices() = default;

  // Console edit: append at the caret (EM_SETSEL -1,-1 then EM_REPLACESEL), empty
  // it (WM_SETTEXT with no text), and whether it is visible. Appended text may reach
  // the console and standard output a little later, always in order; emptying it,
  // asking whether it is visible and the host's own output come after all text
  // appended before them. consoleFlush returns once the text appended so far is in
  // the console and written out (before a box, so that its line follows the text).
  virtual void consoleAppend(std::u16string_view text) = 0;
  virtual void consoleClear() = 0;
  virtual bool consoleVisible() = 0;
  virtual void consoleFlush() = 0;

  // Another runtime main window with this title: bring it forward and give true.
  virtual bool raiseOtherWindow(std::u16string_view title) = 0;
  virtual void setTitle(std::u16string_view title) = 0;
  virtual void setAboutText(std::u16string_view text) = 0;
  // Make the applet thread close the main window when the run has ended.
  virtual void closeAfterRun() = 0;
  virtual void debugOut(std::u16string_view text) = 0;

  virtual EventQueue& events() = 0;
  virtual uint32_t mainWindow() = 0;
};

}  // namespace interaction
