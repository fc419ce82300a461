// The instruction set of format-3000 applets, as one table from which the opcode
// enum, the name table, the operand sizes, the handler table, the assembler and the
// disassembler are generated.
//
// X(code, Name, operand, hasHandler)
//   operand: None (no operand bytes), Word (4-byte little-endian word),
//            Float (8-byte IEEE binary64)
//   hasHandler: 0 for the five opcodes the machine has no handler for
#pragma once

#include <cstdint>

#define VELMARC_OPCODES(X)            \
  X(0, CInt, Word, 1)                 \
  X(1, CChar, Word, 1)                \
  X(2, CFloat, Float, 1)              \
  X(3, CString, Word, 1)              \
  X(4, ToInt, None, 1)                \
  X(5, ToChar, None, 1)               \
  X(6, ToFloat, None, 1)              \
  X(7, ToString, None, 1)             \
  X(8, Load, None, 1)                 \
  X(9, Save, None, 1)                 \
  X(10, Array, None, 0)               \
  X(11, IncA, None, 1)                \
  X(12, DecA, None, 1)                \
  X(13, IncB, None, 1)                \
  X(14, DecB, None, 1)                \
  X(15, Add, None, 1)                 \
  X(16, Sub, None, 1)                 \
  X(17, Mult, None, 1)                \
  X(18, Div, None, 1)                 \
  X(19, Mod, None, 1)                 \
  X(20, Neg, None, 1)                 \
  X(21, Not, None, 1)                 \
  X(22, And, None, 1)                 \
  X(23, Or, None, 1)                  \
  X(24, Eq, None, 1)                  \
  X(25, NEq, None, 1)                 \
  X(26, LT, None, 1)                  \
  X(27, LTE, None, 1)                 \
  X(28, GT, None, 1)                  \
  X(29, GTE, None, 1)                 \
  X(30, Jmp, Word, 1)                 \
  X(31, JmpZ, Word, 1)                \
  X(32, JmpNZ, Word, 1)               \
  X(33, Ret, Word, 1)                 \
  X(34, SetRet, Word, 1)              \
  X(35, SetRet0, None, 1)             \
  X(36, Pop, None, 1)                 \
  X(37, PopN, Word, 1)                \
  X(38, Link, Word, 1)                \
  X(39, UnLink, None, 1)              \
  X(40, Halt, None, 1)                \
  X(41, Swap, None, 1)                \
  X(42, BAnd, None, 1)                \
  X(43, BOr, None, 1)                 \
  X(44, BNot, None, 1)                \
  X(45, SL, None, 1)                  \
  X(46, SR, None, 1)                  \
  X(47, Xor, None, 1)                 \
  X(48, WordPFP, Word, 1)             \
  X(49, RelativeCall, Word, 0)        \
  X(50, RelativeStackCall, None, 0)   \
  X(51, DirectCall, Word, 1)          \
  X(52, DirectStackCall, None, 1)     \
  X(53, DupTop, Word, 1)              \
  X(54, DupTopBlock, Word, 1)         \
  X(55, LibraryCall, Word, 1)         \
  X(56, LoadN, Word, 1)               \
  X(57, SaveN, Word, 1)               \
  X(58, EqBlock, Word, 1)             \
  X(59, StackToGlobal, None, 0)       \
  X(60, StackInit, Word, 1)           \
  X(61, StaticLibCall, Word, 0)

namespace vm {

enum class Operand : uint8_t { None, Word, Float };

enum class Op : uint8_t {
#define VELMARC_OP_ENUM(code, name, operand, handler) name = code,
  VELMARC_OPCODES(VELMARC_OP_ENUM)
#undef VELMARC_OP_ENUM
};

inline constexpr unsigned kOpcodeCount = 62;  // valid opcodes are 0..61

// Operand kind of a valid opcode (code < kOpcodeCount).
constexpr Operand operandOf(unsigned code) {
  switch (code) {
#define VELMARC_OP_OPERAND(code, name, operand, handler) \
  case code:                                             \
    return Operand::operand;
    VELMARC_OPCODES(VELMARC_OP_OPERAND)
#undef VELMARC_OP_OPERAND
  }
  return Operand::None;
}

// Operand size in bytes of a valid opcode: 0, 4 or 8.
constexpr unsigned operandSize(unsigned code) {
  switch (operandOf(code)) {
    case Operand::Word: return 4;
    case Operand::Float: return 8;
    default: return 0;
  }
}

// True for the opcodes the machine executes; false for the five without handler
// and for anything that is not a valid opcode.
constexpr bool hasHandler(unsigned code) {
  switch (code) {
#define VELMARC_OP_HANDLER(code, name, operand, handler) \
  case code:                                             \
    return handler != 0;
    VELMARC_OPCODES(VELMARC_OP_HANDLER)
#undef VELMARC_OP_HANDLER
  }
  return false;
}

// Opcode name for messages: the names of 0..61, "Invalid" for anything else.
constexpr const char* opcodeName(unsigned code) {
  switch (code) {
#define VELMARC_OP_NAME(code, name, operand, handler) \
  case code:                                          \
    return #name;
    VELMARC_OPCODES(VELMARC_OP_NAME)
#undef VELMARC_OP_NAME
  }
  return "Invalid";
}

}  // namespace vm
