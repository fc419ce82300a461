// The LISTBOX window class: strings in rows with a vertical scroll bar (WS_VSCROLL),
// single, multiple and extended selection, item data, the searches, and the
// LBN_ notifications to its parent (selection changes and double taps with
// LBS_NOTIFY; focus always). A tap selects the row under the pen and announces
// LBN_SELCHANGE when the pen comes up; keys move the selection.
#pragma once

#include <string_view>

#include "platform/DeviceTypes.h"

namespace platform::ui::controls {

class ListBoxModel;

void registerListBoxClass();

// The rows of a list, shared with the combo box's list: from the model's top item
// down `area`, the selection highlighted, the caret framed when `focused`.
void paintListRows(HDC dc, const ListBoxModel& m, const RECT& area, int rowHeight, HFONT font, bool focused,
                   bool enabled);
// The height of a row in a font.
int listRowHeight(HWND hwnd, HFONT font);

// The list messages (LB_ and CB_ numbers alike, by their LB_ meaning) answered from a
// model; `changed` tells whether the list must be repainted. Shared by both classes.
LRESULT listMessage(ListBoxModel& m, UINT lbMessage, WPARAM wParam, LPARAM lParam, bool& changed);

}  // namespace platform::ui::controls
