// Conversions of the older machine: what ToInt, ToChar, ToFloat, ToString, Save
// and unification do to a value, with binary32 floats and 7-digit float text.
#pragma once

#include <string>

#include "v2/Value.h"

namespace v2 {

// Changes v to `tag` (0 to 3). A conversion that is not defined leaves v as it is,
// except that a conversion to float takes the float tag and keeps the payload word.
void convert(Value& v, uint32_t tag);

// General format with 7 significant digits, exponents of three digits.
std::u16string floatText(float f);

}  // namespace v2
