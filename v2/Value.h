// The value of the older machine: a payload word (an int, a char in the low half,
// binary32 bits, a code offset or a stack slot), a second word that only the
// double uses, a tag, and for a string its text. Texts are shared, counted records
// (vm::TextRecord, inside the memory budget), so a copy costs no duplication and
// no text is ever freed twice; the text is never changed while shared.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "vm/Value.h"

namespace v2 {

enum Tag : uint32_t {
  tInt = 0,
  tChar = 1,
  tFloat = 2,
  tString = 3,
  tReturn = 5,  // return position: a byte offset in the code
  tFrame = 6,   // saved frame pointer: a stack slot
  tDouble = 8,  // binary64 across both words; made by no opcode
};

class Value {
 public:
  Value() = default;
  Value(const Value& o) : bits_(o.bits_), tag_(o.tag_), text_(o.text_) { vm::TextRecord::retain(text_); }
  Value(Value&& o) noexcept : bits_(o.bits_), tag_(o.tag_), text_(o.text_) { o.text_ = nullptr; }
  ~Value() { vm::TextRecord::release(text_); }
  Value& operator=(const Value& o) {
    if (this != &o) {
      vm::TextRecord::retain(o.text_);
      vm::TextRecord::release(text_);
      bits_ = o.bits_, tag_ = o.tag_, text_ = o.text_;
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    std::swap(text_, o.text_);
    bits_ = o.bits_, tag_ = o.tag_;
    return *this;
  }

  static Value ofInt(int32_t v) { return Value(tInt, uint32_t(v)); }
  static Value ofChar(uint16_t v) { return Value(tChar, v); }
  static Value ofFloat(float f) { return Value(tFloat, std::bit_cast<uint32_t>(f)); }
  static Value ofDouble(double d) {
    Value v(tDouble, 0);
    v.bits_ = std::bit_cast<uint64_t>(d);
    return v;
  }
  static Value ofTagged(uint32_t tag, uint32_t word) { return Value(tag, word); }
  // Throws std::bad_alloc when the text does not fit in memory or the budget.
  static Value ofString(std::u16string_view s) {
    Value v(tString, 0);
    v.text_ = vm::TextRecord::make(s.data(), uint32_t(s.size()));
    return v;
  }
  // A string that shares `r` (adds a reference).
  static Value sharing(vm::TextRecord* r) {
    Value v(tString, 0);
    vm::TextRecord::retain(r);
    v.text_ = r;
    return v;
  }

  uint32_t tag() const { return tag_; }
  uint32_t word() const { return uint32_t(bits_); }
  int32_t asInt() const { return int32_t(word()); }
  uint16_t asChar() const { return uint16_t(word()); }
  float asFloat() const { return std::bit_cast<float>(word()); }
  double asDouble() const { return std::bit_cast<double>(bits_); }
  std::u16string_view text() const {
    return text_ ? std::u16string_view(text_->data(), text_->length) : std::u16string_view();
  }
  vm::TextRecord* textRecord() const { return text_; }

  // Setters replace the whole value; a string's text is let go.
  void setInt(int32_t v) { set(tInt, uint32_t(v)); }
  void setChar(uint16_t v) { set(tChar, v); }
  void setFloat(float f) { set(tFloat, std::bit_cast<uint32_t>(f)); }
  void set(uint32_t tag, uint32_t word) {
    if (text_) {
      vm::TextRecord::release(text_);
      text_ = nullptr;
    }
    tag_ = tag, bits_ = word;
  }
  // The tag alone, payload words kept (what a float conversion of an odd tag does).
  void retag(uint32_t tag) {
    if (text_ && tag != tString) {
      vm::TextRecord::release(text_);
      text_ = nullptr;
    }
    tag_ = tag;
  }

 private:
  Value(uint32_t tag, uint32_t word) : bits_(word), tag_(tag) {}

  // The payload word, and above it the double's second word: one field, so that
  // a value written in one step is read back in one (two halves written apart
  // and read together stall the processor).
  uint64_t bits_ = 0;
  uint32_t tag_ = tInt;
  vm::TextRecord* text_ = nullptr;
};

}  // namespace v2
