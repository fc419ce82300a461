/*
 * Turns a device path into checked names, and compares names and find patterns without regard to
 * case. parseDevicePath splits first and then puts each name through isValidName, while
 * matchPattern and sameName bring both sides to one form with foldName before comparing folded
 * text. The functions work on their arguments and keep no state between calls.
 */
#include "platform/fs/DevicePath.h"

#include <unicode/utf16.h>

#include "platform/fs/FileConstants.h"
#include "platform/text/UnicodeCase.h"

namespace platform::fs {

namespace {

bool isSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool isForbidden(char16_t c, bool allowWildcards) {
  if (c < 0x20) return true;
  switch (c) {
    case u'\\': case u'/': case u':': case u'"': case u'<': case u'>': case u'|':
      return true;
    case u'*': case u'?':
      return !allowWildcards;
    default:
      return false;
  }
}

// Wildcard match on folded text; '*' backtracks to its last position only, which
// is enough for patterns without character classes.
bool matchFolded(std::u16string_view p, std::u16string_view n) {
  // With "*ab" against "aab", the star first takes nothing and "a" matches, then "b" meets the
  // second "a". The match goes back to just after the star, which now takes one unit, and "ab"
  // fits the rest.
  size_t pi = 0, ni = 0;
  size_t starP = std::u16string_view::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == u'?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == u'*') {
      starP = pi++;
      starN = ni;
    } else if (starP != std::u16string_view::npos) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == u'*') ++pi;
  return pi == p.size();
}

}  // namespace

bool isValidName(std::u16string_view name, bool allowWildcards) {
  if (name.empty() || name == u"." || name == u"..") return false;
  for (char16_t c : name) {
    if (isForbidden(c, allowWildcards)) return false;
  }
  return true;
}

ParsedPath parseDevicePath(std::u16string_view path, bool wildcardLast) {
  ParsedPath out;
  if (path.empty()) {
    out.error = ERROR_PATH_NOT_FOUND;
    return out;
  }
  // The device keeps a path in MAX_PATH code units with its terminator.
  if (path.size() >= size_t(MAX_PATH)) {
    out.error = ERROR_FILENAME_EXCED_RANGE;
    return out;
  }
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && isSeparator(path[i])) ++i;
    size_t start = i;
    while (i < path.size() && !isSeparator(path[i])) ++i;
    if (i > start) out.names.emplace_back(path.substr(start, i - start));
  }
  // Names are checked after the split because only then is it known which one is last and may hold
  // wildcards. One bad name drops them all, so no partial path goes out with the error.
  for (size_t k = 0; k < out.names.size(); ++k) {
    bool last = k + 1 == out.names.size();
    if (!isValidName(out.names[k], wildcardLast && last)) {
      out.error = ERROR_INVALID_NAME;
      out.names.clear();
      break;
    }
  }
  out.trailingSeparator = !out.names.empty() && isSeparator(path.back());
  return out;
}

std::u16string foldName(std::u16string_view name) {
  std::u16string out;
  out.reserve(name.size());
  int32_t i = 0;
  int32_t length = int32_t(name.size());
  while (i < length) {
    UChar32 c;
    // Reads a whole code point and moves i past it, so a surrogate pair is folded as one character
    // and written back as two units below.
    U16_NEXT(name.data(), i, length, c);
    UChar32 f = UChar32(text::foldCase(char32_t(c)));
    if (U_IS_BMP(f)) {
      out.push_back(char16_t(f));
    } else {
      out.push_back(U16_LEAD(f));
      out.push_back(U16_TRAIL(f));
    }
  }
  return out;
}

bool sameName(std::u16string_view a, std::u16string_view b) {
  return a == b || foldName(a) == foldName(b);
}

bool matchPattern(std::u16string_view pattern, std::u16string_view name) {
  std::u16string p = foldName(pattern);
  std::u16string n = foldName(name);
  if (matchFolded(p, n)) return true;
  // "notes.*" fails against "notes" at the dot, then is tried again as "notes" and matches.
  if (p.ends_with(u".*")) {
    return matchFolded(std::u16string_view(p).substr(0, p.size() - 2), n);
  }
  return false;
}

}  // namespace platform::fs
