/*
 * Carries out the applet's console output, message boxes, input line, title, about text and exit
 * by way of the runtime's HostServices. Each builtin fetches the host first; without one nothing
 * is shown, and those with a result give 0 or an empty string. Boxes and the input dialog flush
 * the console before they open and are owned by the main window. Showing or hiding the console and
 * showing the about box go through menu commands sent to that window, so the host's own command
 * handling does the work.
 */
#include "builtins/interaction/ConsoleBuiltins.h"

#include "builtins/HostMessages.h"
#include "builtins/Runtime.h"
#include "builtins/interaction/Dialect.h"
#include "builtins/interaction/HostServices.h"
#include "builtins/interaction/MessageBoxKinds.h"
#include "platform/ui/ControlConstants.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/controls/InputDialog.h"
#include "platform/ui/controls/MessageBox.h"

namespace interaction {
namespace {

using builtins::Call;
namespace ui = platform::ui;
using ui::IDOK;
using ui::MB_ICONEXCLAMATION;
using ui::MB_OK;
using ui::MB_OKCANCEL;

// May be null, so every caller tests it before use.
HostServices* host(Call& c) { return c.runtime().host; }

// Shows the main window, then a message box owned by it; the button chosen.
int showBox(HostServices& h, std::u16string_view text, std::u16string_view caption, uint32_t style) {
  h.consoleFlush();
  ui::ShowWindow(h.mainWindow(), ui::SW_SHOW);
  // The views are copied because MessageBoxW takes zero-terminated strings.
  std::u16string t(text), cap(caption);
  return ui::controls::MessageBoxW(h.mainWindow(), t.c_str(), cap.c_str(), style);
}

// The menu command to the main window; returns once the host has handled it.
void sendCommand(HostServices& h, uint16_t id) { ui::SendMessageW(h.mainWindow(), ui::WM_COMMAND, id, 0); }

void conwrite(Call& c) {
  if (auto* h = host(c)) h->consoleAppend(c.argString(0));
}

void conwriteln(Call& c) {
  if (auto* h = host(c)) {
    h->consoleAppend(c.argString(0));
    h->consoleAppend(u"\r\n");
  }
}

void conclear(Call& c) {
  if (auto* h = host(c)) h->consoleClear();
}

void alertbox(Call& c) {
  if (auto* h = host(c)) showBox(*h, c.argString(0), u"ALERT", MB_ICONEXCLAMATION | MB_OK);
}

void confirmbox(Call& c) {
  auto* h = host(c);
  int answer = h ? showBox(*h, c.argString(0), u"CONFIRM", MB_OKCANCEL) : 0;
  c.resultInt(answer == IDOK ? 1 : 0);
}

// Arguments 2 and 3 choose the icon and the buttons, whose style bits are combined. The button
// pressed is translated through kMessageBoxAnswers; an answer with no row there gives 0.
void messagebox(Call& c) {
  const uint32_t style = messageBoxStyle(kMessageBoxIcons, c.argInt(2)) | messageBoxStyle(kMessageBoxButtons, c.argInt(3));
  auto* h = host(c);
  int answer = h ? showBox(*h, c.argString(0), c.argString(1), style) : 0;
  int32_t result = 0;
  for (const MessageBoxAnswer& a : kMessageBoxAnswers)
    if (a.answer == answer) result = a.result;
  c.resultInt(result);
}

void inputline(Call& c) {
  auto* h = host(c);
  if (h) h->consoleFlush();
  c.resultString(h ? ui::controls::InputDialog(h->mainWindow(), c.argString(0), inputDialogPlacement(),
                                               c.runtime().state<Dialect>().inputEditId)
                   : std::u16string());
}

// Asks the machine to stop even when there is no host; the window is closed through the host, if
// there is one.
void endApplet(Call& c) {
  c.machine().requestStop();
  if (auto* h = host(c)) h->closeAfterRun();
}

void claimtitle(Call& c) {
  auto* h = host(c);
  if (!h) return;
  // The device's title buffer holds 255 characters and a terminator.
  std::u16string_view title = c.argString(0).substr(0, 255);
  // The title is looked up in the same shortened form in which it would be set. When another
  // window is raised, this applet ends and never takes the title.
  if (h->raiseOtherWindow(title)) {
    endApplet(c);
    return;
  }
  h->setTitle(title);
}

void setabouttext(Call& c) {
  if (auto* h = host(c)) h->setAboutText(c.argString(0));
}

// conshow and conhide send the same command, so the test of consoleVisible decides its effect:
// without it, conshow on a visible console would send the command that conhide uses to hide it.
void conshow(Call& c) {
  if (auto* h = host(c); h && !h->consoleVisible()) sendCommand(*h, builtins::IDM_CONSOLE);
}

void conhide(Call& c) {
  if (auto* h = host(c); h && h->consoleVisible()) sendCommand(*h, builtins::IDM_CONSOLE);
}

void showabout(Call& c) {
  if (auto* h = host(c)) sendCommand(*h, builtins::IDM_ABOUT);
}

void appexit(Call& c) { endApplet(c); }

void debugout(Call& c) {
  if (auto* h = host(c)) h->debugOut(c.argString(0));
}

}  // namespace

// Places the dialog across the full screen width, near the top, cutting fractions at each step. On
// a screen 320 high, a = 268 and b = 201; the top is 67 / 2 = 33, then 33 / 2 = 16, and the height
// is 0.3 * 201 = 60.
platform::RECT inputDialogPlacement() {
  int a = ui::GetSystemMetrics(ui::SM_CYSCREEN) - 52;
  int b = int(0.75 * a);
  platform::RECT r;
  r.left = 0;
  r.top = int((a - b) / 2) / 2;
  r.right = ui::GetSystemMetrics(ui::SM_CXSCREEN);  // width
  r.bottom = int(0.3 * b);                         // height
  return r;
}

void addConsoleBuiltins(builtins::BuiltinTable& table) {
  using builtins::Slot;
  // conshowalt and conhidealt are second slots for the same functions as conshow and conhide, so a
  // change to either function affects both of its slots.
  static constexpr struct {
    builtins::Slot slot;
    builtins::BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::conwrite, conwrite},       {Slot::conwriteln, conwriteln},   {Slot::alertbox, alertbox},
      {Slot::conclear, conclear},       {Slot::inputline, inputline},     {Slot::claimtitle, claimtitle},
      {Slot::messagebox, messagebox},   {Slot::confirmbox, confirmbox},   {Slot::setabouttext, setabouttext},
      {Slot::conshow, conshow},         {Slot::conshowalt, conshow},      {Slot::conhide, conhide},
      {Slot::conhidealt, conhide},      {Slot::showabout, showabout},     {Slot::appexit, appexit},
      {Slot::debugout, debugout},
  };
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
}

}  // namespace interaction
