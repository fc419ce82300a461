/*
 * Picks a handler for step i by matching its opcode and the ones after it against fixed patterns.
 * Machine::fuse only reads steps_ and returns the choice, falling back to the step's own handler
 * when nothing matches. The small helpers classify opcodes and turn an operator into the handler
 * of its fused form.
 */
#include "vm/Handlers.h"
#include "vm/Machine.h"

// Choice of the superinstruction that starts at each instruction. A sequence is
// fused wherever it occurs; its later instructions keep their own handlers, since
// a jump may land on them.

namespace vm {

namespace {

bool isComparison(uint8_t op) { return op >= uint8_t(Op::Eq) && op <= uint8_t(Op::GTE); }
bool isCondJump(uint8_t op) { return op == uint8_t(Op::JmpZ) || op == uint8_t(Op::JmpNZ); }
bool isStep(uint8_t op) { return op >= uint8_t(Op::IncA) && op <= uint8_t(Op::DecB); }

uint8_t constOpHandler(uint8_t op) {
  switch (op) {
#define VM_CONST_CASE(name, expr, fast) case uint8_t(Op::name): return hConst##name;
    VM_INT_BINOPS(VM_CONST_CASE)
#undef VM_CONST_CASE
#define VM_CONST_CASE(name, cmp) case uint8_t(Op::name): return hConst##name;
    VM_COMPARISONS(VM_CONST_CASE)
#undef VM_CONST_CASE
  }
  // Zero means the opcode is neither an integer operator nor a comparison; fuse tests for it
  // before using the result.
  return 0;
}
// The other forms of an operator follow its ConstX in the enum.
uint8_t constSaveHandler(uint8_t op) { return uint8_t(constOpHandler(op) + 1); }
uint8_t localConstHandler(uint8_t op) { return uint8_t(constOpHandler(op) + 2); }
uint8_t cmpJumpHandler(uint8_t op) { return uint8_t(constOpHandler(op) + 1); }
uint8_t constCmpJumpHandler(uint8_t op) { return uint8_t(constOpHandler(op) + 2); }
uint8_t localCmpJumpHandler(uint8_t op) { return uint8_t(constOpHandler(op) + 3); }

}  // namespace

uint8_t Machine::fuse(uint32_t i) const {
  const Step* s = &steps_[i];
  // Past the last step this yields 0xFF instead of reading beyond the array.
  auto op = [&](uint32_t k) { return i + k < count_ ? s[k].op : uint8_t(0xFF); };
  auto is = [&](uint32_t k, Op o) { return op(k) == uint8_t(o); };
  switch (Op(s->op)) {
    case Op::WordPFP:
      // Longer patterns come first: testing Load alone earlier would hide the four- and five-step
      // forms.
      if (is(1, Op::Load) && is(2, Op::CInt)) {
        if (isComparison(op(3)) && isCondJump(op(4))) return localCmpJumpHandler(op(3));
        if (constOpHandler(op(3)) && !isComparison(op(3))) return localConstHandler(op(3));
      }
      if (is(1, Op::Load)) return hLoadLocal;
      if (isStep(op(1)) && is(2, Op::Pop)) return hStepLocal;
      if (is(1, Op::WordPFP) && is(2, Op::Load)) return hLocalRef;
      break;
    case Op::CInt:
      if (is(1, Op::Load)) return hLoadGlobal;
      if (is(1, Op::CInt) && is(2, Op::Load)) return hGlobalRef;
      if (constOpHandler(op(1)) && !isComparison(op(1)) && is(2, Op::Save) && is(3, Op::Pop))
        return constSaveHandler(op(1));
      if (isComparison(op(1)) && isCondJump(op(2))) return constCmpJumpHandler(op(1));
      // Also reached by a comparison with no conditional jump after it, or arithmetic whose result
      // is not saved and popped.
      if (constOpHandler(op(1))) return constOpHandler(op(1));
      break;
    case Op::Save:
      if (is(1, Op::Pop)) return hSavePop;
      break;
    case Op::Add:
      if (is(1, Op::Save)) return is(2, Op::Pop) ? hAddSavePop : hAddSave;
      break;
    case Op::SetRet:
      if (s->word != 1) break;
      if (is(1, Op::UnLink) && is(2, Op::Ret)) return hReturn1;
      if (is(1, Op::PopN) && is(2, Op::UnLink) && is(3, Op::Ret)) return hReturn1;
      break;
    case Op::DirectCall:
      // The unsigned cast rejects negative targets too: -1 becomes 4294967295, which fails the
      // bound.
      if (uint32_t(s->word) < count_ && steps_[uint32_t(s->word)].op == uint8_t(Op::Link)) return hCallLink;
      break;
    default:
      if (isComparison(s->op) && isCondJump(op(1))) return cmpJumpHandler(s->op);
      if (isStep(s->op) && is(1, Op::Pop)) return hStepPop;
      break;
  }
  return s->handler;
}

}  // namespace vm
