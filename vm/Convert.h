// Conversion of a value to another type tag in place, and the text forms of
// numbers that conversion, operators and builtins share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "vm/Value.h"

namespace vm {

// Changes v to tag `tag`. vtAddr and vtStackIndex convert as vtInt (the tag becomes
// vtInt); tag 4, vtVoid, vtNone and tags above 8 leave v as it is.
void convert(Value& v, uint32_t tag);

// Leading decimal integer of a text: white space, sign, digits; 0 without digits.
// Values beyond the 32-bit range saturate.
int32_t textToInt(std::u16string_view text);
// Leading decimal floating-point literal of a text; 0.0 when there is none.
double textToFloat(std::u16string_view text);
// General format with 14 significant digits, exponents with at least three digits
// ("1e+020"), as the device's C runtime writes them.
std::u16string floatToText(double value);
// The same with another number of significant digits (the older runtime's floats
// are written with 7).
std::u16string floatToText(double value, int significantDigits);
std::u16string intToText(int32_t value);

// Float to integer without trapping: truncation toward zero, saturating at the
// ends of the range, NaN gives 0.
int32_t floatToInt(double value);
uint32_t floatToUnsigned(double value);

}  // namespace vm
