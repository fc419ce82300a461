/*
 * Converts by decoding one code point at a time and appending it in the other encoding. The
 * decoders advance the index themselves, by at least one unit even on bad input, so the loops end
 * without an increment of their own. Strict and lenient forms share this path and differ only in
 * what they do with kBad.
 */
#include "platform/text/Utf8.h"

#include <cstdint>

namespace platform::text {

namespace {

// Lies above U+10FFFF, so it cannot collide with a decoded character.
constexpr char32_t kBad = 0xFFFFFFFF;

// Decodes one code point at s[i], advancing i; kBad for a malformed sequence (i
// then moves past its first byte).
char32_t decodeUtf8(std::string_view s, size_t& i) {
  uint8_t b = uint8_t(s[i++]);
  if (b < 0x80) return b;
  int extra;
  char32_t cp;
  char32_t min;
  // The lead byte gives the count of continuation bytes, the top bits of the value and the
  // smallest value allowed at that length. E2 82 AC starts with cp = 2, then becomes 0x82 and
  // finally 0x20AC.
  if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; min = 0x80; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; min = 0x800; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; min = 0x10000; }
  else return kBad;
  size_t start = i;
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) {
      // Rewinds so that the bytes after the lead are looked at again: in E2 82 41 the final 'A'
      // survives the lenient conversion, after two replacement characters.
      i = start;
      return kBad;
    }
    cp = (cp << 6) | (uint8_t(s[i++]) & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kBad;
  return cp;
}

void appendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(char16_t(cp));
  } else {
    // Leaves 20 bits to split between the halves: U+1F600 gives 0xF600, hence D83D and DE00.
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
  }
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(char(cp));
  } else if (cp < 0x800) {
    out.push_back(char(0xC0 | (cp >> 6)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(char(0xE0 | (cp >> 12)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(char(0xF0 | (cp >> 18)));
    out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(char(0x80 | (cp & 0x3F)));
  }
}

// Decodes one code point of UTF-16 at s[i]; kBad for a lone surrogate.
char32_t decodeUtf16(std::u16string_view s, size_t& i) {
  char16_t c = s[i++];
  if (c < 0xD800 || c > 0xDFFF) return c;
  if (c <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
    char32_t lo = s[i++];
    // Reverses the split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (lo - 0xDC00);
  }
  return kBad;
}

}  // namespace

std::optional<std::u16string> utf8ToUtf16Strict(std::string_view s) {
  std::u16string out;
  // Enough for the whole result, since no UTF-8 sequence yields more UTF-16 units than it has
  // bytes.
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = decodeUtf8(s, i);
    if (cp == kBad) return std::nullopt;
    appendUtf16(out, cp);
  }
  return out;
}

std::optional<std::string> utf16ToUtf8Strict(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = decodeUtf16(s, i);
    if (cp == kBad) return std::nullopt;
    appendUtf8(out, cp);
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = decodeUtf8(s, i);
    appendUtf16(out, cp == kBad ? 0xFFFD : cp);
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    char32_t cp = decodeUtf16(s, i);
    appendUtf8(out, cp == kBad ? 0xFFFD : cp);
  }
  return out;
}

}  // namespace platform::text
