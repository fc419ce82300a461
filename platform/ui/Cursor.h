// The cursor: the device shows at most the wait cursor, so a cursor is just its
// standard id (IDC_ARROW, IDC_WAIT) and the display asks which one is set.
#pragma once

#include "platform/DeviceTypes.h"

namespace platform::ui {

using HCURSOR = uint32_t;

// Standard cursors only: `id` is IDC_ARROW, IDC_WAIT, ...; 0 for anything else.
HCURSOR LoadCursorW(HINSTANCE instance, DWORD id);
HCURSOR SetCursor(HCURSOR cursor);  // the previous one; 0 hides the cursor
HCURSOR GetCursor();

}  // namespace platform::ui
