/*
 * Exercises GUID text, counted strings and variant conversion through the COM layer's public
 * calls. For conversions, of() and text() build a source variant, converted() runs
 * VariantChangeType on it and flattens the value or the error code into plain text, and a table
 * compares that text. Ownership follows the same path: converted() clears the source it is given,
 * so a table row can be used only once. The last test covers conversion in place and copying,
 * where each string must keep exactly one owner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/com/Guid.h"
#include <velmarc/com.h>

namespace {

using platform::com::guidText;
using platform::com::parseGuid;

TEST(ComGuid, TextRoundTripsAndOnlyTheBracedFormParses) {
  // Mixed-case digits go in on purpose: parsing ignores case, while guidText below gives upper
  // case.
  auto id = parseGuid(u"{6f1c2a40-8E3B-4d21-9A57-31C40B7E52D1}");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->Data1, 0x6F1C2A40u);
  EXPECT_EQ(id->Data2, 0x8E3B);
  EXPECT_EQ(id->Data4[0], 0x9A);
  EXPECT_EQ(id->Data4[7], 0xD1);
  EXPECT_EQ(guidText(*id), u"{6F1C2A40-8E3B-4D21-9A57-31C40B7E52D1}");
  // Each text breaks one rule: empty, braces alone, no braces, G as a digit, a hyphen moved to the
  // end with the length unchanged, + in place of a hyphen, and a character after the closing
  // brace. The size is printed to tell the rows apart on failure.
  for (const char16_t* bad : {u"", u"{}", u"6F1C2A40-8E3B-4D21-9A57-31C40B7E52D1",
                              u"{6F1C2A40-8E3B-4D21-9A57-31C40B7E52DG}", u"{6F1C2A40-8E3B-4D21-9A5731C40B7E52D1-}",
                              u"{6F1C2A40+8E3B-4D21-9A57-31C40B7E52D1}", u"{6F1C2A40-8E3B-4D21-9A57-31C40B7E52D1}x"})
    EXPECT_FALSE(parseGuid(bad)) << std::u16string(bad).size();
}

TEST(ComStrings, LengthIsStoredAndZerosAreKept) {
  // The length is given because a scan for the terminator would stop after the a.
  BSTR s = SysAllocStringLen(u"a\0b", 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(std::u16string(s, 3), std::u16string(u"a\0b", 3));
  // A terminator follows the counted characters, so index 3 may be read although the length is 3.
  EXPECT_EQ(s[3], 0);
  SysFreeString(s);
  BSTR t = SysAllocString(u"text");
  EXPECT_EQ(SysStringLen(t), 4u);
  SysFreeString(t);
  BSTR room = SysAllocStringLen(nullptr, 2);
  EXPECT_EQ(room[0] | room[1] | room[2], 0);
  SysFreeString(room);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  // This many two-byte characters need more bytes than 32 bits can count, so the call must give
  // null and not a short block.
  EXPECT_EQ(SysAllocStringLen(u"", 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
}

// VT_CY takes raw units of 1/10000, so 15000 stands for 1.5. The last branch writes all of llVal,
// and the narrower integer members then read its low bytes, which relies on a little-endian host.
VARIANT of(VARTYPE vt, double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  if (vt == VT_R8) v.dblVal = d;
  else if (vt == VT_R4) v.fltVal = float(d);
  else if (vt == VT_CY) v.cyVal.int64 = int64_t(d);
  else if (vt == VT_BOOL) v.boolVal = d ? VARIANT_TRUE : VARIANT_FALSE;
  else v.llVal = int64_t(d);
  return v;
}

VARIANT text(const char16_t* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(s);
  return v;
}

// What a conversion gives, as text: "hr" for a failure, else the value.
std::string converted(VARIANT src, VARTYPE vt) {
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = VariantChangeType(&out, &src, 0, vt);
  // src is a copy of the struct but shares its string pointer, so this frees the caller's string
  // too. It comes before the early returns so that failures free it as well.
  VariantClear(&src);
  if (hr == DISP_E_OVERFLOW) return "overflow";
  if (hr == DISP_E_TYPEMISMATCH) return "mismatch";
  if (hr == DISP_E_BADVARTYPE) return "badtype";
  if (FAILED(hr)) return "failed";
  EXPECT_EQ(out.vt, vt);
  std::string r;
  switch (vt) {
    case VT_I1: r = std::to_string(out.cVal); break;
    case VT_UI1: r = std::to_string(out.bVal); break;
    case VT_I2: r = std::to_string(out.iVal); break;
    case VT_UI2: r = std::to_string(out.uiVal); break;
    case VT_I4: case VT_INT: r = std::to_string(out.lVal); break;
    case VT_UI4: case VT_UINT: r = std::to_string(out.ulVal); break;
    case VT_I8: r = std::to_string(out.llVal); break;
    case VT_R4: r = std::to_string(out.fltVal); break;
    case VT_R8: case VT_DATE: r = std::to_string(out.dblVal); break;
    case VT_CY: r = std::to_string(out.cyVal.int64); break;
    case VT_BOOL: r = std::to_string(out.boolVal); break;
    // Each UTF-16 unit is narrowed to a char, so expected strings must be ASCII.
    case VT_BSTR: r = std::string(out.bstrVal, out.bstrVal + SysStringLen(out.bstrVal)); break;
    case VT_EMPTY: r = "empty"; break;
    default: r = "?";
  }
  VariantClear(&out);
  return r;
}

// Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and a currency of 25000 (2.5)
// gives 2. The range is checked after rounding, so 2147483647.4 still fits a VT_I4 while
// 2147483647.6 becomes 2147483648 and overflows. VT_DISPATCH is a known type with no conversion
// and gives a mismatch; an array type or 99 is refused as a type.
TEST(ComVariants, ChangeTypeRoundsChecksRangesAndParses) {
  struct Case {
    VARIANT src;
    VARTYPE vt;
    const char* want;
  } cases[] = {
      {of(VT_R8, 2.5), VT_I4, "2"},           {of(VT_R8, 3.5), VT_I4, "4"},          {of(VT_R8, -2.5), VT_I2, "-2"},
      {of(VT_I4, 128), VT_I1, "overflow"},    {of(VT_I4, -1), VT_UI4, "overflow"},   {of(VT_I4, 255), VT_UI1, "255"},
      {of(VT_R8, 2147483647.4), VT_I4, "2147483647"}, {of(VT_R8, 2147483647.6), VT_I4, "overflow"},
      {of(VT_R8, NAN), VT_I4, "overflow"},   {of(VT_R8, 1e39), VT_R4, "overflow"},
      {of(VT_CY, 15000), VT_I4, "2"},         {of(VT_CY, 25000), VT_I4, "2"},        {of(VT_CY, -15000), VT_I4, "-2"},
      {of(VT_R8, 1.5), VT_CY, "15000"},       {of(VT_I4, 3), VT_CY, "30000"},        {of(VT_CY, 15000), VT_BSTR, "1.5"},
      {of(VT_CY, -5), VT_BSTR, "-0.0005"},    {of(VT_I4, 7), VT_BOOL, "-1"},         {of(VT_BOOL, 1), VT_I2, "-1"},
      {of(VT_BOOL, 1), VT_BSTR, "True"},      {of(VT_R8, 0.1), VT_BSTR, "0.1"},      {of(VT_I4, -12), VT_BSTR, "-12"},
      {of(VT_R8, 1e7), VT_DATE, "overflow"},  {of(VT_I4, 1), VT_DATE, "1.000000"},   {of(VT_EMPTY, 0), VT_I4, "0"},
      {of(VT_EMPTY, 0), VT_BSTR, ""},         {of(VT_I4, 1), VT_EMPTY, "empty"},     {of(VT_I4, 1), VT_DISPATCH, "mismatch"},
      {of(VT_ERROR, 1), VT_I4, "mismatch"},   {of(VT_I4, 1), VT_I4 | VT_ARRAY, "badtype"}, {of(VT_I4, 1), 99, "badtype"},
      {text(u" 42 "), VT_I4, "42"},           {text(u"+1.5e1"), VT_R8, "15.000000"}, {text(u"4e"), VT_I4, "mismatch"},
      {text(u"x"), VT_R8, "mismatch"},        {text(u""), VT_I4, "mismatch"},        {text(u"99999999999"), VT_I4, "overflow"},
      {text(u"false"), VT_BOOL, "0"},         {text(u"TRUE"), VT_BOOL, "-1"},        {text(u"True"), VT_I4, "mismatch"},
      {text(u"2.5"), VT_CY, "25000"},         {text(u"\u0661"), VT_I4, "mismatch"},  {text(u"s"), VT_BSTR, "s"},
  };
  for (Case& c : cases) EXPECT_EQ(converted(c.src, c.vt), c.want) << "to type " << c.vt << " want " << c.want;
}

TEST(ComVariants, ChangeTypeInPlaceAndCopyOwnTheirStrings) {
  VARIANT v = text(u"17");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);  // the string is freed (the leak checker sees)
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 17);
  VARIANT a = text(u"copy"), b;
  VariantInit(&b);
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  // Different pointers show that the characters were copied; a shared one would dangle after the
  // next line.
  EXPECT_NE(a.bstrVal, b.bstrVal);
  VariantClear(&a);
  EXPECT_EQ(std::u16string(b.bstrVal), u"copy");
  // Copying onto itself must not clear the destination first, as that would free the source
  // string.
  ASSERT_EQ(VariantCopy(&b, &b), S_OK);
  VariantClear(&b);
  EXPECT_EQ(b.vt, VT_EMPTY);
  EXPECT_EQ(VcRegisterClass(&IID_IDispatch, u"Outside", nullptr), E_UNEXPECTED);
}

}  // namespace
