// The device's system ANSI code page, Windows-1252: the conversions that the file
// and port builtins (and everything else that speaks of "the ANSI code page") use
// between bytes and the runtime's UTF-16 text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text {

// The character of one byte. The five bytes that the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value,
// as the device's conversion does, so every byte survives a round trip.
char16_t ansiToWideChar(uint8_t byte);

// The byte of one character; '?' when the code page has none.
uint8_t wideCharToAnsi(char16_t c);

// Bytes to text, one character per byte (zero bytes included).
std::u16string ansiToWide(std::string_view bytes);

// Text to bytes, one byte per character; a character the code page lacks becomes
// '?', and a surrogate pair (one character) becomes a single '?'.
std::string wideToAnsi(std::u16string_view text);

}  // namespace platform::text
