// The BUTTON window class: push and default push buttons, check boxes (two- and
// three-state, plain or automatic), radio buttons (an automatic one unchecks the
// automatic radio buttons of its group) and group boxes. A tap or the space bar
// clicks; a click reaches the parent as WM_COMMAND with BN_CLICKED. The button
// changes its own look through BM_SETSTATE and BM_SETCHECK, sent to itself, so a
// subclass sees every change.
#pragma once

namespace platform::ui::controls {

void registerButtonClass();

}  // namespace platform::ui::controls
