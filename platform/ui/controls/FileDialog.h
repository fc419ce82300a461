// The device's Open and Save As dialogs over the device file system: the current
// folder's path, a list of its folders (with ".." to go up), a list of its files
// filtered by the chosen description/pattern pair, a drop-down list of the pairs'
// descriptions, a name box, OK and Cancel, all made of the standard controls. They run modally on the calling thread like
// message boxes, and the automation's modal hooks see them first and may answer them
// (a device path, or cancelled).
#pragma once

#include <string>
#include <vector>

#include "platform/DeviceTypes.h"

namespace platform::fs {
class FileSystem;
}

namespace platform::ui::controls {

// Request flags (the device's OFN_ bits; others are accepted and ignored).
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_LONGNAMES = 0x00200000;

// The longest path the dialogs give back (a 260-character buffer with its end).
inline constexpr size_t kMaxFileDialogPath = 259;

struct FileTypeFilter {
  std::u16string description;  // "Text files"
  std::u16string pattern;      // "*.txt", or several: "*.txt;*.log"
};

struct OpenFileName {
  HWND owner = 0;
  std::vector<FileTypeFilter> filters;  // none: every file is listed
  DWORD filterIndex = 0;                // 1-based pair shown first; 0 the first
  std::u16string initialDir;            // empty: \My Documents when it exists, else the root
  std::u16string title;                 // empty: "Open" or "Save As"
  // OFN_FILEMUSTEXIST: Open refuses a name that is not an existing file (Save As never
  // does: saving is how new files come about). Save As always asks before replacing.
  DWORD flags = 0;
  std::u16string file;  // out: the chosen device path, empty when cancelled
};

// TRUE with ofn.file set to the chosen device path; FALSE (ofn.file empty) when the
// user or the automation cancelled, or the dialog could not be made.
BOOL GetOpenFileNameW(OpenFileName& ofn, fs::FileSystem& files);
BOOL GetSaveFileNameW(OpenFileName& ofn, fs::FileSystem& files);

}  // namespace platform::ui::controls
