// The list view window class ("SysListView32") in list layout: text items in columns,
// selection and focus by tap and keys, activation by one tap (released on the item
// it selected; not with Ctrl or Shift) or Enter, and the WM_NOTIFY notifications to
// its parent. The icon, small-icon and report styles are laid out as a list too.
//
// Notifications reach the parent as WM_NOTIFY with the control's id in wParam and a
// parameter token in lParam (see MessageParams.h) of an NMLISTVIEW (item changes,
// insertion, deletion), an NMITEMACTIVATE (NM_CLICK, NM_DBLCLK, LVN_ITEMACTIVATE) or a
// bare NMHDR (NM_RETURN, NM_SETFOCUS, NM_KILLFOCUS); notifyHeader reads the header of
// any of them.
#pragma once

#include "platform/ui/ListViewConstants.h"

namespace platform::ui::controls {

void registerListViewClass();

// The header of a list view's WM_NOTIFY record, or null when lParam carries none; it
// is valid while the parent handles the notification.
const NMHDR* notifyHeader(LPARAM lParam);

}  // namespace platform::ui::controls
