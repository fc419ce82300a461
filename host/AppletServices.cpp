#include "host/AppletServices.h"

#include <cstdio>

#include "platform/text/Utf8.h"

namespace host {

void AppletServices::consoleAppend(std::u16string_view text) { app_.consoleAppend(text); }

void AppletServices::consoleClear() {
  app_.consoleFlush();
  if (HWND console = app_.console(); console && ws_.isWindow(console)) ws_.editClear(console);
}

bool AppletServices::consoleVisible() {
  app_.consoleFlush();
  HWND console = app_.console();
  return console && ws_.isWindowVisible(console);
}

bool AppletServices::raiseOtherWindow(std::u16string_view title) {
  // This runtime's own window never counts as another one.
  return ws_.raiseOtherWindow(u"VELMARC_MAIN", title);
}

void AppletServices::setTitle(std::u16string_view title) {
  app_.setTitle(title);
}

void AppletServices::setAboutText(std::u16string_view text) { app_.setAboutText(text); }

void AppletServices::closeAfterRun() { runner_.setCloseAfterRun(); }

void AppletServices::debugOut(std::u16string_view text) {
  app_.consoleFlush();
  std::string line = platform::text::utf16ToUtf8(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::fprintf(stderr, "debugout: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace host
