// Builtins on strings and characters: length, case, pieces, reversal, spans and
// comparison, single characters, character classes, fmtfloat and hexstr. Each
// returns a new value and leaves the string passed in untouched.
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins::data {

void addStringBuiltins(BuiltinTable& table);

}  // namespace builtins::data
