/*
 * Changes a value in place by the pair of its present and wanted tag; the parsing and number rules
 * come from the vm conversions, and the narrowing to 16-bit chars and binary32 happens here.
 */
#include "v2/Convert.h"

#include "vm/Convert.h"

namespace v2 {

std::u16string floatText(float f) { return vm::floatToText(double(f), 7); }

void convert(Value& v, uint32_t tag) {
  if (v.tag() == tag) return;
  const uint32_t from = v.tag();
  switch (tag) {
    case tInt:
      if (from == tChar) v.setInt(v.asChar());
      else if (from == tFloat) v.setInt(vm::floatToInt(v.asFloat()));
      else if (from == tString) v.setInt(vm::textToInt(v.text()));
      break;
    case tChar:
      // Only the low 16 bits survive: 65601 (0x10041) becomes 0x41, the letter A.
      if (from == tInt) v.setChar(uint16_t(v.word()));
      else if (from == tFloat) v.setChar(uint16_t(vm::floatToUnsigned(v.asFloat())));
      else if (from == tString) v.setChar(v.text().empty() ? 0 : v.text()[0]);
      break;
    case tFloat:
      // Ints beyond 24 significant bits are rounded: 16777217 becomes 16777216.
      if (from == tInt) v.setFloat(float(v.asInt()));
      else if (from == tChar) v.setFloat(float(v.asChar()));
      else if (from == tString) v.setFloat(float(vm::textToFloat(v.text())));
      else v.retag(tFloat);
      break;
    case tString:
      if (from == tInt) v = Value::ofString(vm::intToText(v.asInt()));
      else if (from == tChar) {
        // The view needs a unit in memory to point at, and its explicit length of 1 keeps a zero
        // char as one unit.
        char16_t c = v.asChar();
        v = Value::ofString(std::u16string_view(&c, 1));
      } else if (from == tFloat) v = Value::ofString(floatText(v.asFloat()));
      break;
    default:
      break;
  }
}

}  // namespace v2
