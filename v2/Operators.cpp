/*
 * Carries out the operators in place: the left operand x receives the result and y serves as the
 * right one. Binary operators and comparisons first bring both values to one tag with unify, then
 * pick the routine for that tag; shifts skip this and go by x's tag alone. An operation that a tag
 * does not allow comes back as a Refusal, and x is then given no result. Int and char arithmetic
 * wraps, and a zero divisor yields a defined result instead of a trap.
 */
#include "v2/Operators.h"

#include <new>

#include "v2/Convert.h"

namespace v2 {
namespace {

struct Refusals {
  Refusal onFloat, onString;
};

// Indexed by BinaryOp, so the rows must keep the order of that enum. An empty entry tests false,
// which lets the operation go ahead.
constexpr Refusals kRefusals[] = {
    /* Add  */ {{}, {}},
    /* Sub  */ {{}, {u"Attempt to subtract string", true}},
    /* Mult */ {{}, {u"Attempt to multiply string", true}},
    /* Div  */ {{}, {u"Attempt to divide string", true}},
    /* Mod  */ {{u"Attempt to mod float"}, {u"Attempt to mod string", true}},
    /* BAnd */ {{u"Attempt to & floats"}, {u"Attempt to & string", true}},
    /* BOr  */ {{u"Attempt to | floats"}, {u"Attempt to | string", true}},
    /* Xor  */ {{u"Attempt to ^ floats"}, {u"Attempt to ^ string", true}},
    /* SL   */ {{u"Attempt to shift float"}, {u"Attempt to shift string", true}},
    /* SR   */ {{u"Attempt to shift float"}, {u"Attempt to shift string", true}},
};

int32_t intOp(BinaryOp op, int32_t a, int32_t b) {
  const uint32_t ua = uint32_t(a), ub = uint32_t(b);
  switch (op) {
    // Unsigned sums wrap where signed ones would be undefined: 2147483647 + 1 gives -2147483648.
    case BinaryOp::Add: return int32_t(ua + ub);
    case BinaryOp::Sub: return int32_t(ua - ub);
    case BinaryOp::Mult: return int32_t(ua * ub);
    case BinaryOp::Div:
      // A zero divisor acts as 1: 7 / 0 is 7, and the remainder below is 0.
      if (b == 0) return a;
      if (b == -1) return int32_t(0u - ua);  // INT_MIN / -1 wraps instead of trapping
      return a / b;
    // -1 is caught along with 0 because INT_MIN % -1 is undefined; the remainder by -1 is 0 for
    // every a.
    case BinaryOp::Mod: return b == 0 || b == -1 ? 0 : a % b;
    case BinaryOp::BAnd: return a & b;
    case BinaryOp::BOr: return a | b;
    case BinaryOp::Xor: return a ^ b;
    default: return a;
  }
}

// Division and remainder take the divisor as signed 16 bits, the dividend unsigned.
uint16_t charOp(BinaryOp op, uint16_t a, uint16_t b) {
  // A divisor of 65535 is -1, so 5 / 65535 gives -5, stored as 65531. Zero becomes 1.
  const int32_t divisor = int16_t(b) == 0 ? 1 : int16_t(b);
  switch (op) {
    case BinaryOp::Add: return uint16_t(a + b);
    case BinaryOp::Sub: return uint16_t(a - b);
    case BinaryOp::Mult: return uint16_t(uint32_t(a) * b);
    case BinaryOp::Div: return uint16_t(int32_t(a) / divisor);
    case BinaryOp::Mod: return uint16_t(int32_t(a) % divisor);
    case BinaryOp::BAnd: return uint16_t(a & b);
    case BinaryOp::BOr: return uint16_t(a | b);
    case BinaryOp::Xor: return uint16_t(a ^ b);
    default: return a;
  }
}

float floatOp(BinaryOp op, float a, float b) {
  switch (op) {
    case BinaryOp::Add: return a + b;
    case BinaryOp::Sub: return a - b;
    case BinaryOp::Mult: return a * b;
    case BinaryOp::Div: return float(double(a) / (b == 0.0f ? 1.0 : double(b)));
    default: return a;
  }
}

Refusal concatenate(Value& x, const Value& y) {
  // With one side empty the result is the other side's record, shared, so no characters are
  // copied.
  if (y.text().empty()) return {};
  if (x.text().empty()) {
    x = Value::sharing(y.textRecord());
    return {};
  }
  const uint64_t total = uint64_t(x.text().size()) + y.text().size();
  // Summed in 64 bits, so that two long texts cannot wrap to a total below the limit.
  if (total > 0x3FFFFFFF) return {u"Out of memory while concatenating strings"};
  try {
    // A new record is filled because x's text may be shared. x changes only once the record is
    // complete, so a failed allocation leaves it as it was.
    vm::TextRecord* joined = vm::TextRecord::allocate(uint32_t(total));
    std::memcpy(joined->data(), x.text().data(), x.text().size() * sizeof(char16_t));
    std::memcpy(joined->data() + x.text().size(), y.text().data(), y.text().size() * sizeof(char16_t));
    x = Value::sharing(joined);
    // sharing added a reference for x, so the one held here since allocate is dropped.
    vm::TextRecord::release(joined);
  } catch (const std::bad_alloc&) {
    return {u"Out of memory while concatenating strings"};
  }
  return {};
}

Refusal shift(BinaryOp op, Value& x, Value& y) {
  convert(y, tInt);
  // Only the low byte counts: 256 shifts by 0, and -1 shifts by 255.
  const unsigned n = y.word() & 0xFF;
  const bool left = op == BinaryOp::SL;
  switch (x.tag()) {
    case tInt:
      // Shifting by 32 or more is undefined in C++. A left shift then gives 0, while a right shift
      // uses 31 and leaves only the sign: -8 gives -1.
      if (left) x.setInt(n >= 32 ? 0 : int32_t(x.word() << n));
      else x.setInt(x.asInt() >> (n >= 32 ? 31 : n));
      return {};
    case tChar:
      // Widened to 32 bits, so counts from 16 to 31 are defined and leave 0 in the low half.
      x.setChar(n >= 32 ? 0 : uint16_t(left ? uint32_t(x.asChar()) << n : uint32_t(x.asChar()) >> n));
      return {};
    case tFloat: return kRefusals[unsigned(op)].onFloat;
    case tString: return kRefusals[unsigned(op)].onString;
    default: return {};
  }
}

template <typename T>
int order(T a, T b) {
  // A NaN on either side is neither equal nor greater, so it gives -1 and counts as less.
  return a == b ? 0 : (a > b ? 1 : -1);
}

// Reads y by x's tag, so the two must have been unified first. Return positions and frame pointers
// compare as equal.
int compare(const Value& x, const Value& y) {
  switch (x.tag()) {
    case tInt: return order(x.asInt(), y.asInt());
    case tChar: return order(x.asChar(), y.asChar());
    case tFloat: return order(x.asFloat(), y.asFloat());
    case tDouble: return order(x.asDouble(), y.asDouble());
    case tString: return x.text().compare(y.text());
    default: return 0;
  }
}

}  // namespace

// Tests the stronger tags first, so at most one side is converted: a char meeting a float becomes
// a float, whichever side it is on.
void unify(Value& x, Value& y) {
  const uint32_t tx = x.tag(), ty = y.tag();
  if (tx == ty) return;
  if (ty == tString) convert(x, tString);
  else if (tx == tString) convert(y, tString);
  else if (ty == tFloat) convert(x, tFloat);
  else if (tx == tFloat) convert(y, tFloat);
  else if (ty == tInt) convert(x, tInt);
  else convert(y, tInt);
}

Refusal applyBinary(BinaryOp op, Value& x, Value& y) {
  if (op == BinaryOp::SL || op == BinaryOp::SR) return shift(op, x, y);
  unify(x, y);
  switch (x.tag()) {
    case tInt: x.setInt(intOp(op, x.asInt(), y.asInt())); return {};
    case tChar: x.setChar(charOp(op, x.asChar(), y.asChar())); return {};
    case tFloat:
      if (kRefusals[unsigned(op)].onFloat) return kRefusals[unsigned(op)].onFloat;
      x.setFloat(floatOp(op, x.asFloat(), y.asFloat()));
      return {};
    case tString:
      if (op == BinaryOp::Add) return concatenate(x, y);
      return kRefusals[unsigned(op)].onString;
    default: return {};
  }
}

// Zero minus the unsigned value wraps: INT_MIN stays as it is, and char 1 becomes 65535.
Refusal negate(Value& x) {
  switch (x.tag()) {
    case tInt: x.setInt(int32_t(0u - x.word())); return {};
    case tChar: x.setChar(uint16_t(0u - x.asChar())); return {};
    case tFloat: x.setFloat(-x.asFloat()); return {};
    case tString: return {u"Attempt to negate string", true};
    default: return {};
  }
}

Refusal bitNot(Value& x) {
  switch (x.tag()) {
    case tInt: x.setInt(~x.asInt()); return {};
    case tChar: x.setChar(uint16_t(~x.asChar())); return {};
    case tFloat: return {u"Attempt to ~ float"};
    case tString: return {u"Attempt to ~ string", true};
    default: return {};
  }
}

void compareInto(Comparison c, Value& x, Value& y) {
  unify(x, y);
  // Taken before setInt, which overwrites x and lets its text go.
  const int r = compare(x, y);
  bool result = false;
  switch (c) {
    case Comparison::Eq: result = r == 0; break;
    case Comparison::NEq: result = r != 0; break;
    case Comparison::LT: result = r < 0; break;
    case Comparison::LTE: result = r <= 0; break;
    case Comparison::GT: result = r > 0; break;
    case Comparison::GTE: result = r >= 0; break;
  }
  x.setInt(result);
}

// A string is true when it has any text, even "0". The default case tests the payload word, for
// ints as well as return positions and frame pointers.
bool truth(const Value& v) {
  switch (v.tag()) {
    case tChar: return v.asChar() != 0;
    case tFloat: return v.asFloat() != 0.0f;
    case tDouble: return v.asDouble() != 0.0;
    case tString: return !v.text().empty();
    default: return v.word() != 0;
  }
}

Refusal step(Value& v, bool increment) {
  switch (v.tag()) {
    // Adding ~0u subtracts 1 modulo 2^32. For chars 0xFFFF does the same in 16 bits, so 0 steps
    // down to 65535.
    case tInt: v.setInt(int32_t(v.word() + (increment ? 1u : ~0u))); return {};
    case tChar: v.setChar(uint16_t(v.asChar() + (increment ? 1 : 0xFFFF))); return {};
    case tFloat: v.setFloat(v.asFloat() + (increment ? 1.0f : -1.0f)); return {};
    case tString: return {increment ? u"Attempt to increment string" : u"Attempt to decrement string", true};
    default: return {};
  }
}

}  // namespace v2
