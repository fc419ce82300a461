// Drawing, text, bitmap and image builtins: the main window and the backing bitmap
// as two targets of one drawing state.
#pragma once

#include "builtins/BuiltinTable.h"

namespace interaction {

void addDrawingBuiltins(builtins::BuiltinTable& table);
void addImageBuiltins(builtins::BuiltinTable& table);

inline void addGraphicsBuiltins(builtins::BuiltinTable& table) {
  addDrawingBuiltins(table);
  addImageBuiltins(table);
}

}  // namespace interaction
