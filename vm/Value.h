// The value record of the machine: a type tag, an 8-byte payload and a handle to a
// shared, reference-counted text. Stack slots, memory cells, builtin arguments and
// results are all Values.
//
// Copy rules follow the machine's assignment: the destination takes the source's tag
// and as much of the payload as that tag uses (the int, the char or the float); the
// rest of the destination's payload stays as it was. Only a string source also
// hands over its text. A non-string copy leaves the destination's old text in place,
// unseen (converting such a value back to a string shows it again, as on the device).
// A new value starts from a zero payload, so copy construction is that assignment
// made to a fresh value; move construction relocates the value whole.
//
// Values belong to one thread (the applet thread); reference counts are not atomic.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace vm {

static_assert(std::endian::native == std::endian::little, "the value layout is little-endian");

enum ValueType : uint32_t {
  vtInt = 0,
  vtChar = 1,
  vtFloat = 2,
  vtString = 3,
  // 4 has no name and is never produced
  vtVoid = 5,
  vtAddr = 6,
  vtStackIndex = 7,
  vtNone = 8,
};

// Shared text: zero-terminated UTF-16 with its length in code units. Allocated as
// one block (header followed by room for `capacity` code units and the zero).
// Never changed while shared.
struct TextRecord {
  uint32_t refs;
  uint32_t length;
  uint32_t capacity;
  char16_t* data() { return reinterpret_cast<char16_t*>(this + 1); }
  const char16_t* data() const { return reinterpret_cast<const char16_t*>(this + 1); }

  // New record with count 1 holding a copy of the text; throws std::bad_alloc when
  // the host has no memory for it or it does not fit in the memory budget.
  static TextRecord* make(const char16_t* text, uint32_t length);
  // New record with count 1 of `length` units, contents uninitialised but terminated.
  static TextRecord* allocate(uint32_t length) { return allocate(length, length); }
  // The same with room for `capacity` (at least `length`) units.
  static TextRecord* allocate(uint32_t length, uint32_t capacity);
  static void release(TextRecord* r) {
    if (r && --r->refs == 0) destroy(r);
  }
  static void retain(TextRecord* r) {
    if (r) ++r->refs;
  }
  // Bytes a record with room for `capacity` units takes.
  static uint64_t bytesFor(uint32_t capacity) { return sizeof(TextRecord) + (uint64_t(capacity) + 1) * sizeof(char16_t); }

 private:
  static void destroy(TextRecord* r);  // frees it and gives its bytes back to the budget
};

// The payload bits that a copy of a value with this tag carries.
inline uint64_t payloadMask(uint32_t type) {
  static constexpr uint64_t kMasks[] = {
      0xFFFFFFFF,          // vtInt
      0xFFFF,              // vtChar
      ~uint64_t(0),        // vtFloat
      0, 0, 0,             // vtString (its text instead), 4, vtVoid
      0xFFFFFFFF,          // vtAddr
      0xFFFFFFFF,          // vtStackIndex
      0,                   // vtNone
  };
  return type < std::size(kMasks) ? kMasks[type] : 0;
}

class Value {
 public:
  Value() = default;
  Value(const Value& o) : type_(o.type_), bits_(o.bits_ & payloadMask(o.type_)) {
    if (o.type_ == vtString && o.text_) {
      text_ = o.text_;
      ++text_->refs;
    }
  }
  // Moving a value relocates it whole (the stack moves its slots when it grows).
  Value(Value&& o) noexcept : type_(o.type_), bits_(o.bits_), text_(o.text_) { o.text_ = nullptr; }
  ~Value() {
    if (text_) TextRecord::release(text_);
  }

  // The machine's assignment (see the file comment).
  Value& operator=(const Value& o) {
    copyPayload(o);
    if (o.type_ == vtString && o.text_ != text_) {
      TextRecord::retain(o.text_);
      TextRecord::release(text_);
      text_ = o.text_;
    }
    return *this;
  }
  // Moving is an optimisation of assignment with the same visible result.
  Value& operator=(Value&& o) noexcept {
    copyPayload(o);
    if (o.type_ == vtString) std::swap(text_, o.text_);
    return *this;
  }

  static Value ofInt(int32_t v) { Value r; r.setInt(v); return r; }
  static Value ofChar(uint16_t v) { Value r; r.setChar(v); return r; }
  static Value ofFloat(double v) { Value r; r.setFloat(v); return r; }
  static Value ofString(std::u16string_view s) { Value r; r.setString(s); return r; }
  static Value ofAddr(int32_t v) { Value r; r.setTagged(vtAddr, v); return r; }
  static Value ofStackIndex(int32_t v) { Value r; r.setTagged(vtStackIndex, v); return r; }

  uint32_t type() const { return type_; }
  // The int and the char are the payload's first bytes, i.e. its low bits on a
  // little-endian host. Whole-word accesses keep stores and loads of the payload
  // the same width, which the dispatch loop's speed depends on.
  int32_t asInt() const { return int32_t(uint32_t(bits_)); }
  uint16_t asChar() const { return uint16_t(bits_); }
  double asFloat() const { double v; std::memcpy(&v, &bits_, 8); return v; }
  uint64_t payloadBits() const { return bits_; }

  // The text handle's text, whatever the tag (empty when there is none).
  std::u16string_view text() const {
    return text_ ? std::u16string_view(text_->data(), text_->length) : std::u16string_view();
  }
  // Zero-terminated text.
  const char16_t* textZ() const { return text_ ? text_->data() : u""; }
  uint32_t textLength() const { return text_ ? text_->length : 0; }
  TextRecord* textRecord() const { return text_; }

  // Setters change tag and payload together and keep the text handle, except
  // setString, which gives the value a private record with the new text.
  void setInt(int32_t v) { type_ = vtInt; bits_ = uint32_t(v); }
  // What assigning an int value does: the rest of the payload stays.
  void assignInt(int32_t v) { type_ = vtInt; bits_ = (bits_ & ~uint64_t(0xFFFFFFFF)) | uint32_t(v); }
  void setChar(uint16_t v) { type_ = vtChar; bits_ = v; }
  void setFloat(double v) { type_ = vtFloat; std::memcpy(&bits_, &v, 8); }
  void setTagged(uint32_t type, int32_t v) { type_ = type; bits_ = uint32_t(v); }
  void setType(uint32_t type) { type_ = type; }
  void setPayloadBits(uint64_t bits) { bits_ = bits; }
  void setString(std::u16string_view s);
  // Replace only the text (tag unchanged); takes over one reference of `r`.
  void adoptText(TextRecord* r) { TextRecord::release(text_); text_ = r; }
  // Make the value a string sharing `r` (adds a reference).
  void shareText(TextRecord* r) {
    type_ = vtString;
    TextRecord::retain(r);
    TextRecord::release(text_);
    text_ = r;
  }

 private:
  void copyPayload(const Value& o) {
    uint64_t mask = payloadMask(o.type_);
    type_ = o.type_;
    bits_ = (bits_ & ~mask) | (o.bits_ & mask);
  }

  uint32_t type_ = vtNone;
  uint64_t bits_ = 0;
  TextRecord* text_ = nullptr;
};

}  // namespace vm
