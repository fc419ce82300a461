// Little-endian reader over the bytes of an applet file. Reading past the end
// yields zeros and marks the reader as overrun, so a parser can read a whole
// section and refuse the file once at the end.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace applet {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool overrun() const { return overrun_; }
  size_t position() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

  uint8_t u8() { return uint8_t(number(1)); }
  uint16_t u16() { return uint16_t(number(2)); }
  uint32_t u32() { return uint32_t(number(4)); }
  uint64_t u64() { return number(8); }
  double f64() {
    uint64_t bits = number(8);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }

  // The next n bytes, or an empty span (and overrun) when fewer are left.
  std::span<const uint8_t> bytes(uint64_t n) {
    if (!take(n)) return {};
    return bytes_.subspan(pos_ - size_t(n), size_t(n));
  }
  // n UTF-16LE code units.
  std::u16string text(uint64_t units) {
    std::span<const uint8_t> raw = bytes(units * 2);
    std::u16string s(raw.size() / 2, u'\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = char16_t(raw[2 * i] | raw[2 * i + 1] << 8);
    return s;
  }

 private:
  bool take(uint64_t n) {
    if (overrun_ || n > remaining()) {
      overrun_ = true;
      return false;
    }
    pos_ += size_t(n);
    return true;
  }
  uint64_t number(unsigned width) {
    if (!take(width)) return 0;
    uint64_t v = 0;
    for (unsigned i = 0; i < width; ++i) v |= uint64_t(bytes_[pos_ - width + i]) << (8 * i);
    return v;
  }

  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool overrun_ = false;
};

}  // namespace applet
