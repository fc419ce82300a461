/*
 * Converts values between the machine's types in place, with the number and text conversions this
 * rests on. convert chooses first by the wanted tag and then by the tag the value has, and leaves
 * the work to the functions above it. Text that holds no number gives zero, and floats beyond an
 * integer's range saturate, so a conversion has no error to report.
 */
#include "vm/Convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace vm {

namespace {

bool isSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Copies byte by byte, which is right only for ASCII, such as the number texts made here.
std::u16string widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

}  // namespace

int32_t floatToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<int32_t>::max();
  // The cast truncates toward zero, so -2147483648.5 still fits and becomes -2147483648. Only from
  // -2147483649.0 down would the cast be undefined.
  if (value <= -2147483649.0) return std::numeric_limits<int32_t>::min();
  return int32_t(value);
}

uint32_t floatToUnsigned(double value) {
  // Values between -1 and 0, such as -0.5, are left to the cast, which gives 0.
  if (std::isnan(value) || value <= -1.0) return 0;
  if (value >= 4294967296.0) return std::numeric_limits<uint32_t>::max();
  return uint32_t(value);
}

int32_t textToInt(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t magnitude = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    magnitude = magnitude * 10 + (text[i] - u'0');
    // The cap is one above the largest int, so that "-2147483648" comes out exact; the positive
    // case is brought down to 2147483647 below. Capping at each digit also keeps the 64-bit
    // product from overflowing.
    if (magnitude > 2147483648LL) magnitude = 2147483648LL;  // saturate, keep scanning
  }
  int64_t v = negative ? -magnitude : magnitude;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  return int32_t(v);
}

double textToFloat(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  // Collect the literal in ASCII: sign, digits, point, digits, exponent. Only a
  // decimal literal counts (no hex, no inf/nan words).
  std::string literal;
  // A plus sign is skipped and not copied, because from_chars does not accept one in front.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
    if (text[i] == u'-') literal += '-';
    ++i;
  }
  // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." alone gives
  // 0.
  size_t digits = 0;
  for (; i < text.size() && isDigit(text[i]); ++i, ++digits) literal += char(text[i]);
  if (i < text.size() && text[i] == u'.') {
    literal += '.';
    for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits) literal += char(text[i]);
  }
  if (digits == 0) return 0.0;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    // The exponent is gathered apart and joined only when it has digits, so "2e+" reads as 2.
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) exponent += char(text[j++]);
    size_t expDigits = 0;
    for (; j < text.size() && isDigit(text[j]); ++j, ++expDigits) exponent += char(text[j]);
    if (expDigits) literal += exponent;
  }
  double v = 0.0;
  const char* first = literal.data();
  // The number is parsed without its sign, which is put back at the return, so "-0" gives negative
  // zero.
  if (*first == '-') ++first;
  auto [end, ec] = std::from_chars(first, literal.data() + literal.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v alone on range errors; strtod's answer is inf or 0
    v = std::strtod(first, nullptr);
  }
  (void)end;
  return literal[0] == '-' ? -v : v;
}

std::u16string floatToText(double value) { return floatToText(value, 14); }

std::u16string floatToText(double value, int significantDigits) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%.*g", significantDigits, value);
  std::string text(buffer, n > 0 ? size_t(n) : 0);
  size_t e = text.find('e');
  if (e != std::string::npos) {
    // For 1e20 the text is "1e+20": e is 1, digitsAt is 3 and digitCount is 2, so one zero goes in
    // and gives "1e+020".
    size_t digitsAt = e + 2;  // after 'e' and the sign
    size_t digitCount = text.size() - digitsAt;
    if (digitCount < 3) text.insert(digitsAt, 3 - digitCount, '0');
  }
  return widen(text);
}

std::u16string intToText(int32_t value) { return widen(std::to_string(value)); }

void convert(Value& v, uint32_t tag) {
  // A value that has the tag already is left alone; only then do the two call
  // tags stand for vtInt (a return index converted to its own tag stays one).
  if (v.type() == tag) return;
  if (tag == vtAddr || tag == vtStackIndex) tag = vtInt;
  if (v.type() == tag) return;
  switch (tag) {
    case vtInt:
      switch (v.type()) {
        case vtChar: v.setInt(v.asChar()); break;
        case vtFloat: v.setInt(floatToInt(v.asFloat())); break;
        case vtString: v.setInt(textToInt(v.text())); break;
        default: v.setType(vtInt); break;
      }
      break;
    case vtChar:
      switch (v.type()) {
        // Keeps the low 16 bits: 65601 becomes 65, and -1 becomes 65535. A float of -1 differs,
        // since floatToUnsigned makes it 0 first.
        case vtInt: v.setChar(uint16_t(v.asInt())); break;
        case vtFloat: v.setChar(uint16_t(floatToUnsigned(v.asFloat()))); break;
        case vtString: v.setChar(v.textLength() ? v.textZ()[0] : 0); break;
        default: v.setType(vtChar); break;
      }
      break;
    case vtFloat:
      switch (v.type()) {
        case vtInt: v.setFloat(v.asInt()); break;
        case vtChar: v.setFloat(v.asChar()); break;
        case vtString: v.setFloat(textToFloat(v.text())); break;
        default: v.setType(vtFloat); break;
      }
      break;
    case vtString:
      switch (v.type()) {
        case vtInt: v.setString(intToText(v.asInt())); break;
        case vtChar: {
          char16_t c = v.asChar();
          v.setString(std::u16string_view(&c, 1));
          break;
        }
        case vtFloat: v.setString(floatToText(v.asFloat())); break;
        default: v.setType(vtString); break;  // whatever text it holds, normally none
      }
      break;
    default:
      break;  // 4, vtVoid, vtNone and unknown tags: nothing changes
  }
}

}  // namespace vm
