/*
 * Translates a file dialog request into the platform's open or save dialog and returns the chosen
 * path.
 */
#include "builtins/data/files/DeviceFileDialogs.h"

#include "platform/ui/controls/FileDialog.h"

namespace builtins::data {

namespace controls = platform::ui::controls;

std::u16string DeviceFileDialogs::show(const FileDialogRequest& request) {
  controls::OpenFileName ofn;
  ofn.owner = owner_;
  for (const FileFilter& f : request.filters) ofn.filters.push_back({f.description, f.pattern});
  ofn.flags = request.flags;
  bool chosen = request.kind == FileDialogKind::open ? controls::GetOpenFileNameW(ofn, files_)
                                                     : controls::GetSaveFileNameW(ofn, files_);
  // Cancelling gives the empty string, so callers need no separate flag for it.
  return chosen ? ofn.file : u"";
}

}  // namespace builtins::data
