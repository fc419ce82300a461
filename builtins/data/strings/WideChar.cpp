#include "builtins/data/strings/WideChar.h"

#include "platform/text/UnicodeCase.h"

namespace builtins::data {

namespace {

// A simple case mapping that would leave the basic plane cannot be held in one
// unit; such a character keeps its case.
char16_t inPlane(char32_t mapped, char16_t original) {
  return mapped <= 0xFFFF ? char16_t(mapped) : original;
}

}  // namespace

char16_t towupper(char16_t c) { return inPlane(platform::text::toUpper(c), c); }
char16_t towlower(char16_t c) { return inPlane(platform::text::toLower(c), c); }

uint32_t iswctype(char16_t c, uint32_t mask) {
  uint32_t bits = 0;
  if (platform::text::isUpper(c)) bits |= C1_UPPER;
  if (platform::text::isLower(c)) bits |= C1_LOWER;
  if (platform::text::isDigit(c)) bits |= C1_DIGIT;
  if (platform::text::isAlpha(c)) bits |= C1_ALPHA;
  return bits & mask;
}

}  // namespace builtins::data
