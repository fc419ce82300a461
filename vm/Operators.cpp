/*
 * Applies the machine's operators to tagged values, writing the result into the left operand.
 * applyBinary first has unify bring both operands to one kind, then picks the int, char or float
 * routine, or concatenate for adding strings. Unsupported kinds show a message and the run goes
 * on; only a text that cannot be built returns false. Comparison takes two steps: compare gives
 * -1, 0 or 1, and holds tests that against the relation asked for.
 */
#include "vm/Operators.h"

#include <algorithm>
#include <new>

#include "vm/Convert.h"

namespace vm {

namespace {

// Messages for the kinds an operator refuses; null where the kind is supported.
struct Refusal {
  const char16_t* onFloat;
  const char16_t* onString;
};

// Indexed by the numeric value of BinaryOp, so the rows must keep the order of that enum.
constexpr Refusal kRefusals[] = {
    /* Add  */ {nullptr, nullptr},
    /* Sub  */ {nullptr, u"Attempt to subtract string"},
    /* Mult */ {nullptr, u"Attempt to multiply string"},
    /* Div  */ {nullptr, u"Attempt to divide string"},
    /* Mod  */ {u"Attempt to mod float", u"Attempt to mod string"},
    /* BAnd */ {u"Attempt to&floats", u"Attempt to&strings"},
    /* BOr  */ {u"Attempt to|floats", u"Attempt to|strings"},
    /* Xor  */ {u"Attempt to^floats", u"Attempt to^strings"},
    /* SL   */ {u"Attempt to<<floats", u"Attempt to<<strings"},
    /* SR   */ {u"Attempt to>>floats", u"Attempt to>>strings"},
};

// Longest text a concatenation may build; beyond it memory counts as exhausted.
constexpr uint64_t kMaxTextLength = 0x3FFFFFFF;

void show(RuntimeMessages* messages, const char16_t* text) {
  if (messages) messages->show(text);
}

// Add, Sub and Mult go through unsigned arithmetic so that overflow wraps: 2147483647 + 1 gives
// -2147483648.
int32_t intOp(BinaryOp op, int32_t a, int32_t b) {
  uint32_t ua = uint32_t(a), ub = uint32_t(b);
  switch (op) {
    case BinaryOp::Add: return int32_t(ua + ub);
    case BinaryOp::Sub: return int32_t(ua - ub);
    case BinaryOp::Mult: return int32_t(ua * ub);
    case BinaryOp::Div:
      // A zero divisor acts like 1: 7 / 0 gives 7.
      if (b == 0) return a;
      if (b == -1) return int32_t(0u - ua);  // INT_MIN / -1 wraps instead of trapping
      return a / b;
    case BinaryOp::Mod:
      // The remainder by -1 is 0 for every a, and computing INT_MIN % -1 could trap.
      if (b == 0 || b == -1) return 0;
      return a % b;
    case BinaryOp::BAnd: return a & b;
    case BinaryOp::BOr: return a | b;
    case BinaryOp::Xor: return a ^ b;
    case BinaryOp::SL: {
      // Only the low byte of the count matters: 257 shifts by 1, while 40 clears the value. Counts
      // from 32 up need their own case because C++ leaves such shifts undefined.
      unsigned n = ub & 0xFF;
      return n >= 32 ? 0 : int32_t(ua << n);
    }
    case BinaryOp::SR: {
      unsigned n = ub & 0xFF;
      return n >= 32 ? (a < 0 ? -1 : 0) : (a >> n);
    }
  }
  return a;
}

// Works in 32 bits and keeps the low 16, so 0 - 1 gives 0xFFFF. Chars are unsigned, so SR fills
// with zeros.
uint16_t charOp(BinaryOp op, uint16_t a, uint16_t b) {
  uint32_t ua = a, ub = b;
  switch (op) {
    case BinaryOp::Add: return uint16_t(ua + ub);
    case BinaryOp::Sub: return uint16_t(ua - ub);
    case BinaryOp::Mult: return uint16_t(ua * ub);
    case BinaryOp::Div: return uint16_t(ua / (ub ? ub : 1));
    case BinaryOp::Mod: return uint16_t(ua % (ub ? ub : 1));
    case BinaryOp::BAnd: return uint16_t(ua & ub);
    case BinaryOp::BOr: return uint16_t(ua | ub);
    case BinaryOp::Xor: return uint16_t(ua ^ ub);
    case BinaryOp::SL: {
      unsigned n = ub & 0xFF;
      return n >= 32 ? 0 : uint16_t(ua << n);
    }
    case BinaryOp::SR: {
      unsigned n = ub & 0xFF;
      return n >= 32 ? 0 : uint16_t(ua >> n);
    }
  }
  return a;
}

double floatOp(BinaryOp op, double a, double b) {
  switch (op) {
    case BinaryOp::Add: return a + b;
    case BinaryOp::Sub: return a - b;
    case BinaryOp::Mult: return a * b;
    case BinaryOp::Div: return a / (b == 0.0 ? 1.0 : b);
    default: return a;  // refused before we get here
  }
}

template <typename T>
int order(T a, T b) {
  return a == b ? 0 : (a > b ? 1 : -1);
}

}  // namespace

// Converts at most one operand, the one of the lower kind; equal tags return untouched.
void unify(Value& x, Value& y) {
  uint32_t tx = x.type(), ty = y.type();
  if (tx == ty) return;
  if (ty == vtString) convert(x, vtString);
  else if (tx == vtString) convert(y, vtString);
  else if (ty == vtFloat) convert(x, vtFloat);
  else if (tx == vtFloat) convert(y, vtFloat);
  else if (ty == vtInt) convert(x, vtInt);
  else convert(y, vtInt);
}

bool concatenate(Value& x, const Value& y, RuntimeMessages* messages) {
  uint32_t lx = x.textLength(), ly = y.textLength();
  if (lx == 0) {
    x.shareText(y.textRecord());
    return true;
  }
  if (ly == 0) return true;
  // Summed in 64 bits; once past this check lx + ly also fits in 32.
  if (uint64_t(lx) + ly > kMaxTextLength) {
    show(messages, u"Out of Memory !!!");
    return false;
  }
  TextRecord* joined;
  try {
    joined = TextRecord::allocate(lx + ly);
  } catch (const std::bad_alloc&) {
    show(messages, u"Out of Memory !!!");
    return false;
  }
  // Both copies come before adoptText, since x's old text is still a source.
  std::memcpy(joined->data(), x.textZ(), size_t(lx) * sizeof(char16_t));
  std::memcpy(joined->data() + lx, y.textZ(), size_t(ly) * sizeof(char16_t));
  x.adoptText(joined);
  return true;
}

// When the capacity suffices, y's characters go straight behind the shared text and both values
// see the longer one. A third value sharing the record would change too, hence the limit to one
// holder.
bool appendShared(Value& x, Value& holder, const Value& y, RuntimeMessages* messages) {
  TextRecord* r = x.textRecord();
  uint32_t lx = r->length, ly = y.textLength();
  uint64_t total = uint64_t(lx) + ly;
  if (total > kMaxTextLength) {
    show(messages, u"Out of Memory !!!");
    return false;
  }
  if (total > r->capacity) {
    uint64_t room = std::min<uint64_t>(std::max<uint64_t>(total, uint64_t(r->capacity) * 2), kMaxTextLength);
    TextRecord* bigger = nullptr;
    // Twice the room if it can be had; near the memory budget, half of what is
    // asked more each time down to the room the sum needs.
    for (;;) {
      try {
        bigger = TextRecord::allocate(lx, uint32_t(room));
        break;
      } catch (const std::bad_alloc&) {
      }
      if (room == total) break;
      // With 100 characters in a full record of 100 and 20 to add, room goes 200, 160, 140, 130,
      // 125, 122, 121, 120. Integer halving reaches total exactly, which ends the loop.
      room = total + (room - total) / 2;
    }
    if (!bigger) {
      show(messages, u"Out of Memory !!!");
      return false;
    }
    std::memcpy(bigger->data(), r->data(), size_t(lx) * sizeof(char16_t));
    x.adoptText(bigger);      // the old record keeps only the holder's reference
    holder.shareText(bigger); // and is freed here
    r = bigger;
  }
  std::memcpy(r->data() + lx, y.textZ(), size_t(ly) * sizeof(char16_t));
  r->length = uint32_t(total);
  r->data()[total] = 0;
  return true;
}

// unify may change y as well. A refused kind still returns true, so the run continues.
bool applyBinary(BinaryOp op, Value& x, Value& y, RuntimeMessages* messages) {
  unify(x, y);
  const Refusal& refusal = kRefusals[unsigned(op)];
  switch (x.type()) {
    case vtInt: x.setInt(intOp(op, x.asInt(), y.asInt())); break;
    case vtChar: x.setChar(charOp(op, x.asChar(), y.asChar())); break;
    case vtFloat:
      if (refusal.onFloat) show(messages, refusal.onFloat);
      else x.setFloat(floatOp(op, x.asFloat(), y.asFloat()));
      break;
    case vtString:
      if (op == BinaryOp::Add) return concatenate(x, y, messages);
      // Not null here: Add is the one row without a string message, and it has returned above.
      show(messages, refusal.onString);
      break;
    default:
      break;  // other tags: unchanged, silently
  }
  return true;
}

void applyUnary(UnaryOp op, Value& x, RuntimeMessages* messages) {
  bool neg = op == UnaryOp::Neg;
  switch (x.type()) {
    // Unsigned negation leaves INT_MIN as it is instead of overflowing.
    case vtInt: x.setInt(neg ? int32_t(0u - uint32_t(x.asInt())) : ~x.asInt()); break;
    case vtChar: x.setChar(uint16_t(neg ? 0u - x.asChar() : ~uint32_t(x.asChar()))); break;
    case vtFloat:
      if (neg) x.setFloat(-x.asFloat());
      else show(messages, u"Attempt to ~ float");
      break;
    case vtString: show(messages, neg ? u"Attempt to negate string" : u"Attempt to ~ string"); break;
    default: break;
  }
}

int32_t truth(const Value& v) {
  switch (v.type()) {
    case vtChar: return v.asChar() != 0;
    // NaN differs from 0.0 and so counts as true.
    case vtFloat: return v.asFloat() != 0.0;
    case vtString: return v.textLength() != 0;
    default: return v.asInt() != 0;  // vtInt and every other tag: the payload word
  }
}

// Operands of different kinds need unify first, since y is read as x's kind. Tags outside these
// four compare as equal.
int compare(const Value& x, const Value& y) {
  switch (x.type()) {
    case vtInt: return order(x.asInt(), y.asInt());
    case vtChar: return order(x.asChar(), y.asChar());
    case vtFloat: {
      double a = x.asFloat(), b = y.asFloat();
      return a == b ? 0 : (a > b ? 1 : -1);  // NaN counts as less
    }
    case vtString: {
      std::u16string_view a = x.text(), b = y.text();
      int r = a.compare(b);  // char16_t compares as unsigned code units
      return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    default: return 0;
  }
}

// LT and GT test for exactly -1 and 1, which is why compare reduces the string result to those. A
// NaN operand gives -1, so LT holds and GTE does not.
bool holds(Comparison c, int r) {
  switch (c) {
    case Comparison::Eq: return r == 0;
    case Comparison::NEq: return r != 0;
    case Comparison::LT: return r == -1;
    case Comparison::LTE: return r <= 0;
    case Comparison::GT: return r == 1;
    case Comparison::GTE: return r >= 0;
  }
  return false;
}

void stepValue(Value& v, bool increment, RuntimeMessages* messages) {
  switch (v.type()) {
    // Adding ~0u subtracts 1 modulo 2^32, so INT_MIN steps down to INT_MAX.
    case vtInt: v.setInt(int32_t(uint32_t(v.asInt()) + (increment ? 1u : ~0u))); break;
    // 0xFFFF does the same in 16 bits: 5 + 65535 is 65540, stored as 4.
    case vtChar: v.setChar(uint16_t(v.asChar() + (increment ? 1 : 0xFFFF))); break;
    case vtFloat: v.setFloat(v.asFloat() + (increment ? 1.0 : -1.0)); break;
    case vtString:
      show(messages, increment ? u"Attempt to increment string" : u"Attempt to decrement string");
      break;
    default: break;
  }
}

}  // namespace vm
