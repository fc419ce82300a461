/*
 * Converts class ids between the GUID struct and its 38-character braced text. Parsing collects
 * the digits into bytes in text order and builds the integers by shifts, so the result does not
 * depend on the machine's byte order. Formatting writes the same groups back, so a parsed id comes
 * out in one upper-case form.
 */
#include "platform/com/Guid.h"

namespace platform::com {

namespace {

// Digits per group of the text form and how they fill the id's bytes.
constexpr size_t kGroups[] = {8, 4, 4, 4, 12};

int hexDigit(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<GUID> parseGuid(std::u16string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  uint8_t bytes[16];  // in text order: Data1..Data3 big-endian as written, then Data4
  size_t pos = 1, out = 0;
  for (size_t g = 0; g < std::size(kGroups); ++g) {
    // The length is already known to be 38: 32 digits and 4 dashes after the brace end at index
    // 37, so no read here needs its own bound check.
    if (g > 0 && text[pos++] != '-') return std::nullopt;
    for (size_t i = 0; i < kGroups[g]; i += 2) {
      const int hi = hexDigit(text[pos++]), lo = hexDigit(text[pos++]);
      if (hi < 0 || lo < 0) return std::nullopt;
      bytes[out++] = uint8_t(hi << 4 | lo);
    }
  }
  GUID id;
  id.Data1 = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
  id.Data2 = uint16_t(bytes[4] << 8 | bytes[5]);
  id.Data3 = uint16_t(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) id.Data4[i] = bytes[8 + i];
  return id;
}

std::u16string guidText(const GUID& id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::u16string s = u"{";
  auto put = [&](uint64_t v, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) s += char16_t(kHex[(v >> shift) & 15]);
  };
  put(id.Data1, 8);
  s += '-';
  put(id.Data2, 4);
  s += '-';
  put(id.Data3, 4);
  s += '-';
  put(id.Data4[0], 2);
  put(id.Data4[1], 2);
  s += '-';
  for (int i = 2; i < 8; ++i) put(id.Data4[i], 2);
  s += '}';
  return s;
}

}  // namespace platform::com
