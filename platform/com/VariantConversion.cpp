/*
 * Converts a variant in two steps: the source is read into a Scalar, and the target type is built
 * from that, so each type needs one reader and one writer instead of code for every pair. Strings
 * are parsed into the same Scalar. The result is built in a local variant and copied out last, so
 * a failed scalar conversion leaves the caller's variant alone.
 */
#include "platform/com/VariantConversion.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/AsciiCase.h"

namespace platform::com {

namespace {

// A currency value is a count of ten-thousandths: 1.5 is held as 15000.
constexpr int64_t kCurrencyScale = 10000;
// Automation dates the device accepts: years 100 to 9999.
constexpr double kFirstDate = -657434.0;
// This end is exclusive, so a time on the last day, such as 2958465.75, is still accepted.
constexpr double kDateEnd = 2958466.0;

// A scalar read from a variant: an integer, a real (dates too) or a currency count.
struct Scalar {
  enum Kind { integer, real, currency } kind = integer;
  int64_t i = 0;  // integer value or currency count
  double d = 0;
  bool boolean = false;  // came from VT_BOOL (shown as True/False)
  bool empty = false;    // came from VT_EMPTY (shown as no text)
};

struct Range {
  VARTYPE vt;
  double lo, hi;
};
// As doubles the upper bounds of VT_I8 and VT_UI8 round up to 2^63 and 2^64; the checks in
// toInteger have to allow for that.
constexpr Range kIntegerRanges[] = {
    {VT_I1, -128, 127},
    {VT_UI1, 0, 255},
    {VT_I2, -32768, 32767},
    {VT_UI2, 0, 65535},
    {VT_I4, -2147483648.0, 2147483647.0},
    {VT_INT, -2147483648.0, 2147483647.0},
    {VT_UI4, 0, 4294967295.0},
    {VT_UINT, 0, 4294967295.0},
    {VT_I8, -9223372036854775808.0, 9223372036854775807.0},
    {VT_UI8, 0, 18446744073709551615.0},
};

const Range* integerRange(VARTYPE vt) {
  for (const Range& r : kIntegerRanges)
    if (r.vt == vt) return &r;
  return nullptr;
}

bool isScalarType(VARTYPE vt) {
  return integerRange(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_DATE || vt == VT_CY || vt == VT_BOOL;
}

Scalar ofInteger(int64_t v) { return Scalar{Scalar::integer, v, 0, false, false}; }
Scalar ofReal(double v) { return Scalar{Scalar::real, 0, v, false, false}; }

// Decimal text: an integer or a real, spaces around it allowed.
std::optional<Scalar> parseNumber(std::u16string_view text) {
  std::string ascii;
  for (char16_t c : text) {
    // With only ASCII left, the narrowing to char loses nothing.
    if (c >= 0x80) return std::nullopt;
    ascii += char(c);
  }
  const size_t first = ascii.find_first_not_of(" \t");
  if (first == std::string::npos) return std::nullopt;
  ascii = ascii.substr(first, ascii.find_last_not_of(" \t") - first + 1);
  std::string_view s = ascii;
  // from_chars takes no leading plus, so one is removed here; a lone "+" or a second plus is
  // refused.
  if (s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  const char* end = s.data() + s.size();
  // Whole numbers are tried as int64 first to keep every digit. One that does not fit, such as
  // 9223372036854775808, goes on to be read as a double.
  if (s.find_first_of(".eE") == s.npos) {
    int64_t v;
    auto r = std::from_chars(s.data(), end, v);
    if (r.ec == std::errc() && r.ptr == end) return ofInteger(v);
  }
  double d;
  auto r = std::from_chars(s.data(), end, d);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return ofReal(d);
}

std::optional<Scalar> readScalar(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY: return Scalar{Scalar::integer, 0, 0, false, true};
    case VT_I1: return ofInteger(v.cVal);
    case VT_UI1: return ofInteger(v.bVal);
    case VT_I2: return ofInteger(v.iVal);
    case VT_UI2: return ofInteger(v.uiVal);
    case VT_I4: return ofInteger(v.lVal);
    case VT_INT: return ofInteger(v.intVal);
    case VT_UI4: return ofInteger(v.ulVal);
    case VT_UINT: return ofInteger(v.uintVal);
    case VT_I8: return ofInteger(v.llVal);
    // Values above INT64_MAX do not fit the integer field, so they travel as reals with a double's
    // precision.
    case VT_UI8: return v.ullVal > uint64_t(INT64_MAX) ? ofReal(double(v.ullVal)) : ofInteger(int64_t(v.ullVal));
    case VT_R4: return ofReal(v.fltVal);
    case VT_R8: return ofReal(v.dblVal);
    case VT_DATE: return ofReal(v.date);
    case VT_CY: return Scalar{Scalar::currency, v.cyVal.int64, 0, false, false};
    // True is -1, as in VARIANT_TRUE, so it reads as -1 in a signed integer type.
    case VT_BOOL: return Scalar{Scalar::integer, v.boolVal ? -1 : 0, 0, true, false};
    default: return std::nullopt;
  }
}

double realOf(const Scalar& s) {
  switch (s.kind) {
    case Scalar::integer: return double(s.i);
    case Scalar::real: return s.d;
    case Scalar::currency: return double(s.i) / kCurrencyScale;
  }
  return 0;
}

// A currency count is tested before any rounding, so 0.0001 (count 1) is not zero and converts to
// true.
bool isZero(const Scalar& s) { return s.kind == Scalar::real ? s.d == 0 : s.i == 0; }

// A currency count divided by the scale, halves to even.
int64_t currencyUnits(int64_t count) {
  // Division truncates toward zero and the remainder takes the count's sign. 25000 gives 2 and
  // 5000, a tie that stays at the even 2; 35000 goes from 3 to 4, and -15000 from -1 to -2.
  int64_t q = count / kCurrencyScale, rem = count % kCurrencyScale;
  const int64_t half = kCurrencyScale / 2, away = rem < 0 ? -rem : rem;
  if (away > half || (away == half && (q & 1))) q += rem < 0 ? -1 : 1;
  return q;
}

HRESULT toInteger(const Scalar& s, const Range& range, int64_t& out) {
  if (s.kind == Scalar::integer || s.kind == Scalar::currency) {
    const int64_t v = s.kind == Scalar::integer ? s.i : currencyUnits(s.i);
    // A source above INT64_MAX arrives as a real, so here only a negative value can be out of
    // range for VT_UI8.
    if (range.vt == VT_UI8 ? v < 0 : (double(v) < range.lo || double(v) > range.hi)) return DISP_E_OVERFLOW;
    out = v;
    return S_OK;
  }
  const double r = std::nearbyint(s.d);  // the default rounding: halves to even
  // For narrow types hi + 1 is the first value refused: 255.5 rounds to 256 and overflows VT_UI1.
  // For the 64-bit types adding 1 does not change the rounded bound, so 2^63 or 2^64 itself is
  // refused before the cast.
  if (!std::isfinite(r) || r < range.lo || r >= range.hi + 1) return DISP_E_OVERFLOW;
  out = range.vt == VT_UI8 ? int64_t(uint64_t(r)) : int64_t(r);
  return S_OK;
}

HRESULT toCurrency(const Scalar& s, int64_t& out) {
  if (s.kind == Scalar::currency) {
    out = s.i;
    return S_OK;
  }
  if (s.kind == Scalar::integer) {
    // Comparing against the divided limits keeps the multiplication below from overflowing.
    if (s.i > INT64_MAX / kCurrencyScale || s.i < INT64_MIN / kCurrencyScale) return DISP_E_OVERFLOW;
    out = s.i * kCurrencyScale;
    return S_OK;
  }
  // Scaling comes before rounding, which keeps four decimals: 1.23456 becomes 12345.6 and then
  // 12346.
  const double r = std::nearbyint(s.d * kCurrencyScale);
  if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0) return DISP_E_OVERFLOW;
  out = int64_t(r);
  return S_OK;
}

std::u16string widen(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string textOf(const Scalar& s) {
  if (s.empty) return u"";
  if (s.boolean) return s.i ? u"True" : u"False";
  char buf[64];
  if (s.kind == Scalar::integer) return widen(std::string_view(buf, std::to_chars(buf, buf + sizeof buf, s.i).ptr));
  // This is the shortest text that reads back as the same double. A date is written this way too,
  // as its day number.
  if (s.kind == Scalar::real) return widen(std::string_view(buf, std::to_chars(buf, buf + sizeof buf, s.d).ptr));
  // Currency: the units, then as many of the four decimals as are not trailing zeros.
  const uint64_t magnitude = s.i < 0 ? uint64_t(0) - uint64_t(s.i) : uint64_t(s.i);
  std::string text = (s.i < 0 ? "-" : "") + std::to_string(magnitude / kCurrencyScale);
  // Adding the scale keeps the leading zeros: count 10500 leaves 500, which becomes "10500", then
  // "0500", then "05", for "1.05". If all four are zeros, npos + 1 is 0 and the text is emptied.
  std::string decimals = std::to_string(magnitude % kCurrencyScale + kCurrencyScale).substr(1);
  decimals.erase(decimals.find_last_not_of('0') + 1);
  if (!decimals.empty()) text += "." + decimals;
  return widen(text);
}

HRESULT fromScalar(const Scalar& s, VARTYPE vt, VARIANT* out) {
  VARIANT r;
  VariantInit(&r);
  r.vt = vt;
  if (const Range* range = integerRange(vt)) {
    int64_t v;
    if (HRESULT hr = toInteger(s, *range, v); FAILED(hr)) return hr;
    r.llVal = v;  // the low bytes are the narrower fields on this little-endian layout
  } else if (vt == VT_BOOL) {
    r.boolVal = isZero(s) ? VARIANT_FALSE : VARIANT_TRUE;
  } else if (vt == VT_R4) {
    const double d = realOf(s);
    // Infinities and NaN pass through to the float; only finite values too large for it overflow.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
    r.fltVal = float(d);
  } else if (vt == VT_R8) {
    r.dblVal = realOf(s);
  } else if (vt == VT_DATE) {
    const double d = realOf(s);
    // Written as a negated range so that NaN, which fails both comparisons, is refused.
    if (!(d >= kFirstDate && d < kDateEnd)) return DISP_E_OVERFLOW;
    r.date = d;
  } else if (vt == VT_CY) {
    if (HRESULT hr = toCurrency(s, r.cyVal.int64); FAILED(hr)) return hr;
  } else if (vt == VT_BSTR) {
    const std::u16string text = textOf(s);
    // Nothing can fail once the string is allocated, so no path has to free it; it passes to the
    // caller in *out.
    r.bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
    if (!r.bstrVal) return E_OUTOFMEMORY;
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  *out = r;
  return S_OK;
}

bool knownType(VARTYPE vt) {
  return isScalarType(vt) || vt == VT_EMPTY || vt == VT_NULL || vt == VT_BSTR || vt == VT_DISPATCH ||
         vt == VT_UNKNOWN || vt == VT_ERROR;
}

}  // namespace

HRESULT convertVariant(const VARIANT& src, VARTYPE vt, VARIANT* out) {
  if (!knownType(vt) || !knownType(src.vt)) return DISP_E_BADVARTYPE;
  // This comes before the mismatch test, so interfaces and error codes convert to empty or null as
  // well.
  if (vt == VT_EMPTY || vt == VT_NULL) {
    // The target is initialized, not cleared, so the caller must first release what it owns.
    VariantInit(out);
    out->vt = vt;
    return S_OK;
  }
  if (src.vt == vt) return VariantCopy(out, &src);
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN || vt == VT_ERROR || src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN ||
      src.vt == VT_ERROR || src.vt == VT_NULL)
    return DISP_E_TYPEMISMATCH;
  if (src.vt == VT_BSTR) {
    const std::u16string_view text(src.bstrVal ? src.bstrVal : u"", SysStringLen(src.bstrVal));
    // The words count only for a boolean target; "True" to VT_I4 is a type mismatch. The length, 4
    // or 5, then tells them apart.
    if (vt == VT_BOOL && (text::equalsIgnoreAsciiCase(text, u"True") || text::equalsIgnoreAsciiCase(text, u"False")))
      return fromScalar(ofInteger(text.size() == 4 ? -1 : 0), vt, out);
    auto number = parseNumber(text);
    return number ? fromScalar(*number, vt, out) : DISP_E_TYPEMISMATCH;
  }
  auto s = readScalar(src);
  return s ? fromScalar(*s, vt, out) : DISP_E_TYPEMISMATCH;
}

}  // namespace platform::com
