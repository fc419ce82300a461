// The COMBOBOX window class: a field above a list. CBS_SIMPLE shows an edit box
// over a list that is always there; CBS_DROPDOWN an edit box with a button that
// drops the list down; CBS_DROPDOWNLIST a field that shows the selected item and
// drops the list when tapped. The dropped list is a top-most pop-up of its own
// ("ComboLBox") that holds the pen until it closes: a tap on an item chooses it
// (CBN_SELCHANGE when it changed, CBN_SELENDOK, CBN_CLOSEUP), a tap elsewhere
// closes it (CBN_SELENDCANCEL, CBN_CLOSEUP). The CB_ messages answer as the list
// box's do.
#pragma once

namespace platform::ui::controls {

void registerComboBoxClass();

}  // namespace platform::ui::controls
