// Message boxes: a modal window on the calling thread with a text and an optional icon
// (STATIC children) and one of the device's button sets (BUTTON children). The
// owner's top-level window is disabled while the box is open. The automation's modal
// hooks see every box and may answer it.
#pragma once

#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::ui::controls {

// IDOK, IDCANCEL, IDYES, IDNO, ...; 0 when no box could be made.
// The window class of the boxes ("MessageBox"), registered on first use too.
void registerMessageBoxClass();

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type);

// The buttons of a message box style, in the order the box shows them; an unknown
// style has MB_OK's.
std::vector<int> messageBoxButtons(UINT mbStyle);
// The first button of a message box style (its default answer).
int firstButton(UINT mbStyle);
// Whether a message box of that style has the button.
bool hasButton(UINT mbStyle, int button);

}  // namespace platform::ui::controls
