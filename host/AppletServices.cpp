/*
 * Carries out what the builtins ask of the host by passing it to the app, the applet runner or the
 * instance registry. Calls that clear the console, ask whether it is visible or write debug output
 * flush the console first, so that they come after the text appended before them.
 */
#include "host/AppletServices.h"

#include <cstdio>

#include "host/InstanceRegistry.h"
#include "platform/text/Utf8.h"
#include "platform/ui/EditConstants.h"
#include "platform/ui/WindowSystem.h"

namespace host {

namespace ui = platform::ui;

void AppletServices::consoleAppend(std::u16string_view text) { app_.consoleAppend(text); }

void AppletServices::consoleClear() {
  app_.consoleFlush();
  // The handle is tested as well as its presence, since a window can be gone while its handle is
  // still stored. A null text empties the console.
  if (HWND console = app_.console(); console && ui::IsWindow(console)) ui::SendMessageW(console, ui::WM_SETTEXT, 0, 0);
}

bool AppletServices::consoleVisible() {
  app_.consoleFlush();
  HWND console = app_.console();
  return console && ui::IsWindowVisible(console) == 1;
}

bool AppletServices::raiseOtherWindow(std::u16string_view title) {
  // This runtime's own window never counts as another one. Found or claimed in one
  // step: of applets claiming one title at once, one keeps it.
  InstanceRegistry* registry = app_.registry();
  // Without a registry no other instance can be found, so the answer is false.
  if (!registry) return false;
  long id = registry->claimTitle(kMainClass, std::u16string(title));
  // True only when another instance holds the title and could be raised; an id of 0 leaves nothing
  // to raise.
  return id != 0 && registry->raise(id);
}

void AppletServices::setTitle(std::u16string_view title) {
  app_.setTitle(title);
}

void AppletServices::setAboutText(std::u16string_view text) { app_.setAboutText(text); }

void AppletServices::closeAfterRun() { runner_.setCloseAfterRun(); }

void AppletServices::debugOut(std::u16string_view text) {
  app_.consoleFlush();
  // Line ends at the end of the text are dropped, as the print adds its own: "a\r\n" comes out as
  // one line, "debugout: a".
  std::string line = platform::text::utf16ToUtf8(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::fprintf(stderr, "debugout: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace host
