// The file builtins' dialogs on the device's own Open and Save As dialogs, owned by
// the main window and run on the calling thread (the applet thread), as the
// runtime's message boxes are.
#pragma once

#include "builtins/data/files/FileDialogs.h"

namespace platform::fs {
class FileSystem;
}

namespace builtins::data {

class DeviceFileDialogs : public FileDialogs {
 public:
  DeviceFileDialogs(platform::fs::FileSystem& files, platform::HWND owner) : files_(files), owner_(owner) {}
  std::u16string show(const FileDialogRequest& request) override;

 private:
  platform::fs::FileSystem& files_;
  platform::HWND owner_;
};

}  // namespace builtins::data
