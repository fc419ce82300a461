// Operators of the older machine on its values: unification, arithmetic and bitwise
// operators, shifts, comparisons, truth and the increment step. Where the newer
// machine shows an "Attempt to" message and goes on, these report an error, which
// ends the run.
#pragma once

#include <cstdint>

#include "v2/Value.h"

namespace v2 {

enum class BinaryOp : uint8_t { Add, Sub, Mult, Div, Mod, BAnd, BOr, Xor, SL, SR };
enum class Comparison : uint8_t { Eq, NEq, LT, LTE, GT, GTE };

// An operator's refusal: the error text, and whether the report adds the text of
// the operand (the left one for binary operators).
struct Refusal {
  const char16_t* text = nullptr;
  bool withOperand = false;
  explicit operator bool() const { return text != nullptr; }
};

// string beats float, float beats int, int beats char.
void unify(Value& x, Value& y);

// x = x op y; y is left as it was (unified). Shifts convert y to int and act by x's
// tag without unification.
Refusal applyBinary(BinaryOp op, Value& x, Value& y);
Refusal negate(Value& x);
Refusal bitNot(Value& x);
// x becomes the int result of the comparison (after unification).
void compareInto(Comparison c, Value& x, Value& y);
bool truth(const Value& v);
// The value one step up or down; strings are refused.
Refusal step(Value& v, bool increment);

}  // namespace v2
