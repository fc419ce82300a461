// Command line of platform-demo: the display options and --script of vcshell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Screen.h"

namespace demo {

struct DemoOptions {
  bool headless = false;
  int zoom = 2;
  platform::gdi::ScreenSetting screen;
  std::string script;  // empty: none; "-": standard input
  bool help = false;
};

// Options first, environment (VELMARC_HEADLESS, VELMARC_SCREEN, VELMARC_ZOOM) for
// what they leave out; an error message for a bad one.
std::optional<DemoOptions> parseDemoOptions(const std::vector<std::string>& args, std::string& error);

inline constexpr const char* kDemoHelp =
    "usage: platform-demo [--headless] [--zoom=N] [--screen=WxH[xBPP]] [--script=FILE|-]\n"
    "Shows the device shell: task bar, menu bar (File > Hello, Exit), an edit box and\n"
    "a message box. --script drives it with the automation commands of vcshell.\n";

}  // namespace demo
