// Per-process state of the file builtins: the handle mode table (the port
// builtins use it too), the one open search of findfile, and the dialogs.
#pragma once

#include <functional>

#include "builtins/data/files/FileDialogs.h"
#include "builtins/data/files/HandleModeTable.h"
#include "platform/fs/FileConstants.h"
#include "platform/fs/FindData.h"

namespace builtins::data {

struct FileBuiltinState {
  HandleModeTable modes;
  // The open search of findfile and the record its names come from.
  platform::HANDLE search = platform::fs::INVALID_HANDLE_VALUE;
  platform::fs::FindData found;
  // Dialogs to use instead of the device's own (tests); null: the device's dialogs
  // when a host runs, else the automation hooks' answer, or cancelled.
  FileDialogs* dialogs = nullptr;
  // Set by the host when it runs full screen: hides the task bar and the input
  // panel button again after a dialog (the shell call of start-up, value 0x0A).
  std::function<void()> restoreFullScreen;
};

}  // namespace builtins::data
