#include "v2/VelmarCPU.h"

#include <algorithm>
#include <new>

#include "v2/Bridge.h"
#include "v2/Convert.h"
#include "v2/Operators.h"
#include "v2/Opcodes.h"

namespace v2 {
namespace {

std::u16string decimal(int64_t v) {
  std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// Globals by the range records: each covers at least one cell from a running
// start; a range that does not end inside the globals changes nothing.
void setUpGlobals(Memory& memory, uint32_t cellCount, const std::vector<GlobalRange>& ranges) {
  uint64_t start = 0;
  for (const GlobalRange& r : ranges) {
    const uint64_t n = std::max<uint32_t>(r.count, 1);
    if (start + n <= cellCount)
      for (uint64_t i = start; i < start + n; ++i) memory.cell(uint32_t(i))->set(r.type, 0);
    start += n;
  }
}

}  // namespace

VelmarCPU::VelmarCPU(const Image& image, Builtins* builtins, vm::RuntimeMessages* messages)
    : layout_(image.layout),
      code_(image.code),
      codeSize_(image.codeSize),
      codeEnd_(std::min<uint32_t>(image.codeSize, uint32_t(image.code.size()))),
      floats_(image.floats),
      pool_(image.pool),
      poolTexts_(image.pool.size(), nullptr),
      builtins_(builtins),
      messages_(messages),
      memory_(addressConstants(image.layout), image.cellCount) {
  // Operands cut off by the end of the code read as zeros.
  code_.resize(code_.size() + 4, 0);
  bytes_ = code_.data();
  setUpGlobals(memory_, image.cellCount, image.ranges);
}

VelmarCPU::~VelmarCPU() {
  for (vm::TextRecord* r : poolTexts_) vm::TextRecord::release(r);
}

bool VelmarCPU::error(const char16_t* text, const Value* operand) {
  std::u16string message = u"Program Counter: " + decimal(int64_t(uint32_t(pc_))) + u"\nError: " + text;
  if (operand) message += u"\n<" + std::u16string(operand->text()) + u">";
  if (messages_) messages_->show(message);
  return false;
}

bool VelmarCPU::memoryError(std::u16string text) {
  if (messages_) messages_->show(text);
  return false;
}

Value* VelmarCPU::unresolved(uint32_t address) {
  const uint32_t base = constants().stackBase;
  if (address < base) memoryError(u"Global reference " + decimal(address) + u" out of range\n");
  else memoryError(u"Stack reference " + decimal(address - base) + u" out of range\n");
  return nullptr;
}

bool VelmarCPU::load(uint32_t address, vm::Value& out) {
  const uint32_t base = constants().stackBase;
  const bool known = address < base ? address < memory_.size() : address - base < stack_.size();
  if (!known) {
    failAfterBuiltin(address < base ? u"Global reference " + decimal(address) + u" out of range\n"
                                    : u"Stack reference " + decimal(address - base) + u" out of range\n");
    return false;
  }
  out = toV3(*resolve(address));
  return true;
}

bool VelmarCPU::store(uint32_t address, const vm::Value& value) {
  vm::Value probe;
  if (!load(address, probe)) return false;
  *resolve(address) = fromV3(value);
  return true;
}

bool VelmarCPU::free(uint32_t address) {
  if (address == 0 || address >= constants().stackBase) {
    failAfterBuiltin(u"Invalid Pointer: " + decimal(address) + u"\n");
    return false;
  }
  return memory_.free(address);
}

bool VelmarCPU::pushPoolString(uint32_t index) {
  if (index >= pool_.size()) return fault();
  vm::TextRecord*& text = poolTexts_[index];
  if (!text) {
    size_t end = pool_.find(u'\0', index);
    if (end == std::u16string::npos) end = pool_.size();
    try {
      text = vm::TextRecord::make(pool_.data() + index, uint32_t(end - index));
    } catch (const std::bad_alloc&) {
      return error(u"Out of memory while copying a string constant");
    }
  }
  stack_.push(Value::sharing(text));
  return true;
}

bool VelmarCPU::callBuiltin(unsigned slot) {
  return_.setInt(0);
  const int count = builtins_ ? builtins_->argCount(slot) : -1;
  if (count < 0) return error(u"Attempt to call non-present builtin function");
  if (unsigned(count) > args_.size() || unsigned(count) > stack_.size()) return fault();
  for (int i = count - 1; i >= 0; --i) {
    args_[unsigned(i)] = std::move(stack_.back());
    stack_.pop();
  }
  pendingError_.clear();
  const bool ok = builtins_->call(slot, args_.data(), unsigned(count), return_, *this);
  for (Value& a : args_) a.setInt(0);
  if (!pendingError_.empty()) return memoryError(std::move(pendingError_));
  if (!ok) return false;
  stack_.push(return_);
  return true;
}

bool VelmarCPU::run() {
  pc_ = 0;
  fp_ = 0;
  stop_.store(false, std::memory_order_relaxed);
  for (Value& r : registers_) r.setInt(0);
  bool ended;
  try {
    ended = loop();
  } catch (const std::bad_alloc&) {
    ended = error(u"Out of memory");  // a text the memory budget had no room for
  } catch (const vm::StackOverflow&) {
    ended = error(u"Stack overflow");  // at the position of the last report point
  }
  for (Value& r : registers_) r.setInt(0);
  return ended;
}

bool VelmarCPU::binaryOp(BinaryOp op) {
  if (stack_.size() < 2) return fault();
  Value& x = stack_[stack_.size() - 2];
  Value& y = stack_.back();
  if (x.tag() == tInt && y.tag() == tInt && op != BinaryOp::SL && op != BinaryOp::SR && op != BinaryOp::Div) {
    const int32_t a = x.asInt(), b = y.asInt();
    switch (op) {
      case BinaryOp::Add: x.setInt(int32_t(uint32_t(a) + uint32_t(b))); break;
      case BinaryOp::Sub: x.setInt(int32_t(uint32_t(a) - uint32_t(b))); break;
      case BinaryOp::Mult: x.setInt(int32_t(uint32_t(a) * uint32_t(b))); break;
      case BinaryOp::Mod: x.setInt(b == 0 || b == -1 ? 0 : a % b); break;
      case BinaryOp::BAnd: x.setInt(a & b); break;
      case BinaryOp::BOr: x.setInt(a | b); break;
      default: x.setInt(a ^ b); break;
    }
    stack_.pop();
    return true;
  }
  if (Refusal r = applyBinary(op, x, y)) return error(r.text, r.withOperand ? &x : nullptr);
  stack_.pop();
  return true;
}

bool VelmarCPU::compareOp(Comparison c) {
  if (stack_.size() < 2) return fault();
  Value& x = stack_[stack_.size() - 2];
  Value& y = stack_.back();
  if (x.tag() == tInt && y.tag() == tInt) {
    const int32_t a = x.asInt(), b = y.asInt();
    bool r = false;
    switch (c) {
      case Comparison::Eq: r = a == b; break;
      case Comparison::NEq: r = a != b; break;
      case Comparison::LT: r = a < b; break;
      case Comparison::LTE: r = a <= b; break;
      case Comparison::GT: r = a > b; break;
      case Comparison::GTE: r = a >= b; break;
    }
    x.setInt(r);
  } else {
    compareInto(c, x, y);
  }
  stack_.pop();
  return true;
}

bool VelmarCPU::stepOp(bool increment, bool leaveNew) {
  if (stack_.size() < 1) return fault();
  Value* cell = resolve(stack_.back().word());
  if (!cell) return false;
  stack_.back() = *cell;
  if (Refusal r = v2::step(*cell, increment)) return error(r.text, cell);
  if (leaveNew) stack_.back() = *cell;
  return true;
}

// The remainder by a constant without a division: for |d| of 2 and more, with r its
// reciprocal (2^64 / |d|, rounded up), |a| mod |d| is the high word of
// (r * |a| mod 2^64) * |d|; the sign is the dividend's, as C's % gives it.
uint64_t reciprocal(uint32_t divisor) {
  const int32_t d = int32_t(divisor);
  if (d == 0 || d == -1 || d == 1) return 0;
  const uint32_t magnitude = d < 0 ? 0u - uint32_t(d) : uint32_t(d);
  return UINT64_MAX / magnitude + 1;
}

int32_t remainder(int32_t a, int32_t d, uint64_t r) {
  if (r == 0) return 0;  // a divisor of 0, 1 or -1
  const uint32_t magnitude = d < 0 ? 0u - uint32_t(d) : uint32_t(d);
  const uint32_t ua = a < 0 ? 0u - uint32_t(a) : uint32_t(a);
  const uint32_t m = uint32_t((unsigned __int128)(r * ua) * magnitude >> 64);
  return a < 0 ? int32_t(0u - m) : int32_t(m);
}

// Instructions of two that the compiler writes together, run as one step; codes
// past the defined ones.
enum Fused : uint8_t {
  fCIntLoad = 200,  // a global's read
  fWordPFPLoad,     // a local's read
  fSavePop,         // an assignment whose value is not used
  fCompareJump,     // a comparison, then a conditional jump (first of six: Eq to GTE)
  fImmediate = fCompareJump + 6,  // an int constant, then Add, Sub, Mult or Mod
  fImmediateCompareJump = fImmediate + 4,  // an int constant, a comparison, a conditional jump
  fLocalStep = fImmediateCompareJump + 6,  // a local's address, a step, Pop: i++ as a statement
  fSetRetReturn,  // SetRet, UnLink, Ret: a function's end
  fEnd,           // a position past the code
  fUndefined = 255,         // any byte that is no opcode (the fused codes among them)
};

// Every byte position decoded as if an instruction started there (a jump may land
// anywhere), with its operand in native form and its length; the positions past
// the code say so, so that running off the end needs no check of its own.
std::vector<VelmarCPU::Slot> VelmarCPU::decode(const void* const* labels) {
  const uint8_t* code = bytes_;
  const size_t codeEnd = codeEnd_;
  std::vector<Slot> slots(codeEnd + kSlotPadding);
  moduli_.assign(codeEnd, 0);
  auto big = [&](size_t at, unsigned n) {
    uint32_t v = 0;
    for (unsigned k = 0; k < n; ++k) v = v << 8 | code[at + k];
    return v;
  };
  for (size_t i = 0; i < codeEnd; ++i) {
    Slot& s = slots[i];
    s.op = code[i] < kOpcodeCount ? code[i] : uint8_t(fUndefined);
    const unsigned bytes = s.op < kOpcodeCount ? kOpcodes[s.op].operandBytes : 0;
    s.operand = big(i + 1, bytes);
    s.length = uint8_t(1 + bytes);
    const size_t next = i + s.length;
    const uint8_t after = next < codeEnd ? code[next] : 0xFF;
    auto isComparison = [](uint8_t c) { return c >= uint8_t(Op::Eq) && c <= uint8_t(Op::GTE); };
    auto isJump = [&](size_t at) {
      return at + 2 < codeEnd && (code[at] == uint8_t(Op::JmpZ) || code[at] == uint8_t(Op::JmpNZ));
    };
    constexpr uint8_t kImmediates[] = {uint8_t(Op::Add), uint8_t(Op::Sub), uint8_t(Op::Mult), uint8_t(Op::Mod)};
    const uint8_t* immediate = std::find(std::begin(kImmediates), std::end(kImmediates), after);
    const bool isStep = after >= uint8_t(Op::IncA) && after <= uint8_t(Op::DecB);
    if (s.op == uint8_t(Op::SetRet) && after == uint8_t(Op::UnLink) && next + 1 < codeEnd &&
        code[next + 1] == uint8_t(Op::Ret)) {
      s.op = fSetRetReturn;
      s.operand = code[next + 2];
      s.length = 4;
    } else if (s.op == uint8_t(Op::WordPFP) && isStep && next + 1 < codeEnd && code[next + 1] == uint8_t(Op::Pop)) {
      s.aux = after == uint8_t(Op::IncA) || after == uint8_t(Op::IncB);
      s.op = fLocalStep;
      s.length = 5;
    } else if (s.op == uint8_t(Op::CInt) && isComparison(after) && isJump(next + 1)) {
      // The jump's target is its own slot's operand.
      s.aux = code[next + 1] == uint8_t(Op::JmpNZ);
      s.op = uint8_t(fImmediateCompareJump + (after - uint8_t(Op::Eq)));
      s.length = 9;
    } else if (s.op == uint8_t(Op::CInt) && immediate != std::end(kImmediates)) {
      s.op = uint8_t(fImmediate + (immediate - kImmediates));
      ++s.length;
      if (after == uint8_t(Op::Mod)) moduli_[i] = reciprocal(s.operand);
    } else if ((s.op == uint8_t(Op::CInt) || s.op == uint8_t(Op::WordPFP)) && after == uint8_t(Op::Load)) {
      s.op = s.op == uint8_t(Op::CInt) ? fCIntLoad : fWordPFPLoad;
      ++s.length;
    } else if (s.op == uint8_t(Op::Save) && after == uint8_t(Op::Pop)) {
      s.op = fSavePop;
      ++s.length;
    } else if (isComparison(s.op) && isJump(next)) {
      s.aux = after == uint8_t(Op::JmpNZ);
      s.op = uint8_t(fCompareJump + (s.op - uint8_t(Op::Eq)));
      s.operand = big(next + 1, 2);
      s.length = 4;
    }
  }
  for (size_t i = codeEnd; i < slots.size(); ++i) slots[i] = {nullptr, 0, fEnd, 0, 0};
  for (Slot& s : slots) s.label = labels ? labels[s.op] : nullptr;
  return slots;
}

bool VelmarCPU::loop() {
  const uint8_t* code = bytes_;
  const size_t codeEnd = codeEnd_, codeSize = codeSize_;
// A stack with no room left throws: the run ends.
#define PUSH(value) stack_.push(value)
  // The position lives in a register; pc_ is brought up to date before anything
  // that may report it, and when the loop ends. At a handler it is already past
  // the instruction's operands.
  size_t pc = pc_;
  // Only the Array instruction reads the bytes itself (the constant after it), at
  // a cursor of its own.
  size_t at = 0;
  auto u8 = [&] { return uint32_t(code[at++]); };
  auto u16 = [&] {
    const uint32_t v = uint32_t(code[at]) << 8 | code[at + 1];
    at += 2;
    return v;
  };
  auto u32 = [&] {
    const uint32_t v = uint32_t(code[at]) << 24 | uint32_t(code[at + 1]) << 16 | uint32_t(code[at + 2]) << 8 | code[at + 3];
    at += 4;
    return v;
  };
  auto need = [this](uint32_t n) { return stack_.size() >= n; };
  const uint32_t stackBase = memory_.constants().stackBase;
  // resolve() with the stack base at hand.
  auto cellAt = [&](uint32_t address) {
    if (address >= stackBase && address - stackBase < stack_.size()) [[likely]]
      return &stack_[address - stackBase];
    return resolve(address);
  };
  // A position at or past the end of the code. No helper takes pc by reference:
  // it would then live in memory, not in a register.
  auto ended = [this, codeSize](size_t at) {
    pc_ = at;
    return at >= codeSize ? error(u"Out of range") : fault();
  };
  // The constant of the instruction at pc (one of opcodes 0 to 4 but CString).
  auto constant = [&](uint8_t op, Value& out) __attribute__((always_inline)) {
    switch (Op(op)) {
      case Op::CInt: out = Value::ofInt(int32_t(u32())); return true;
      case Op::CChar: out = Value::ofChar(uint16_t(u8())); return true;
      case Op::CFloat: {
        const uint32_t i = u16();
        if (i >= floats_.size()) return false;
        out = Value::ofTagged(tFloat, floats_[i]);
        return true;
      }
      default: out = Value::ofInt(int32_t(u16())); return true;
    }
  };

  // Threaded dispatch where the compiler has label addresses: each handler ends
  // with its own fetch and jump, which predicts far better than one shared jump.
  // A stop request is seen where the code can go back or away: jumps, calls,
  // returns and builtins.
#if defined(__GNUC__)
  const void* labels[256];
  for (const void*& l : labels) l = &&undefined;
#define VELMARC_V2_LABEL(code, name, bytes) labels[code] = &&op_##name;
  VELMARC_V2_OPCODES(VELMARC_V2_LABEL)
#undef VELMARC_V2_LABEL
  labels[fCIntLoad] = &&op_CIntLoad;
  labels[fWordPFPLoad] = &&op_WordPFPLoad;
  labels[fSavePop] = &&op_SavePop;
  labels[fCompareJump + 0] = &&op_EqJump;
  labels[fCompareJump + 1] = &&op_NEqJump;
  labels[fCompareJump + 2] = &&op_LTJump;
  labels[fCompareJump + 3] = &&op_LTEJump;
  labels[fCompareJump + 4] = &&op_GTJump;
  labels[fCompareJump + 5] = &&op_GTEJump;
  labels[fImmediate + 0] = &&op_AddImmediate;
  labels[fImmediate + 1] = &&op_SubImmediate;
  labels[fImmediate + 2] = &&op_MultImmediate;
  labels[fImmediate + 3] = &&op_ModImmediate;
  labels[fImmediateCompareJump + 0] = &&op_EqImmediateJump;
  labels[fImmediateCompareJump + 1] = &&op_NEqImmediateJump;
  labels[fImmediateCompareJump + 2] = &&op_LTImmediateJump;
  labels[fImmediateCompareJump + 3] = &&op_LTEImmediateJump;
  labels[fImmediateCompareJump + 4] = &&op_GTImmediateJump;
  labels[fImmediateCompareJump + 5] = &&op_GTEImmediateJump;
  labels[fLocalStep] = &&op_LocalStep;
  labels[fSetRetReturn] = &&op_SetRetReturn;
  labels[fEnd] = &&end;
  const std::vector<Slot> decoded = decode(labels);
#define VM_CASE(name) op_##name:
#define VM_FUSED(name, code) op_##name:
#define VM_NEXT                 \
  do {                          \
    slot = &slots[pc];          \
    pc += slot->length;         \
    op = slot->op;              \
    goto *slot->label;          \
  } while (0)
  const Slot* const slots = decoded.data();
  const uint64_t* const moduli = moduli_.data();
  const Slot* slot;
  uint8_t op;
  if (pc >= codeEnd) return ended(pc);
  VM_NEXT;
  {
    {
#else
  const std::vector<Slot> decoded = decode(nullptr);
  const Slot* const slots = decoded.data();
  const uint64_t* const moduli = moduli_.data();
#define VM_CASE(name) case uint8_t(Op::name):
#define VM_FUSED(name, code) case code:
#define VM_NEXT break
  if (pc >= codeEnd) return ended(pc);
  for (;;) {
    const Slot* const slot = &slots[pc];
    pc += slot->length;
    const uint8_t op = slot->op;
    switch (op) {
#endif
#define VM_STOP_CHECK \
  if (stop_.load(std::memory_order_relaxed)) [[unlikely]] return pc_ = pc, true
// Goes to `target`, ending the run there when it is past the code.
#define VM_GO(target)                         \
  do {                                        \
    pc = (target);                            \
    if (pc >= codeEnd) [[unlikely]]           \
      return ended(pc);                         \
    VM_STOP_CHECK;                            \
  } while (0)
      VM_CASE(CInt)
        PUSH(Value::ofInt(int32_t(slot->operand)));
        VM_NEXT;
      VM_FUSED(CIntLoad, fCIntLoad) {
        Value* cell = cellAt(slot->operand);
        if (!cell) return pc_ = pc, false;
        PUSH(*cell);
        VM_NEXT;
      }
      VM_CASE(CChar) PUSH(Value::ofChar(uint16_t(slot->operand))); VM_NEXT;
      VM_CASE(CFloat)
        if (slot->operand >= floats_.size()) return pc_ = pc, fault();
        PUSH(Value::ofTagged(tFloat, floats_[slot->operand]));
        VM_NEXT;
      VM_CASE(CWord) PUSH(Value::ofInt(int32_t(slot->operand))); VM_NEXT;
      VM_CASE(CString)
        if (!(pc_ = pc, pushPoolString(slot->operand))) return pc_ = pc, false;
        VM_NEXT;
      VM_CASE(ToInt)
      VM_CASE(ToChar)
      VM_CASE(ToFloat)
      VM_CASE(ToString)
        if (!need(1)) return pc_ = pc, fault();
        convert(stack_.back(), uint32_t(op - uint8_t(Op::ToInt)));
        VM_NEXT;
      VM_CASE(Load) {
        if (!need(1)) return pc_ = pc, fault();
        Value* cell = cellAt(stack_.back().word());
        if (!cell) return pc_ = pc, false;
        stack_.back() = *cell;
        VM_NEXT;
      }
      VM_CASE(Save)
      VM_FUSED(SavePop, fSavePop) {
        const bool popAfter = op == fSavePop;
        if (!need(2)) return pc_ = pc - popAfter, fault();
        Value v = std::move(stack_.back());
        stack_.pop();
        Value* cell = cellAt(stack_.back().word());
        if (!cell) return pc_ = pc - popAfter, false;
        convert(v, cell->tag());
        if (popAfter) {
          *cell = std::move(v);
          stack_.pop();
        } else {
          *cell = v;
          stack_.back() = std::move(v);
        }
      }
      VM_NEXT;
      VM_CASE(Array) {
        if (!need(1)) return pc_ = pc, fault();
        const int32_t n = stack_.back().asInt();
        stack_.pop();
        if (n < 0) return pc_ = pc, error(u"Negative array index");
        // The count applies to the next instruction when it pushes a constant.
        if (pc >= codeEnd || code[pc] > uint8_t(Op::CWord)) VM_NEXT;
        at = pc;
        const uint8_t next = u8();
        if (next == uint8_t(Op::CString)) {
          const uint32_t index = u16();
          pc = at;
          for (int32_t i = 0; i < n; ++i)
            if (!(pc_ = pc, pushPoolString(index))) return pc_ = pc, false;
        } else {
          Value v;
          const bool known = constant(next, v);
          pc = at;
          if (!known) return pc_ = pc, fault();
          for (int32_t i = 0; i < n; ++i)
            PUSH(v);
        }
        if (pc >= codeEnd) return ended(pc);
        VM_NEXT;
      }
      VM_CASE(LoadReg) {
        const uint32_t r = slot->operand;
        if (r >= registers_.size()) return pc_ = pc, fault();
        PUSH(registers_[r]);
        VM_NEXT;
      }
      VM_CASE(SaveReg) {
        const uint32_t r = slot->operand;
        if (r >= registers_.size() || !need(1)) return pc_ = pc, fault();
        registers_[r] = std::move(stack_.back());
        stack_.pop();
        VM_NEXT;
      }
// An int cell steps in place; anything else goes the general way.
#define VM_STEP(name, delta, leaveNew)                                     \
  VM_CASE(name) {                                                          \
    if (!need(1)) return pc_ = pc, fault();                                \
    Value* cell = cellAt(stack_.back().word());                            \
    if (!cell) return pc_ = pc, false;                                     \
    if (cell->tag() == tInt) [[likely]] {                                  \
      const uint32_t before = cell->word();                                \
      cell->setInt(int32_t(before + uint32_t(delta)));                     \
      stack_.back().setInt(int32_t(leaveNew ? before + uint32_t(delta) : before)); \
    } else if (!(pc_ = pc, stepOp(int32_t(delta) > 0, leaveNew))) {                      \
      return pc_ = pc, false;                                              \
    }                                                                      \
  }                                                                        \
  VM_NEXT;
      VM_STEP(IncA, 1, true)
      VM_STEP(DecA, -1, true)
      VM_STEP(IncB, 1, false)
      VM_STEP(DecB, -1, false)
#undef VM_STEP
// Two ints on top: the result in place; anything else goes the general way.
#define VM_INT_BINARY(name, expr)                                  \
  VM_CASE(name) {                                                  \
    if (!need(2)) return pc_ = pc, fault();                        \
    Value& x = stack_[stack_.size() - 2];                          \
    Value& y = stack_.back();                                      \
    if (x.tag() == tInt && y.tag() == tInt) [[likely]] {           \
      const int32_t a = x.asInt(), b = y.asInt();                  \
      x.setInt(int32_t(expr));                                     \
      stack_.pop();                                                \
    } else if (!(pc_ = pc, binaryOp(BinaryOp::name))) {                          \
      return pc_ = pc, false;                                      \
    }                                                              \
  }                                                                \
  VM_NEXT;
// The same with the right operand a constant pushed just before.
#define VM_INT_IMMEDIATE(name, index, expr)                        \
  VM_FUSED(name##Immediate, fImmediate + index) {                  \
    if (need(1) && stack_.back().tag() == tInt && stack_.hasRoom(1)) [[likely]] { \
      Value& x = stack_.back();                                    \
      const int32_t a = x.asInt(), b = int32_t(slot->operand);     \
      x.setInt(int32_t(expr));                                     \
      VM_NEXT;                                                     \
    }                                                              \
    PUSH(Value::ofInt(int32_t(slot->operand)));                    \
    if (!(pc_ = pc, binaryOp(BinaryOp::name))) return pc_ = pc, false; \
  }                                                                \
  VM_NEXT;
      VM_INT_IMMEDIATE(Add, 0, uint32_t(a) + uint32_t(b))
      VM_INT_IMMEDIATE(Sub, 1, uint32_t(a) - uint32_t(b))
      VM_INT_IMMEDIATE(Mult, 2, uint32_t(a) * uint32_t(b))
      VM_INT_IMMEDIATE(Mod, 3, remainder(a, b, moduli[pc - 6]))
#undef VM_INT_IMMEDIATE
      VM_INT_BINARY(Add, uint32_t(a) + uint32_t(b))
      VM_INT_BINARY(Sub, uint32_t(a) - uint32_t(b))
      VM_INT_BINARY(Mult, uint32_t(a) * uint32_t(b))
      VM_INT_BINARY(Mod, b == 0 || b == -1 ? 0 : a % b)
      VM_INT_BINARY(BAnd, a & b)
      VM_INT_BINARY(BOr, a | b)
      VM_INT_BINARY(Xor, a ^ b)
#undef VM_INT_BINARY
      VM_CASE(Div) if (!(pc_ = pc, binaryOp(BinaryOp::Div))) return pc_ = pc, false; VM_NEXT;
      VM_CASE(SL) if (!(pc_ = pc, binaryOp(BinaryOp::SL))) return pc_ = pc, false; VM_NEXT;
      VM_CASE(SR) if (!(pc_ = pc, binaryOp(BinaryOp::SR))) return pc_ = pc, false; VM_NEXT;
      VM_CASE(Neg)
      VM_CASE(BNot) {
        if (!need(1)) return pc_ = pc, fault();
        Value& x = stack_.back();
        if (Refusal r = op == uint8_t(Op::Neg) ? negate(x) : bitNot(x))
          return pc_ = pc, error(r.text, r.withOperand ? &x : nullptr);
        VM_NEXT;
      }
      VM_CASE(Not)
        if (!need(1)) return pc_ = pc, fault();
        stack_.back().setInt(!truth(stack_.back()));
        VM_NEXT;
      VM_CASE(And)
      VM_CASE(Or) {
        if (!need(2)) return pc_ = pc, fault();
        const bool y = truth(stack_.back());
        stack_.pop();
        const bool x = truth(stack_.back());
        stack_.back().setInt(op == uint8_t(Op::And) ? (x && y) : (x || y));
        VM_NEXT;
      }
// A comparison alone, and one with its conditional jump: two ints take the jump at
// once; anything else compares the general way and runs the jump as itself.
#define VM_INT_COMPARISON(name, op)                                \
  VM_CASE(name) {                                                  \
    if (!need(2)) return pc_ = pc, fault();                        \
    Value& x = stack_[stack_.size() - 2];                          \
    Value& y = stack_.back();                                      \
    if (x.tag() == tInt && y.tag() == tInt) [[likely]] {           \
      x.setInt(x.asInt() op y.asInt());                            \
      stack_.pop();                                                \
    } else if (!(pc_ = pc, compareOp(Comparison::name))) {                    \
      return pc_ = pc, false;                                      \
    }                                                              \
  }                                                                \
  VM_NEXT;                                                         \
  VM_FUSED(name##Jump, fCompareJump + uint8_t(Comparison::name)) { \
    if (!need(2)) return pc_ = pc - 3, fault();                    \
    Value& x = stack_[stack_.size() - 2];                          \
    Value& y = stack_.back();                                      \
    if (x.tag() == tInt && y.tag() == tInt) [[likely]] {           \
      const bool holds = x.asInt() op y.asInt();                   \
      stack_.pop();                                                \
      stack_.pop();                                                \
      if (holds == bool(slot->aux)) VM_GO(slot->operand);          \
      VM_NEXT;                                                     \
    }                                                              \
    pc -= 3;                                                       \
    if (!(pc_ = pc, compareOp(Comparison::name))) return pc_ = pc, false;     \
  }                                                                \
  VM_NEXT;                                                         \
  VM_FUSED(name##ImmediateJump, fImmediateCompareJump + uint8_t(Comparison::name)) { \
    if (need(1) && stack_.back().tag() == tInt && stack_.hasRoom(1)) [[likely]] { \
      const bool holds = stack_.back().asInt() op int32_t(slot->operand); \
      stack_.pop();                                                \
      if (holds == bool(slot->aux)) VM_GO(slot[6].operand);        \
      VM_NEXT;                                                     \
    }                                                              \
    PUSH(Value::ofInt(int32_t(slot->operand)));                    \
    pc -= 3;                                                       \
    if (!(pc_ = pc, compareOp(Comparison::name))) return pc_ = pc, false; \
  }                                                                \
  VM_NEXT;
      VM_INT_COMPARISON(Eq, ==)
      VM_INT_COMPARISON(NEq, !=)
      VM_INT_COMPARISON(LT, <)
      VM_INT_COMPARISON(LTE, <=)
      VM_INT_COMPARISON(GT, >)
      VM_INT_COMPARISON(GTE, >=)
#undef VM_INT_COMPARISON
      VM_CASE(Jmp) VM_GO(slot->operand); VM_NEXT;
      VM_CASE(JmpZ)
      VM_CASE(JmpNZ) {
        const uint32_t target = slot->operand;
        if (!need(1)) return pc_ = pc, fault();
        const Value& top = stack_.back();
        const bool t = top.tag() == tInt ? top.word() != 0 : truth(top);
        stack_.pop();
        if (t == (op == uint8_t(Op::JmpNZ))) VM_GO(target);
        VM_NEXT;
      }
      VM_CASE(DirectStackCall) {
        if (!need(1)) return pc_ = pc, fault();
        const Value& t = stack_.back();
        const uint32_t target = t.tag() == tInt || t.tag() == tReturn || t.tag() == tFrame ? t.word() : 0;
        stack_.pop();
        PUSH(Value::ofTagged(tReturn, uint32_t(pc)));
        VM_GO(target);
        VM_NEXT;
      }
      VM_CASE(DirectCall) {
        PUSH(Value::ofTagged(tReturn, uint32_t(pc)));
        VM_GO(slot->operand);
        VM_NEXT;
      }
      VM_CASE(BuiltinCall)
        pc_ = pc;
        if (!callBuiltin(slot->operand)) return pc_ = pc, false;
        VM_STOP_CHECK;
        VM_NEXT;
      VM_CASE(Ret) {
        const uint32_t n = slot->operand;
        if (!need(1)) return pc_ = pc, fault();
        if (stack_.back().tag() != tReturn) return pc_ = pc, error(u"Stack corruption detected");
        const uint32_t back = stack_.back().word();
        stack_.pop();
        if (!need(n)) return pc_ = pc, fault();
        stack_.popTo(stack_.size() - n);
        PUSH(return_);
        if (back == 0) return pc_ = pc, true;
        VM_GO(back);
        VM_NEXT;
      }
      VM_CASE(SetRet)
        if (!need(1)) return pc_ = pc, fault();
        return_ = std::move(stack_.back());
        stack_.pop();
        VM_NEXT;
      VM_FUSED(SetRetReturn, fSetRetReturn) {
        // The frame and the return position where the three expect them, and a
        // return into the code: all in one step.
        const size_t size = stack_.size();
        const uint32_t n = slot->operand;
        if (size >= 3 + size_t(n) && stack_[size - 2].tag() == tFrame && stack_[size - 3].tag() == tReturn) [[likely]] {
          const uint32_t back = stack_[size - 3].word();
          if (back != 0 && back < codeEnd) [[likely]] {
            return_ = std::move(stack_.back());
            fp_ = stack_[size - 2].word();
            stack_.popTo(size - 3 - n);
            PUSH(return_);
            VM_GO(back);
            VM_NEXT;
          }
        }
        pc -= 3;  // anything else runs them as themselves
        if (!need(1)) return pc_ = pc, fault();
        return_ = std::move(stack_.back());
        stack_.pop();
        VM_NEXT;
      }
      VM_CASE(SetRet0) return_.setInt(0); VM_NEXT;
      VM_CASE(Pop)
        if (!need(1)) return pc_ = pc, fault();
        stack_.pop();
        VM_NEXT;
      VM_CASE(PopN) {
        const uint32_t n = slot->operand;
        if (!need(n)) return pc_ = pc, fault();
        stack_.popTo(stack_.size() - n);
        VM_NEXT;
      }
      VM_CASE(Link) {
        const uint32_t n = slot->operand;
        PUSH(Value::ofTagged(tFrame, uint32_t(fp_)));
        fp_ = uint32_t(stack_.size() - n - 2);
        VM_NEXT;
      }
      VM_CASE(UnLink)
        if (!need(1)) return pc_ = pc, fault();
        if (stack_.back().tag() != tFrame) return pc_ = pc, error(u"Stack corruption detected");
        fp_ = stack_.back().word();
        stack_.pop();
        VM_NEXT;
      VM_CASE(Halt) return pc_ = pc, true;
      VM_CASE(Swap)
        if (!need(2)) return pc_ = pc, fault();
        std::swap(stack_.back(), stack_[stack_.size() - 2]);
        VM_NEXT;
      VM_CASE(Nop)
      VM_CASE(NopAlt)
      VM_CASE(NopWord) VM_NEXT;
      VM_CASE(WordPFP)
        PUSH(Value::ofInt(int32_t((layout_ == Layout::late ? stackBase : 0) + uint32_t(fp_) + slot->operand)));
        VM_NEXT;
      VM_FUSED(WordPFPLoad, fWordPFPLoad) {
        Value* cell = cellAt((layout_ == Layout::late ? stackBase : 0) + uint32_t(fp_) + slot->operand);
        if (!cell) return pc_ = pc, false;
        PUSH(*cell);
        VM_NEXT;
      }
      VM_FUSED(LocalStep, fLocalStep) {
        const uint32_t address = (layout_ == Layout::late ? stackBase : 0) + uint32_t(fp_) + slot->operand;
        // A stack slot only: anything else may need a report, which the step makes.
        if (address - stackBase < stack_.size() && address >= stackBase && stack_.hasRoom(1)) [[likely]] {
          Value& cell = stack_[address - stackBase];
          if (cell.tag() == tInt) [[likely]] {
            cell.setInt(int32_t(cell.word() + (slot->aux ? 1u : ~0u)));
            VM_NEXT;
          }
        }
        // Anything else runs the three as themselves, from the step.
        PUSH(Value::ofInt(int32_t(address)));
        pc -= 2;
        VM_NEXT;
      }
#if defined(__GNUC__)
    end:
      return ended(pc);
    undefined:
#else
      case fEnd:
        return ended(pc);
      default:
#endif
      return pc_ = pc, error(u"opcode undefined ");
    }
  }
#undef VM_CASE
#undef VM_FUSED
#undef VM_NEXT
#undef VM_GO
#undef VM_STOP_CHECK
}

}  // namespace v2
