// The device's Open and Save As dialogs as the file builtins need them. Without a
// provider the builtins use DeviceFileDialogs on the host's main window, or, with no
// host, ask the automation's modal hooks directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/DeviceTypes.h"

namespace builtins::data {

enum class FileDialogKind { open, save };

struct FileFilter {
  std::u16string description;  // "Text files"
  std::u16string pattern;      // "*.txt"
};

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::open;
  std::vector<FileFilter> filters;  // in order; the first is selected
  platform::DWORD flags = 0;        // OFN_ bits
};

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Shows the dialog modally, owned by the main window: a folder list, a file list
  // filtered by the selected pattern, a name box, OK and Cancel. The chosen device
  // path, or empty when cancelled.
  virtual std::u16string show(const FileDialogRequest& request) = 0;
};

// The filter list of the dialog builtins: the argument, then the "All Documents"
// pair, read as bar-separated description/pattern pairs up to the first empty
// description (so an empty argument gives no pairs at all).
std::vector<FileFilter> dialogFilters(std::u16string_view argument);

}  // namespace builtins::data
