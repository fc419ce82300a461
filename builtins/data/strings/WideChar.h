// Case mapping and character classes of single UTF-16 code units over the whole
// basic plane, as the device's wide-character C library gives them. Surrogates
// and unassigned units have no class and map to themselves.
#pragma once

#include <cstdint>

namespace builtins::data {

// The device's character-type bits.
inline constexpr uint32_t C1_UPPER = 0x001;
inline constexpr uint32_t C1_LOWER = 0x002;
inline constexpr uint32_t C1_DIGIT = 0x004;
inline constexpr uint32_t C1_ALPHA = 0x100;

char16_t towupper(char16_t c);
char16_t towlower(char16_t c);
// The character-type bits of c that are also in mask (0 when none).
uint32_t iswctype(char16_t c, uint32_t mask);

}  // namespace builtins::data
