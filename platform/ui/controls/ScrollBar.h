// The SCROLLBAR window class (SBS_HORZ or SBS_VERT): arrow boxes, track and thumb.
// Taps and keys do not move the bar themselves: they tell the parent, as
// WM_HSCROLL or WM_VSCROLL with the scroll code (and, while the thumb is dragged,
// SB_THUMBTRACK with the tracked position; SB_THUMBPOSITION when it is let go),
// then SB_ENDSCROLL; the parent sets the position it wants with SBM_SETPOS.
#pragma once

namespace platform::ui::controls {

void registerScrollBarClass();

}  // namespace platform::ui::controls
