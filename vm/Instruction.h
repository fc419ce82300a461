// One decoded instruction: the opcode byte and an 8-byte operand area. A 4-byte
// operand fills the first four bytes (the rest stay zero); CFloat's binary64 fills
// all eight. Every record has the same size, so instruction i is reached by index.
#pragma once

#include <cstdint>
#include <cstring>

#include "vm/Opcodes.h"

namespace vm {

struct Instruction {
  uint8_t op = 0;
  uint8_t operand[8] = {};

  uint32_t word() const { uint32_t w; std::memcpy(&w, operand, 4); return w; }
  int32_t signedWord() const { return int32_t(word()); }
  double real() const { double d; std::memcpy(&d, operand, 8); return d; }
  uint64_t bits() const { uint64_t b; std::memcpy(&b, operand, 8); return b; }

  static Instruction make(uint8_t op, uint32_t word = 0) {
    Instruction i;
    i.op = op;
    std::memcpy(i.operand, &word, 4);
    return i;
  }
  static Instruction make(Op op, uint32_t word = 0) { return make(uint8_t(op), word); }
  static Instruction makeFloat(double value) {
    Instruction i;
    i.op = uint8_t(Op::CFloat);
    std::memcpy(i.operand, &value, 8);
    return i;
  }
};

}  // namespace vm
