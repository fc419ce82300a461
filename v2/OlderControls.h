// The older runtime's ctlcreate: ids 0 and 1 are not reserved (an id the lookup
// finds still gives -1), and the control is always a child of the main window,
// made by the host without a check or a word about a failure.
#pragma once

#include <cstdint>

#include "builtins/BuiltinTable.h"

namespace v2 {

// What HM_CREATE_CONTROL carries here: there is no parent id.
struct OlderControlRequest {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  char16_t className[256] = {};
  char16_t text[1024] = {};
};

// Sets ctlcreate and the host's HM_CREATE_CONTROL handler.
void addOlderControls(builtins::BuiltinTable& table);

}  // namespace v2
