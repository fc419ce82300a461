// How the older runtime's builtins read and look up what the newer ones do in the
// shared families: the runtime that runs older applets sets it (Runtime::state)
// before the applet starts; the defaults are the newer runtime's.
#pragma once

#include <cstdint>

namespace interaction {

struct Dialect {
  bool idOneIsMainWindow = true;  // the window-id lookup answers id 1 with the main window
  bool hexItemIds = true;         // pop-up item ids may be "0x..." numbers
  bool popupNotifies = false;     // the pop-up menu is tracked without TPM_NONOTIFY
  int32_t inputEditId = 200;      // the input dialog's edit box

  static Dialect older() { return Dialect{false, false, true, 1}; }
};

}  // namespace interaction
