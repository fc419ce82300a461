#include "builtins/interaction/ConsoleBuiltins.h"

#include "builtins/Runtime.h"
#include "builtins/interaction/HostServices.h"

namespace interaction {
namespace {

using builtins::Call;

// Message box styles.
constexpr uint32_t MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4;
constexpr uint32_t MB_ICONHAND = 0x10, MB_ICONEXCLAMATION = 0x30, MB_ICONASTERISK = 0x40;

HostServices* host(Call& c) { return c.runtime().host; }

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
  if (auto* h = host(c)) {
    h->showMainWindow();
    h->messageBox(c.argString(0), u"ALERT", MB_ICONEXCLAMATION | MB_OK);
  }
}

void confirmbox(Call& c) {
  auto* h = host(c);
  int answer = 0;
  if (h) {
    h->showMainWindow();
    answer = h->messageBox(c.argString(0), u"CONFIRM", MB_OKCANCEL);
  }
  c.resultInt(answer == IDOK ? 1 : 0);
}

void messagebox(Call& c) {
  uint32_t style = 0;
  switch (c.argInt(2)) {
    case 1: case 2: style = MB_ICONASTERISK; break;
    case 3: style = MB_ICONHAND; break;
  }
  switch (c.argInt(3)) {
    case 1: style |= MB_OKCANCEL; break;
    case 2: style |= MB_YESNO; break;
    case 3: style |= MB_YESNOCANCEL; break;
  }
  int answer = 0;
  if (auto* h = host(c)) {
    h->showMainWindow();
    answer = h->messageBox(c.argString(0), c.argString(1), style);
  }
  c.resultInt(answer == IDCANCEL ? -1 : (answer == IDOK || answer == IDYES) ? 1 : 0);
}

void inputline(Call& c) {
  auto* h = host(c);
  c.resultString(h ? h->inputLine(c.argString(0)) : std::u16string());
}

void endApplet(Call& c) {
  c.machine().requestStop();
  if (auto* h = host(c)) h->closeAfterRun();
}

void claimtitle(Call& c) {
  auto* h = host(c);
  if (!h) return;
  // The device's title buffer holds 255 characters and a terminator.
  std::u16string_view title = c.argString(0).substr(0, 255);
  if (h->raiseOtherWindow(title)) {
    endApplet(c);
    return;
  }
  h->setTitle(title);
}

void setabouttext(Call& c) {
  if (auto* h = host(c)) h->setAboutText(c.argString(0));
}

void conshow(Call& c) {
  if (auto* h = host(c); h && !h->consoleVisible()) h->sendCommand(kCmdConsole);
}

void conhide(Call& c) {
  if (auto* h = host(c); h && h->consoleVisible()) h->sendCommand(kCmdConsole);
}

void showabout(Call& c) {
  if (auto* h = host(c)) h->sendCommand(kCmdAbout);
}

void appexit(Call& c) { endApplet(c); }

void debugout(Call& c) {
  if (auto* h = host(c)) h->debugOut(c.argString(0));
}

}  // namespace

void addConsoleBuiltins(builtins::BuiltinTable& table) {
  using builtins::Slot;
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
