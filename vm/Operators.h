// Operator semantics of the machine: unification of two operands, arithmetic and
// bitwise operators by kind, truth values, comparison, increment and decrement.
// Operators change the left operand in place; a kind they do not support shows an
// "Attempt to ..." message and leaves it unchanged.
#pragma once

#include <cstdint>

#include "vm/RuntimeMessages.h"
#include "vm/Value.h"

namespace vm {

enum class BinaryOp : uint8_t { Add, Sub, Mult, Div, Mod, BAnd, BOr, Xor, SL, SR };
enum class UnaryOp : uint8_t { Neg, BNot };
enum class Comparison : uint8_t { Eq, NEq, LT, LTE, GT, GTE };

// Brings x and y to one kind: string beats float, float beats int, int beats char.
void unify(Value& x, Value& y);

// x = x op y after unification. False only when a concatenation could not get its
// memory ("Out of Memory !!!" has been shown); the run then ends.
bool applyBinary(BinaryOp op, Value& x, Value& y, RuntimeMessages* messages);
void applyUnary(UnaryOp op, Value& x, RuntimeMessages* messages);

// Appends y's text to x's (x takes y's text when its own is empty).
bool concatenate(Value& x, const Value& y, RuntimeMessages* messages);

// Appends y's text to x's where x shares its record with exactly one other value,
// `holder`, that is about to be assigned x anyway (s = s + t): the record grows in
// place, with room to spare, and both keep sharing it. Both texts must be
// non-empty. False when memory runs out ("Out of Memory !!!" shown), nothing changed.
bool appendShared(Value& x, Value& holder, const Value& y, RuntimeMessages* messages);

// 1 when v counts as true: a nonzero number, a non-empty string, or for other tags
// a nonzero payload word.
int32_t truth(const Value& v);

// -1, 0 or 1 by x's tag, reading y's payload as that kind (no unification).
int compare(const Value& x, const Value& y);
bool holds(Comparison c, int order);

// The new value of IncA/DecA/IncB/DecB: numbers step by one; a string shows its
// message and stays as it is; other tags stay as they are.
void stepValue(Value& v, bool increment, RuntimeMessages* messages);

}  // namespace vm
