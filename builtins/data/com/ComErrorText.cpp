/*
 * Builds the message for a failed automation call in one pass: the context, then the exception
 * record's code and description or a sentence looked up by status, and last the cut to the length
 * limit. The pieces hold no state, and the exception record is only read.
 */
#include "builtins/data/com/ComErrorText.h"

namespace builtins::data {

namespace {

struct StatusText {
  HRESULT status;
  const char16_t* text;  // after "<context>: "
  bool withArgument;     // followed by ", argument N."
};

constexpr StatusText kTexts[] = {
    {DISP_E_MEMBERNOTFOUND, u"method or property not found.", false},
    {DISP_E_PARAMNOTFOUND, u"Argument not found", true},
    {DISP_E_TYPEMISMATCH, u"Type mismatch", true},
    {DISP_E_UNKNOWNNAME, u"Unknown name or named argument.", false},
    {DISP_E_NONAMEDARGS, u"Object implementation does not support named arguments.", false},
    {DISP_E_OVERFLOW, u"Overflow while coercing argument values.", false},
    {DISP_E_UNKNOWNLCID, u"The locale ID is unknown.", false},
    {DISP_E_BADPARAMCOUNT, u"Incorrect number of arguments.", false},
    {DISP_E_PARAMNOTOPTIONAL, u"Missing a required parameter.", false},
};

// Digits are put in front from the lowest up; testing after the step makes 0 come out as "0".
std::u16string number(uint64_t v) {
  std::u16string s;
  do s.insert(s.begin(), char16_t(u'0' + v % 10)); while (v /= 10);
  return s;
}

// The view borrows the BSTR's memory, so it must not outlive the exception record.
std::u16string_view textOf(BSTR s) { return s ? std::u16string_view(s, SysStringLen(s)) : std::u16string_view(); }

// Cut to the limit, never between the two halves of a surrogate pair.
void cut(std::u16string& text) {
  if (text.size() <= kComErrorTextMax) return;
  size_t n = kComErrorTextMax;
  // If unit 510 is a high surrogate, its partner would be lost, so 510 units are kept instead of
  // 511.
  if (text[n - 1] >= 0xD800 && text[n - 1] < 0xDC00) --n;
  text.resize(n);
}

}  // namespace

std::u16string comErrorText(std::u16string_view context, HRESULT status, UINT argErr, const EXCEPINFO& exception) {
  std::u16string text(context);
  text += u": ";
  if (status == DISP_E_EXCEPTION) {
    text += u"Error " + number(exception.wCode) + u": ";
    const std::u16string_view description = textOf(exception.bstrDescription);
    text += description.empty() ? u"<<No Description>>" : description;
  } else {
    const StatusText* found = nullptr;
    for (const StatusText& t : kTexts)
      if (t.status == status) found = &t;
    if (!found) text += u"Unknown error occured.";
    else if (found->withArgument) text += std::u16string(found->text) + u", argument " + number(argErr) + u".";
    else text += found->text;
  }
  // Cutting comes last so that the limit covers context, prefix and description together.
  cut(text);
  return text;
}

}  // namespace builtins::data
