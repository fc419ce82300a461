// The handler numbers of the dispatch loop, internal to the machine: the opcodes
// themselves, then the machine's own handlers. Most of these are superinstructions:
// a common sequence run as one step when its fast path applies; otherwise they run
// their first instruction alone, so results, messages and error indexes are always
// those of the plain sequence. The lists are X-macros, so the enum, the threaded
// label table and the handlers come from one place.
#pragma once

#include <cstdint>

#include "vm/Opcodes.h"

namespace vm {

// Integer fast paths of the superinstructions:
// wrapping arithmetic on uint32_t a, b and signed comparison of int32_t a, b.
// The third column says when the fast path applies (b is the operand).
#define VM_INT_BINOPS(X)                                                   \
  X(Add, a + b, true) X(Sub, a - b, true) X(Mult, a * b, true)             \
  X(BAnd, a & b, true) X(BOr, a | b, true) X(Xor, a ^ b, true)             \
  X(Div, uint32_t(int32_t(a) / int32_t(b)), b + 1 > 1) /* b not 0 or -1 */ \
  X(Mod, uint32_t(int32_t(a) % int32_t(b)), b + 1 > 1)
#define VM_COMPARISONS(X) X(Eq, ==) X(NEq, !=) X(LT, <) X(LTE, <=) X(GT, >) X(GTE, >=)

#define VM_OWN_HANDLERS(X) \
  X(End)                    /* the marker after the last instruction */      \
  X(NoHandler)              /* Array, RelativeCall, ... and bytes above 61 */ \
  X(LoadLocal)              /* WordPFP k; Load */                             \
  X(LoadGlobal)             /* CInt a; Load */                                \
  X(SavePop)                /* Save; Pop */                                   \
  X(AddSave)                /* Add; Save */                                   \
  X(AddSavePop)             /* Add; Save; Pop */                              \
  X(Return1)                /* SetRet 1; [PopN k;] UnLink; Ret n */           \
  X(CallLink)               /* DirectCall t, where t is a Link */             \
  X(LocalRef)               /* WordPFP k; WordPFP j; Load */                  \
  X(GlobalRef)              /* CInt a; CInt b; Load */                        \
  X(StepPop)                /* IncA, IncB, DecA or DecB; Pop */               \
  X(StepLocal)              /* WordPFP k; IncB (or the others); Pop */

enum Handler : uint8_t {
#define VM_HANDLER_ENUM(code, name, operand, handler) h##name = code,
  VELMARC_OPCODES(VM_HANDLER_ENUM)
#undef VM_HANDLER_ENUM
#define VM_ENUM(name) h##name,
#define VM_ENUM_OP(name, expr, fast) hConst##name, hConstSave##name, hLocalConst##name,
#define VM_ENUM_CMP(name, op) hConst##name, hCmpJmp##name, hConstCmpJmp##name, hLocalCmpJmp##name,
  hFirstOwn = kOpcodeCount - 1,
  VM_OWN_HANDLERS(VM_ENUM)
  // CInt c; Add / CInt c; Add; Save; Pop / WordPFP k; Load; CInt c; Add ...
  VM_INT_BINOPS(VM_ENUM_OP)
  // CInt c; LT / LT; JmpZ / CInt c; LT; JmpZ / WordPFP k; Load; CInt c; LT; JmpZ ...
  VM_COMPARISONS(VM_ENUM_CMP)
#undef VM_ENUM
#undef VM_ENUM_OP
#undef VM_ENUM_CMP
  hHandlerCount
};

}  // namespace vm
