// Conversion between type tags and the text forms of numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/vm/VmTestSupport.h"

using namespace vmtest;
using vm::Value;

namespace {

// One row of the table: expected is what show() prints afterwards, the kind followed by the value.
struct Conversion {
  Value from;
  uint32_t tag;
  std::string expected;
};

TEST(Convert, FollowsTheTableForEveryPairOfKinds) {
  // Numbers out of range stop at the nearest limit for int, while int to char keeps the low 16
  // bits: 0x12345 becomes 0x2345, 9029. A string gives its leading number, or 0 if it has none; as
  // a char it gives its first character, 'x' being 120. Asking for an address or frame tag yields
  // an int unless the value has that very tag, and the untyped or unknown tags leave the value
  // alone.
  const Conversion cases[] = {
      {Value::ofChar(65), vm::vtInt, "int 65"},
      {Value::ofFloat(-2.9), vm::vtInt, "int -2"},
      {Value::ofFloat(1e300), vm::vtInt, "int 2147483647"},
      {Value::ofFloat(NAN), vm::vtInt, "int 0"},
      {Value::ofString(u" -42abc"), vm::vtInt, "int -42"},
      {Value::ofString(u"\t+17"), vm::vtInt, "int 17"},
      {Value::ofString(u"abc"), vm::vtInt, "int 0"},
      {Value::ofString(u"99999999999"), vm::vtInt, "int 2147483647"},
      {Value::ofString(u"-99999999999"), vm::vtInt, "int -2147483648"},
      {Value::ofInt(0x12345), vm::vtChar, "char 9029"},
      {Value::ofFloat(65.9), vm::vtChar, "char 65"},
      {Value::ofFloat(-3.0), vm::vtChar, "char 0"},
      {Value::ofString(u"xy"), vm::vtChar, "char 120"},
      {Value::ofString(u""), vm::vtChar, "char 0"},
      {Value::ofInt(-3), vm::vtFloat, "float -3"},
      {Value::ofChar(66), vm::vtFloat, "float 66"},
      {Value::ofString(u"  -1.5e3x"), vm::vtFloat, "float -1500"},
      {Value::ofString(u".5"), vm::vtFloat, "float 0.5"},
      {Value::ofString(u"2e"), vm::vtFloat, "float 2"},
      {Value::ofString(u"inf"), vm::vtFloat, "float 0"},
      {Value::ofString(u"0x10"), vm::vtFloat, "float 0"},
      {Value::ofString(u"1e999"), vm::vtFloat, "float inf"},
      {Value::ofInt(-12), vm::vtString, "string -12"},
      {Value::ofChar(97), vm::vtString, "string a"},
      {Value::ofFloat(2.5), vm::vtString, "string 2.5"},
      {Value::ofStackIndex(4), vm::vtString, "string "},
      {Value::ofString(u"7"), vm::vtAddr, "int 7"},
      {Value::ofChar(9), vm::vtStackIndex, "int 9"},
      {Value::ofAddr(8), vm::vtInt, "int 8"},
      {Value::ofAddr(8), vm::vtAddr, "addr 8"},  // the tag it has: left alone
      {Value::ofStackIndex(3), vm::vtStackIndex, "frame 3"},
      {Value::ofAddr(8), vm::vtStackIndex, "int 8"},
      {Value::ofInt(8), vm::vtAddr, "int 8"},
      {Value::ofString(u"s"), vm::vtVoid, "string s"},
      {Value::ofInt(1), vm::vtNone, "int 1"},
      {Value::ofInt(1), 4, "int 1"},
      {Value::ofInt(1), 9, "int 1"},
  };
  for (const Conversion& c : cases) {
    // The copy is converted, so the failure text can still show what the value was before.
    Value v = c.from;
    vm::convert(v, c.tag);
    EXPECT_EQ(show(v), c.expected) << show(c.from) << " to tag " << c.tag;
  }
}

// (Copies carry neither the text of a non-string nor the payload of a void value,
// so these are built in place.)
TEST(Convert, FromAnUntypedTagKeepsThePayload) {
  Value v = Value::ofInt(5);
  // Changes only the tag. The 5 stays in the payload, and the conversion takes it over as if it
  // had been an int.
  v.setType(vm::vtVoid);
  vm::convert(v, vm::vtInt);
  EXPECT_EQ(show(v), "int 5");
  v = Value::ofFloat(2.5);
  v.setType(vm::vtNone);
  vm::convert(v, vm::vtFloat);
  EXPECT_EQ(show(v), "float 2.5");
}

// A conversion from string to int writes the number but leaves the characters in the value.
TEST(Convert, AwayFromStringKeepsTheTextUnseen) {
  Value v = Value::ofString(u"12");
  vm::convert(v, vm::vtInt);
  vm::convert(v, vm::vtAddr);  // already int: unchanged
  // Sets the tag and the number without touching the text, so the conversion back to string finds
  // the old "12" still there.
  v.setTagged(vm::vtAddr, 12);
  vm::convert(v, vm::vtString);
  EXPECT_EQ(show(v), "string 12");
}

// Fourteen significant digits are kept. 12345678901234 has just fourteen and is written out, while
// 100000000000000 has fifteen and goes to exponent form. Exponents get at least three digits, and
// the sign of a negative zero is kept.
TEST(Convert, FloatTextHasFourteenDigitsAndThreeDigitExponents) {
  const std::pair<double, const char*> cases[] = {
      {1e20, "1e+020"},
      {1.5e-7, "1.5e-007"},
      {1e100, "1e+100"},
      {123456789012345678.0, "1.2345678901235e+017"},
      {1.0 / 3.0, "0.33333333333333"},
      {100000000000000.0, "1e+014"},
      {12345678901234.0, "12345678901234"},
      {-0.0, "-0"},
      {0.0001, "0.0001"},
      {3.0, "3"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(narrow(vm::floatToText(value)), text) << value;
}

// Converting a double that does not fit is undefined in C++, so these functions clamp: what is too
// large gives the highest value, what is too small the lowest. Fractions are cut toward zero, so
// -0.5 is 0 even as unsigned.
TEST(Convert, FloatToIntegerNeverTraps) {
  EXPECT_EQ(vm::floatToInt(-1e300), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(vm::floatToInt(-2147483648.5), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(vm::floatToInt(2147483647.9), 2147483647);
  EXPECT_EQ(vm::floatToUnsigned(INFINITY), 0xFFFFFFFFu);
  EXPECT_EQ(vm::floatToUnsigned(-0.5), 0u);
}

}  // namespace
