// The window backend lives in a module of its own, beside the program, so that a
// headless run never loads the window system's libraries. The program opens it
// when a window is wanted and finds the module's one entry point by name.
#pragma once

#include <memory>
#include <string>

#include "platform/display/Display.h"

namespace platform::display {

inline constexpr char kWindowModuleFile[] = "velmarc-display-sdl.so";
inline constexpr char kWindowModuleEntry[] = "velmarcOpenWindowDisplay";
// The entry point: the open window, or nullptr with a reason.
using OpenWindowDisplay = Display* (*)(const DisplayOptions& options, std::string& error);

// Loads the module from the folder of the running program, else from ../lib/velmarc
// beside it, and opens its window; nullptr with a reason when either fails.
std::unique_ptr<Display> openWindowDisplay(const DisplayOptions& options, std::string& error);

}  // namespace platform::display
