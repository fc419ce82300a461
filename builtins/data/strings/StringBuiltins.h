// Builtins on strings and characters: length, case, pieces, reversal, spans and
// comparison, single characters, character classes, fmtfloat and hexstr. Each
// returns a new value and leaves the string passed in untouched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "builtins/BuiltinTable.h"

namespace builtins::data {

void addStringBuiltins(BuiltinTable& table);

// The text rules on their own, for callers that are not builtins.
std::u16string_view leftPart(std::u16string_view s, int32_t n);
std::u16string_view rightPart(std::u16string_view s, int32_t n);
std::u16string_view subPart(std::u16string_view s, int32_t i, int32_t n);
std::u16string formatFixed(double x, int32_t decimals);
std::u16string hexText(int32_t n);

}  // namespace builtins::data
