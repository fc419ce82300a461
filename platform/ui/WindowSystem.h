// The device's window system in one include: windows, messages, painting, focus,
// input and the device constants.
#pragma once

#include "platform/ui/ControlConstants.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageParams.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Metrics.h"
#include "platform/ui/Paint.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

namespace platform::ui {

// Destroys every window (without messages), forgets the non-system classes, timers,
// queued messages, focus and capture, and restores the default screen. For tests.
void resetForTests();

}  // namespace platform::ui
