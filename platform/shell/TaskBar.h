// The task bar: a strip at the top of the screen with the title of the foreground
// application and a clock. It looks for changes five times a second.
#pragma once

#include <functional>
#include <string>

#include "platform/DeviceTypes.h"

namespace platform::shell {

inline constexpr char16_t kTaskBarClass[] = u"VelmarcTaskBar";

// "HH:MM" of the clock that the task bar shows; the host's local time by default.
using ClockText = std::function<std::u16string()>;
std::u16string hostClockText();

// On the host thread; the bar spans the screen's width.
HWND createTaskBar(int screenWidth, ClockText clock);

// What the bar shows now: the title of the foreground application's top window
// (the owner of a box it has open), and the clock.
std::u16string taskBarTitle(HWND taskBar);
std::u16string taskBarClock(HWND taskBar);
// Reads both again and repaints when they changed (also done on its timer).
void refreshTaskBar(HWND taskBar);

}  // namespace platform::shell
