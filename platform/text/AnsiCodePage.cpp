/*
 * Converts between bytes and UTF-16 through one 32-entry table, read by index towards text and
 * searched by value towards bytes. The string forms apply the single-character forms in turn, so
 * both share the same mapping.
 */
#include "platform/text/AnsiCodePage.h"

#include <array>

namespace platform::text {

namespace {

// 0x80..0x9F: the only range where the code page differs from Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

char16_t ansiToWideChar(uint8_t byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return char16_t(byte);
}

uint8_t wideCharToAnsi(char16_t c) {
  // These ranges keep their value. U+0080 is not among them and is not in the table either, so it
  // becomes '?', whereas U+0081 is found at index 1 and gives byte 0x81.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return uint8_t(c);
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return uint8_t(0x80 + i);
  }
  return '?';
}

std::u16string ansiToWide(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char b : bytes) out.push_back(ansiToWideChar(uint8_t(b)));
  return out;
}

std::string wideToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // Skips the low half; the high half still in c has no byte and yields the pair's one '?'.
    if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) ++i;
    out.push_back(char(wideCharToAnsi(c)));
  }
  return out;
}

}  // namespace platform::text
