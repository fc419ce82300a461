/*
 * Answers case and class questions for ASCII by comparison and passes other characters to function
 * pointers taken from ICU at run time. The first such character triggers one load whose result,
 * even a failed one, is kept for the life of the process. Each pointer may be null on its own, so
 * calls go through a null check.
 */
#include "platform/text/UnicodeCase.h"

#include <dlfcn.h>
#include <unicode/uchar.h>

namespace platform::text {

namespace {

// The versioned names and the library of the ICU these headers belong to.
#define VELMARC_TEXT_STR2(x) #x
// Two steps are needed: the argument must expand before # quotes it. ICU's headers normally define
// u_foldCase as a macro for a name with a version suffix, and quoting it directly would look up
// the plain name.
#define VELMARC_TEXT_STR(x) VELMARC_TEXT_STR2(x)

struct Icu {
  UChar32 (*foldCase)(UChar32, uint32_t) = nullptr;
  UChar32 (*toUpper)(UChar32) = nullptr;
  UChar32 (*toLower)(UChar32) = nullptr;
  UBool (*isUpper)(UChar32) = nullptr;
  UBool (*isLower)(UChar32) = nullptr;
  UBool (*isDigit)(UChar32) = nullptr;
  UBool (*isAlpha)(UChar32) = nullptr;
};

template <typename F>
void find(void* library, const char* name, F& out) {
  // A missing symbol leaves out null, which disables that one function and not the rest.
  out = reinterpret_cast<F>(dlsym(library, name));
}

const Icu& icu() {
  // Initialisation of a local static is thread-safe, so concurrent first callers share one load.
  // The library is never closed, because the pointers must stay valid.
  static const Icu loaded = [] {
    Icu i;
    void* library = dlopen("libicuuc.so." VELMARC_TEXT_STR(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
    if (!library) return i;
    find(library, VELMARC_TEXT_STR(u_foldCase), i.foldCase);
    find(library, VELMARC_TEXT_STR(u_toupper), i.toUpper);
    find(library, VELMARC_TEXT_STR(u_tolower), i.toLower);
    find(library, VELMARC_TEXT_STR(u_isupper), i.isUpper);
    find(library, VELMARC_TEXT_STR(u_islower), i.isLower);
    find(library, VELMARC_TEXT_STR(u_isdigit), i.isDigit);
    find(library, VELMARC_TEXT_STR(u_isalpha), i.isAlpha);
    return i;
  }();
  return loaded;
}

bool ascii(char32_t c) { return c < 0x80; }
bool asciiUpper(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool asciiLower(char32_t c) { return c >= 'a' && c <= 'z'; }

template <typename F>
char32_t mapped(F f, char32_t c) {
  return f ? char32_t(f(UChar32(c))) : c;
}

template <typename F>
bool classed(F f, char32_t c) {
  return f && f(UChar32(c));
}

}  // namespace

char32_t foldCase(char32_t c) {
  // ASCII letters differ by 32 between cases: 'A' (65) folds to 'a' (97).
  if (ascii(c)) return asciiUpper(c) ? c + 32 : c;
  // Called directly and not through mapped, since this ICU function takes an extra options
  // argument.
  auto f = icu().foldCase;
  return f ? char32_t(f(UChar32(c), U_FOLD_CASE_DEFAULT)) : c;
}

char32_t toUpper(char32_t c) { return ascii(c) ? (asciiLower(c) ? c - 32 : c) : mapped(icu().toUpper, c); }
char32_t toLower(char32_t c) { return ascii(c) ? (asciiUpper(c) ? c + 32 : c) : mapped(icu().toLower, c); }
bool isUpper(char32_t c) { return ascii(c) ? asciiUpper(c) : classed(icu().isUpper, c); }
bool isLower(char32_t c) { return ascii(c) ? asciiLower(c) : classed(icu().isLower, c); }
bool isDigit(char32_t c) { return ascii(c) ? c >= '0' && c <= '9' : classed(icu().isDigit, c); }
bool isAlpha(char32_t c) { return ascii(c) ? asciiUpper(c) || asciiLower(c) : classed(icu().isAlpha, c); }

}  // namespace platform::text
