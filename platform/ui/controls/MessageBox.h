// Message boxes: a modal window on the calling thread with a text, an optional icon
// and one of the device's button sets. The owner's top-level window is disabled while
// the box is open. The automation's modal hooks see every box and may answer it.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::ui::controls {

// IDOK, IDCANCEL, IDYES, IDNO, ...; 0 when no box could be made.
// The window class of the boxes ("MessageBox"), registered on first use too.
void registerMessageBoxClass();

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type);

}  // namespace platform::ui::controls
