#include "host/AppletServices.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "host/HostMessages.h"
#include "platform/text/Utf8.h"

namespace host {
void AppletServices::consoleAppend(std::u16string_view text) {
  if (HWND console = app_.console(); console && ws_.isWindow(console)) ws_.editAppend(console, text);
  if (consoleEcho) consoleEcho(text);
}

void AppletServices::consoleClear() {
  if (HWND console = app_.console(); console && ws_.isWindow(console)) ws_.editClear(console);
}

bool AppletServices::consoleVisible() {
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
  std::string line = platform::text::utf16ToUtf8(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  std::fprintf(stderr, "debugout: %s\n", line.c_str());
  std::fflush(stderr);
}

uint32_t AppletServices::setTimer(uint32_t id, uint32_t ms) { return ws_.setTimer(app_.mainWindow(), id, ms); }

int32_t AppletServices::killTimer(uint32_t id) { return ws_.killTimer(app_.mainWindow(), id) ? 1 : 0; }

void AppletServices::outOfMemory() {
  ws_.messageBox(app_.mainWindow(), u"Program memory is low. Close programs to free memory.", u"Out of Memory", 0);
  // Posted to the applet thread's own queue, as the device's notice does.
  ws_.postQuitMessage(0);
}

void AppletServices::sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace host
