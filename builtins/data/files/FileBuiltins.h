// The file builtins: copy, move, delete, directories, attributes, findfile, the
// Open and Save As dialogs, and handle I/O with the handle mode table's text modes.
// They reach files only through Runtime::files (none: every call fails).
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins::data {

// Every file builtin, the dialogs included.
void addFileBuiltins(BuiltinTable& table);
// Only fileopendlg and filesavedlg (FileDialogBuiltins.cpp).
void addFileDialogBuiltins(BuiltinTable& table);

}  // namespace builtins::data
