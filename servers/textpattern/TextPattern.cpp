// VelmarC.TextPattern: regular expressions (ICU's syntax) over UTF-16 text.
#include <unicode/uregex.h>
#include <unicode/utypes.h>

#include <memory>

#include "servers/ServerKit.h"

namespace {

using serverkit::Invocation;
using serverkit::Member;
using serverkit::MemberKind;

// Codes handed to Invocation::raise: compile raises the first, located the second, replace the
// third.
enum : WORD { kBadPattern = 1, kNoSuchMatch = 2, kBadReplacement = 3 };

// unique_ptr skips its deleter for a null pointer, so uregex_close gets only expressions that were
// opened.
struct RegexClose {
  void operator()(URegularExpression* r) const { uregex_close(r); }
};
using Regex = std::unique_ptr<URegularExpression, RegexClose>;

// ICU's length of a text: -1 (up to the terminator) for an empty one, which it
// refuses as a length of 0 in places.
int32_t icuLength(const std::u16string& s) { return s.empty() ? -1 : int32_t(s.size()); }

// Each char becomes one UTF-16 unit, which is right for ASCII such as the error names from
// u_errorName, but not for multi-byte text.
std::u16string widen(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

std::u16string number(int32_t v) {
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// Holds one pattern, its flags and the compiled expression, which also carries the scan position.
// A method that searches first calls ready, which sets the text and rewinds, and only then next or
// nth. ICU keeps a pointer to the text instead of a copy, so the string must stay alive and
// unchanged until the search is done. After a method returns, regex_ must not be searched again
// without another ready.
class TextPattern : public serverkit::DispatchObject<TextPattern> {
 public:
  static constexpr CLSID kClassId = {0x2B8D7E13, 0x4A6C, 0x4F90, {0xB3, 0x1E, 0x7C, 0x05, 0xD2, 0x9A, 0x64, 0x38}};
  static constexpr const char16_t* kSource = u"VelmarC.TextPattern";

  // The table is built on the first call and shared by the objects of the class. A property's
  // handler serves both reading and writing and tells them apart with isPut.
  static const std::vector<Member<TextPattern>>& members() {
    static const std::vector<Member<TextPattern>> table = {
        {u"Pattern", MemberKind::property, {}, &TextPattern::pattern},
        {u"Global", MemberKind::property, {}, &TextPattern::global},
        {u"IgnoreCase", MemberKind::property, {}, &TextPattern::ignoreCase},
        {u"Test", MemberKind::method, {u"text"}, &TextPattern::test},
        {u"Replace", MemberKind::method, {u"text", u"replacement"}, &TextPattern::replace},
        {u"MatchCount", MemberKind::method, {u"text"}, &TextPattern::matchCount},
        {u"Match", MemberKind::method, {u"text", u"index"}, &TextPattern::match},
        {u"MatchPosition", MemberKind::method, {u"text", u"index"}, &TextPattern::matchPosition},
    };
    return table;
  }

 private:
  // The pattern compiled with the flags of now; an exception naming the error
  // when it does not compile.
  HRESULT compile(Invocation& call, const std::u16string& source, bool ignoreCase, Regex& out) {
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    // icuLength turns an empty pattern into length -1, so a new object whose Pattern was not set
    // can still compile.
    out.reset(uregex_open(source.c_str(), icuLength(source), ignoreCase ? UREGEX_CASE_INSENSITIVE : 0, &where,
                          &status));
    if (U_SUCCESS(status)) return S_OK;
    // Leaves `out` null after a failure. When ready passes regex_ itself, the next call therefore
    // tries to compile again instead of using a half-made expression.
    out.reset();
    if (status == U_MEMORY_ALLOCATION_ERROR) return E_OUTOFMEMORY;
    return call.raise(kBadPattern, u"bad pattern: " + widen(u_errorName(status)) + u" at offset " +
                                       number(where.offset));
  }
  // The compiled pattern with `text` set on it.
  HRESULT ready(Invocation& call, const std::u16string& text) {
    // Compiling is put off until a search needs it: regex_ is null in a new object and after
    // IgnoreCase changes. An error in the pattern under the new flag is then raised by the search,
    // not by the property.
    if (!regex_)
      if (HRESULT hr = compile(call, pattern_, ignoreCase_, regex_); FAILED(hr)) return hr;
    UErrorCode status = U_ZERO_ERROR;
    // Besides storing the pointer to `text`, this moves the search back to the start, so no
    // position is left over from an earlier call.
    uregex_setText(regex_.get(), text.c_str(), icuLength(text), &status);
    return U_SUCCESS(status) ? S_OK : E_FAIL;
  }
  // Moves to the following match of the text set by ready. False stands for both the end of the
  // matches and an error during matching.
  bool next() {
    UErrorCode status = U_ZERO_ERROR;
    return uregex_findNext(regex_.get(), &status) && U_SUCCESS(status);
  }
  // Goes to the index-th match (from 0); false when there are fewer.
  bool nth(int32_t index) {
    if (index < 0) return false;
    // Index n takes n + 1 steps, because the first next() lands on match 0: index 2 calls it three
    // times.
    for (int32_t i = 0; i <= index; ++i)
      if (!next()) return false;
    return true;
  }

  // Shared by both flags. `recompile` is true for a flag that is built into the compiled
  // expression; Global is only looked at when replacing, so changing it keeps regex_.
  HRESULT booleanProperty(Invocation& call, bool& field, bool recompile) {
    if (!call.isPut()) return call.returnBool(field);
    bool on;
    // Read into a local first, so that an argument that is no boolean leaves the field as it was.
    if (HRESULT hr = call.boolean(0, on); FAILED(hr)) return hr;
    if (recompile && on != field) regex_.reset();
    field = on;
    return S_OK;
  }
  HRESULT pattern(Invocation& call) {
    if (!call.isPut()) return call.returnText(pattern_);
    std::u16string source;
    if (HRESULT hr = call.text(0, source); FAILED(hr)) return hr;
    // A bad pattern is refused at once; the previous one stays.
    Regex compiled;
    // Compiled with the current flag, so regex_ agrees with ignoreCase_ once it is moved in below.
    // Nothing of the object is changed before this succeeds.
    if (HRESULT hr = compile(call, source, ignoreCase_, compiled); FAILED(hr)) return hr;
    pattern_ = source;
    regex_ = std::move(compiled);
    return S_OK;
  }
  HRESULT global(Invocation& call) { return booleanProperty(call, global_, false); }
  HRESULT ignoreCase(Invocation& call) { return booleanProperty(call, ignoreCase_, true); }

  HRESULT test(Invocation& call) {
    std::u16string text;
    if (HRESULT hr = call.text(0, text); FAILED(hr)) return hr;
    if (HRESULT hr = ready(call, text); FAILED(hr)) return hr;
    // A match anywhere in the text is enough; the pattern need not cover the whole of it.
    return call.returnBool(next());
  }
  HRESULT replace(Invocation& call) {
    std::u16string text, replacement;
    if (HRESULT hr = call.text(0, text); FAILED(hr)) return hr;
    if (HRESULT hr = call.text(1, replacement); FAILED(hr)) return hr;
    if (HRESULT hr = ready(call, text); FAILED(hr)) return hr;
    // Runs twice, once to measure and once to write. The reset makes both runs start at the
    // beginning of the text, so the second produces the length the first reported.
    auto run = [&](UChar* out, int32_t capacity, UErrorCode& status) {
      uregex_reset(regex_.get(), 0, &status);
      return global_ ? uregex_replaceAll(regex_.get(), replacement.c_str(), icuLength(replacement), out,
                                         capacity, &status)
                     : uregex_replaceFirst(regex_.get(), replacement.c_str(), icuLength(replacement), out,
                                           capacity, &status);
    };
    UErrorCode status = U_ZERO_ERROR;
    // With no buffer ICU only reports the length needed, and U_BUFFER_OVERFLOW_ERROR is the
    // expected outcome. Other failures, such as a reference to a group the pattern lacks, are
    // raised as a bad replacement.
    const int32_t length = run(nullptr, 0, status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
      return call.raise(kBadReplacement, u"bad replacement: " + widen(u_errorName(status)));
    std::u16string result(size_t(length), u'\0');
    status = U_ZERO_ERROR;
    // The capacity is exactly the length, without room for a terminator. ICU answers that with a
    // warning, not a failure, and the u16string keeps its own terminator.
    run(result.data(), length, status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
      return call.raise(kBadReplacement, u"bad replacement: " + widen(u_errorName(status)));
    return call.returnText(result);
  }
  HRESULT matchCount(Invocation& call) {
    std::u16string text;
    if (HRESULT hr = call.text(0, text); FAILED(hr)) return hr;
    if (HRESULT hr = ready(call, text); FAILED(hr)) return hr;
    // Ends for empty matches too, since ICU steps forward after one: x* over "ab" matches at 0, 1
    // and 2, giving 3.
    int32_t n = 0;
    while (next()) ++n;
    return call.returnInt(n);
  }
  // The index-th match of the text: its start and end, or an exception.
  HRESULT located(Invocation& call, std::u16string& text, int32_t& start, int32_t& end) {
    int32_t index;
    if (HRESULT hr = call.text(0, text); FAILED(hr)) return hr;
    if (HRESULT hr = call.integer(1, index); FAILED(hr)) return hr;
    if (HRESULT hr = ready(call, text); FAILED(hr)) return hr;
    // A negative index ends here as well, because nth refuses it without searching.
    if (!nth(index)) return call.raise(kNoSuchMatch, u"no match " + number(index));
    UErrorCode status = U_ZERO_ERROR;
    // Group 0 is the whole match. Offsets count UTF-16 units and the end is exclusive: [0-9]+ over
    // "ab12" gives 2 and 4, so Match returns "12" and MatchPosition 2.
    start = uregex_start(regex_.get(), 0, &status);
    end = uregex_end(regex_.get(), 0, &status);
    return U_SUCCESS(status) ? S_OK : E_FAIL;
  }
  HRESULT match(Invocation& call) {
    // Owned here and filled by located, because the result is cut out of it after the search.
    std::u16string text;
    int32_t start, end;
    if (HRESULT hr = located(call, text, start, end); FAILED(hr)) return hr;
    return call.returnText(std::u16string_view(text).substr(size_t(start), size_t(end - start)));
  }
  HRESULT matchPosition(Invocation& call) {
    std::u16string text;
    int32_t start, end;
    if (HRESULT hr = located(call, text, start, end); FAILED(hr)) return hr;
    return call.returnInt(start);
  }

  // Kept beside the compiled form so that ready can compile it again after IgnoreCase changes.
  std::u16string pattern_;
  bool global_ = false;
  bool ignoreCase_ = false;
  Regex regex_;  // null until used, and after IgnoreCase changes
};

}  // namespace

extern "C" {

VC_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  return serverkit::getClassObject<TextPattern>(clsid, iid, out);
}

VC_EXPORT HRESULT DllRegisterServer(void) {
  // The name repeats kSource as a literal, so a change to one has to be made in the other.
  return VcRegisterClass(&TextPattern::kClassId, u"VelmarC.TextPattern", u"Regular expressions over text");
}

VC_EXPORT HRESULT DllCanUnloadNow(void) { return serverkit::canUnloadNow(); }

}  // extern "C"
