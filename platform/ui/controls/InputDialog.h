// The input dialog: a one-line edit box under a caption that shows the prompt, with
// OK in the caption bar. Closing it in any way gives what was typed (at most 1023
// characters); there is no cancel. Modal on the calling thread; the modal hooks see
// it and may answer it.
#pragma once

#include <string>
#include <string_view>

#include "platform/DeviceTypes.h"

namespace platform::ui::controls {

inline constexpr size_t kInputDialogMaxText = 1023;

// `placement` gives x, y, width and height; a dialog placed above the work area
// moves down into it, so that its caption is not under the task bar. `editId` is
// the edit box's control id (the older runtime's dialog gives it 1).
inline constexpr int kInputDialogEditId = 200;
std::u16string InputDialog(HWND owner, std::u16string_view prompt, const RECT& placement,
                           int editId = kInputDialogEditId);

}  // namespace platform::ui::controls
