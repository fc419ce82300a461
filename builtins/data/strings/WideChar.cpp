#include "builtins/data/strings/WideChar.h"

#include <unicode/uchar.h>

namespace builtins::data {

namespace {

// A simple case mapping that would leave the basic plane cannot be held in one
// unit; such a character keeps its case.
char16_t inPlane(UChar32 mapped, char16_t original) {
  return mapped >= 0 && mapped <= 0xFFFF ? char16_t(mapped) : original;
}

}  // namespace

char16_t towupper(char16_t c) { return inPlane(u_toupper(c), c); }
char16_t towlower(char16_t c) { return inPlane(u_tolower(c), c); }

uint32_t iswctype(char16_t c, uint32_t mask) {
  uint32_t bits = 0;
  if (u_isupper(c)) bits |= C1_UPPER;
  if (u_islower(c)) bits |= C1_LOWER;
  if (u_isdigit(c)) bits |= C1_DIGIT;
  if (u_isalpha(c)) bits |= C1_ALPHA;
  return bits & mask;
}

}  // namespace builtins::data
