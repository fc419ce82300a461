// Case mapping, case folding and the letter and digit classes of Unicode, for the
// device's file names and the string builtins. ASCII is answered here; anything
// else asks ICU, which is loaded on first use, so that a run that meets only ASCII
// never loads it. Where ICU cannot be loaded, other characters keep their case and
// belong to no class.
#pragma once

namespace platform::text {

char32_t foldCase(char32_t c);  // simple default case folding
char32_t toUpper(char32_t c);   // simple mappings
char32_t toLower(char32_t c);
bool isUpper(char32_t c);
bool isLower(char32_t c);
bool isDigit(char32_t c);  // decimal digits
bool isAlpha(char32_t c);

}  // namespace platform::text
