// The instruction set of the older applets as one table, from which the opcode
// enum, the names and operand sizes, the interpreter's handler table, the
// assembler and the disassembler are made. Operands follow the opcode byte,
// big-endian; 2-byte operands are unsigned.
//
// X(code, Name, operandBytes)
#pragma once

#include <cstdint>
#include <string_view>

#define VELMARC_V2_OPCODES(X) \
  X(0, CInt, 4)               \
  X(1, CChar, 1)              \
  X(2, CFloat, 2)             \
  X(3, CString, 2)            \
  X(4, CWord, 2)              \
  X(5, ToInt, 0)              \
  X(6, ToChar, 0)             \
  X(7, ToFloat, 0)            \
  X(8, ToString, 0)           \
  X(9, Load, 0)               \
  X(10, Save, 0)              \
  X(11, Array, 0)             \
  X(12, LoadReg, 2)           \
  X(13, SaveReg, 2)           \
  X(14, IncA, 0)              \
  X(15, DecA, 0)              \
  X(16, IncB, 0)              \
  X(17, DecB, 0)              \
  X(18, Add, 0)               \
  X(19, Sub, 0)               \
  X(20, Mult, 0)              \
  X(21, Div, 0)               \
  X(22, Mod, 0)               \
  X(23, Neg, 0)               \
  X(24, Not, 0)               \
  X(25, And, 0)               \
  X(26, Or, 0)                \
  X(27, Eq, 0)                \
  X(28, NEq, 0)               \
  X(29, LT, 0)                \
  X(30, LTE, 0)               \
  X(31, GT, 0)                \
  X(32, GTE, 0)               \
  X(33, Jmp, 2)               \
  X(34, JmpZ, 2)              \
  X(35, JmpNZ, 2)             \
  X(36, DirectStackCall, 0)   \
  X(37, BuiltinCall, 1)       \
  X(38, Ret, 1)               \
  X(39, SetRet, 0)            \
  X(40, SetRet0, 0)           \
  X(41, Pop, 0)               \
  X(42, PopN, 2)              \
  X(43, Link, 1)              \
  X(44, UnLink, 0)            \
  X(45, Halt, 0)              \
  X(46, Swap, 0)              \
  X(47, Nop, 0)               \
  X(48, BAnd, 0)              \
  X(49, BOr, 0)               \
  X(50, BNot, 0)              \
  X(51, SL, 0)                \
  X(52, SR, 0)                \
  X(53, Xor, 0)               \
  X(54, NopAlt, 0)            \
  X(55, NopWord, 2)           \
  X(56, WordPFP, 2)           \
  X(57, DirectCall, 2)

namespace v2 {

enum class Op : uint8_t {
#define VELMARC_V2_OP_ENUM(code, name, bytes) name = code,
  VELMARC_V2_OPCODES(VELMARC_V2_OP_ENUM)
#undef VELMARC_V2_OP_ENUM
};

inline constexpr unsigned kOpcodeCount = 58;  // 58 to 255 are undefined

struct OpcodeInfo {
  std::string_view name;
  unsigned operandBytes;
};

inline constexpr OpcodeInfo kOpcodes[kOpcodeCount] = {
#define VELMARC_V2_OP_INFO(code, name, bytes) {#name, bytes},
    VELMARC_V2_OPCODES(VELMARC_V2_OP_INFO)
#undef VELMARC_V2_OP_INFO
};

}  // namespace v2
