/*
 * Implements the string and character builtins as thin adapters: each reads its arguments from the
 * Call, computes a value, in several cases through a small text helper, and sets it as the result.
 * Helpers that cut a piece return views into the argument's own text, so nothing is copied until
 * the result is set. Lengths and indexes count UTF-16 units, so a surrogate pair counts as two. A
 * text may hold a character 0 inside it, and only strspn and strncmp stop there. No state is kept
 * between calls.
 */
#include "builtins/data/strings/StringBuiltins.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "builtins/data/strings/WideChar.h"

namespace builtins::data {

namespace {

// The zero-terminated view of a text: strspn and strncmp stop at a character 0
// even though the stored length runs further.
std::u16string_view untilZero(std::u16string_view s) {
  return s.substr(0, std::min(s.find(u'\0'), s.size()));
}

std::u16string_view leftPart(std::u16string_view s, int32_t n) {
  // The sign test must come before the conversion to size_t, where a negative n would become huge
  // and select the whole text.
  if (n <= 0) return {};
  return s.substr(0, std::min<size_t>(size_t(n), s.size()));
}

std::u16string_view rightPart(std::u16string_view s, int32_t n) {
  if (n <= 0) return {};
  const size_t count = std::min<size_t>(size_t(n), s.size());
  return s.substr(s.size() - count);
}

std::u16string_view subPart(std::u16string_view s, int32_t i, int32_t n) {
  // Signed comparisons in 64 bits, so i + n cannot overflow.
  const int64_t len = int64_t(s.size());
  int64_t count = n;
  // A piece that runs past the end is shortened: for "hello", i = 3 and n = 10 give 13 > 5, so
  // count becomes 2 and the result is "lo".
  if (int64_t(i) + count > len) count = len - i;
  if (count < 0 || i < 0 || i >= len) return {};
  return s.substr(size_t(i), size_t(count));
}

std::u16string formatFixed(double x, int32_t decimals) {
  // The device formats the nearest single-precision value, so 0.1 shows as
  // 0.1000000015 with ten decimals. A negative count of decimals is taken as
  // printf takes a negative precision: as if none were given. The text is cut to
  // 31 characters. Every float is exact within 149 decimals, so a larger precision
  // only appends zeros and need not be asked for.
  constexpr size_t kMaxChars = 31;
  // The limit of 200 also keeps the text inside buf: the largest float has 39 digits before the
  // point, so with sign, point and decimals it takes 241 characters.
  const int precision = decimals < 0 ? 6 : std::min<int32_t>(decimals, 200);
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "%.*f", precision, double(float(x)));
  if (n < 0) n = 0;
  const size_t len = std::min({size_t(n), sizeof buf - 1, kMaxChars});
  return std::u16string(buf, buf + len);
}

// Collects the digits from the lowest up and reverses them at the end: 255 gives "ff", then
// "ffx0", then "0xff". A negative number shows its 32-bit pattern, so -1 is 0xffffffff; 0 still
// passes through the loop once and gives 0x0.
std::u16string hexText(int32_t n) {
  uint32_t v = uint32_t(n);
  std::u16string digits;
  do {
    const uint32_t r = v % 16;
    digits.push_back(char16_t(r < 10 ? u'0' + r : u'a' + (r - 10)));
    v /= 16;
  } while (v);
  digits += u"x0";
  std::reverse(digits.begin(), digits.end());
  return digits;
}

template <char16_t (*Map)(char16_t)>
void mapCase(Call& call) {
  std::u16string s(call.argString(0));
  for (char16_t& c : s) c = Map(c);
  call.resultString(s);
}

// The result is the matching class bits, not 1: a character with the alpha and upper bits gives
// 0x101 = 257 for isalpha.
template <uint32_t Mask>
void charClass(Call& call) {
  call.resultInt(int32_t(iswctype(call.argChar(0), Mask)));
}

void strlenBuiltin(Call& call) { call.resultInt(int32_t(call.argString(0).size())); }

void strleftBuiltin(Call& call) { call.resultString(leftPart(call.argString(0), call.argInt(1))); }

void strrightBuiltin(Call& call) {
  call.resultString(rightPart(call.argString(0), call.argInt(1)));
}

void substrBuiltin(Call& call) {
  call.resultString(subPart(call.argString(0), call.argInt(1), call.argInt(2)));
}

void strrevBuiltin(Call& call) {
  std::u16string s(call.argString(0));
  std::reverse(s.begin(), s.end());
  call.resultString(s);
}

void strspnBuiltin(Call& call) {
  const std::u16string_view s = untilZero(call.argString(0));
  const std::u16string_view set = untilZero(call.argString(1));
  // "aabc" with the set "ab" stops at index 3. An empty set gives 0, because the first character
  // already fails.
  const size_t n = s.find_first_not_of(set);
  call.resultInt(int32_t(n == std::u16string_view::npos ? s.size() : n));
}

// The result is the difference of the first unequal units, not just a sign: "ab" against "abc"
// with n = 5 compares three positions and gives 0 - 99 = -99.
void strncmpBuiltin(Call& call) {
  const std::u16string_view a = untilZero(call.argString(0));
  const std::u16string_view b = untilZero(call.argString(1));
  const uint32_t n = uint32_t(call.argInt(2));  // negative: the whole strings
  const size_t span = std::min<size_t>(n, std::max(a.size(), b.size()));
  int32_t result = 0;
  for (size_t i = 0; i < span; ++i) {
    // Past its end a text reads as its terminating 0, which sorts first.
    const int32_t ca = i < a.size() ? a[i] : 0;
    const int32_t cb = i < b.size() ? b[i] : 0;
    if (ca != cb) {
      result = ca - cb;
      break;
    }
  }
  call.resultInt(result);
}

void strgetcBuiltin(Call& call) {
  const std::u16string_view s = call.argString(0);
  // As an unsigned number a negative index becomes huge, so the single test against the size
  // rejects it too.
  const uint32_t i = uint32_t(call.argInt(1));
  call.resultChar(i < s.size() ? s[i] : 0);
}

void strsetcBuiltin(Call& call) {
  const std::u16string_view s = call.argString(0);
  const uint32_t i = uint32_t(call.argInt(1));
  // An index outside the text gives an empty string, not an unchanged copy.
  if (i >= s.size()) {
    call.resultString(u"");
    return;
  }
  std::u16string copy(s);
  copy[i] = call.argChar(2);
  call.resultString(copy);
}

// Searches the whole stored length, going on past a character 0 inside the text.
void strchrBuiltin(Call& call) {
  const size_t i = call.argString(0).find(char16_t(call.argChar(1)));
  call.resultInt(i == std::u16string_view::npos ? -1 : int32_t(i));
}

void strrchrBuiltin(Call& call) {
  const size_t i = call.argString(0).rfind(char16_t(call.argChar(1)));
  call.resultInt(i == std::u16string_view::npos ? -1 : int32_t(i));
}

void fmtfloatBuiltin(Call& call) {
  call.resultString(formatFixed(call.argFloat(0), call.argInt(1)));
}

void hexstrBuiltin(Call& call) { call.resultString(hexText(call.argInt(0))); }

}  // namespace

void addStringBuiltins(BuiltinTable& table) {
  table.set(Slot::strlen, strlenBuiltin);
  table.set(Slot::strupr, mapCase<towupper>);
  table.set(Slot::strlwr, mapCase<towlower>);
  table.set(Slot::strleft, strleftBuiltin);
  table.set(Slot::strright, strrightBuiltin);
  table.set(Slot::substr, substrBuiltin);
  table.set(Slot::strrev, strrevBuiltin);
  table.set(Slot::strspn, strspnBuiltin);
  table.set(Slot::strncmp, strncmpBuiltin);
  table.set(Slot::strgetc, strgetcBuiltin);
  table.set(Slot::strsetc, strsetcBuiltin);
  table.set(Slot::strchr, strchrBuiltin);
  table.set(Slot::strrchr, strrchrBuiltin);
  table.set(Slot::isalpha, charClass<C1_ALPHA | C1_UPPER | C1_LOWER>);
  table.set(Slot::isalnum, charClass<C1_ALPHA | C1_UPPER | C1_LOWER | C1_DIGIT>);
  table.set(Slot::isupper, charClass<C1_UPPER>);
  table.set(Slot::islower, charClass<C1_LOWER>);
  table.set(Slot::fmtfloat, fmtfloatBuiltin);
  table.set(Slot::hexstr, hexstrBuiltin);
}

}  // namespace builtins::data
