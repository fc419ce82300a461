// The push buttons of the Open and Save As dialogs ("FileDialogButton"): a framed
// caption that a tap (pen down and up on it) or Space when focused turns into
// BN_CLICKED for the parent.
#pragma once

namespace platform::ui::controls {

inline constexpr const char16_t* kFileDialogButtonClass = u"FileDialogButton";

void registerFileDialogButtonClass();

}  // namespace platform::ui::controls
