/*
 * Chooses between a window and the headless display and creates the one chosen. The rule takes the
 * environment values as arguments, and an overload fills them in from the process, so it can be
 * tried without changing the environment. Screenshots read the device screen itself and so do not
 * depend on the backend.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/display/Png.h"
#include "platform/display/WindowModule.h"
#include "platform/gdi/Screen.h"

namespace platform::display {

namespace {

bool set(const char* v) { return v && *v; }

}  // namespace

bool Display::screenshot(const std::string& path) {
  // Set only inside the callback, so the result stays false unless a picture was written.
  bool ok = false;
  gdi::viewScreen([&](const gdi::Bitmap& screen) { ok = writePng(path, screen); });
  return ok;
}

DisplayKind chooseDisplay(bool headlessOption, const char* headlessEnv, const char* display,
                          const char* waylandDisplay) {
  // Only the exact value "1" forces headless; "0" or "true" does not.
  if (headlessOption || (headlessEnv && std::strcmp(headlessEnv, "1") == 0)) return DisplayKind::Headless;
  if (!set(display) && !set(waylandDisplay)) return DisplayKind::Headless;
  return DisplayKind::Sdl;
}

DisplayKind chooseDisplay(bool headlessOption) {
  return chooseDisplay(headlessOption, std::getenv("VELMARC_HEADLESS"), std::getenv("DISPLAY"),
                       std::getenv("WAYLAND_DISPLAY"));
}

std::unique_ptr<Display> createDisplay(const DisplayOptions& options) {
  if (chooseDisplay(options.headless) == DisplayKind::Sdl) {
    std::string error;
    if (auto window = openWindowDisplay(options, error)) return window;
    std::fprintf(stderr, "no window (%s); running headless\n", error.c_str());
  }
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace platform::display
