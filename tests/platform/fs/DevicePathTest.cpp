/*
 * Checks the rules for device paths on plain strings, without opening a device. Table cases feed
 * parseDevicePath and matchPattern, and sameName is checked directly. Parsing yields names, an
 * error and a trailing-separator flag.
 */
#include "platform/fs/DevicePath.h"

#include <gtest/gtest.h>

#include "platform/fs/FileConstants.h"

namespace {

using namespace platform;
using namespace platform::fs;

// Cuts each code unit to one char, which is enough for the failure messages it is used in.
std::string narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

// A failed parse gives no names at all, not even the good ones before the bad one: \temp\..\x
// yields an empty list. The length limit counts code units with separators, so 260 backslashes are
// too long although they hold no name.
TEST(DevicePath, SplitsAndChecksNames) {
  struct Case {
    std::u16string path;
    std::vector<std::u16string> names;
    DWORD error;
    bool trailing = false;
  } cases[] = {
      {u"\\My Documents\\a.txt", {u"My Documents", u"a.txt"}, 0},
      {u"My Documents/a.txt", {u"My Documents", u"a.txt"}, 0},  // no leading separator: from the root
      {u"\\\\temp\\\\x\\", {u"temp", u"x"}, 0, true},            // empty names are skipped
      {u"\\temp/", {u"temp"}, 0, true},
      {u"\\", {}, 0},                                            // the root is no trailing separator
      {u"//", {}, 0},
      {u"\\" + std::u16string(258, u'a'), {std::u16string(258, u'a')}, 0},  // 259 code units
      {u"\\" + std::u16string(259, u'a'), {}, ERROR_FILENAME_EXCED_RANGE},
      {std::u16string(260, u'\\'), {}, ERROR_FILENAME_EXCED_RANGE},
      {u"", {}, ERROR_PATH_NOT_FOUND},
      {u"\\temp\\..\\x", {}, ERROR_INVALID_NAME},
      {u"\\.\\x", {}, ERROR_INVALID_NAME},
      {u"\\a:b", {}, ERROR_INVALID_NAME},
      {u"\\a*", {}, ERROR_INVALID_NAME},
      {u"\\a?\\b", {}, ERROR_INVALID_NAME},
      {u"\\a\"b", {}, ERROR_INVALID_NAME},
      {u"\\a<b", {}, ERROR_INVALID_NAME},
      {u"\\a>b", {}, ERROR_INVALID_NAME},
      {u"\\a|b", {}, ERROR_INVALID_NAME},
      {std::u16string(u"\\a\x01" "b"), {}, ERROR_INVALID_NAME},
      {u"\\..", {}, ERROR_INVALID_NAME},
      {u"\\.hidden", {u".hidden"}, 0},
  };
  for (const Case& c : cases) {
    ParsedPath p = parseDevicePath(c.path);
    EXPECT_EQ(p.error, c.error) << narrow(c.path);
    EXPECT_EQ(p.names, c.names) << narrow(c.path);
    EXPECT_EQ(p.trailingSeparator, c.trailing) << narrow(c.path);
  }
  // Wildcards only where a pattern allows them: in the last name.
  EXPECT_EQ(parseDevicePath(u"\\temp\\*.t?t", true).error, 0u);
  // The flag that admits wildcards does not admit them in a folder name.
  EXPECT_EQ(parseDevicePath(u"\\te*p\\x", true).error, ERROR_INVALID_NAME);
}

TEST(DevicePath, NamesCompareWithoutCase) {
  EXPECT_TRUE(sameName(u"Notes.TXT", u"notes.txt"));
  // Case folding covers accented letters too, while a trailing space in the next check still makes
  // a different name.
  EXPECT_TRUE(sameName(u"\u00C9T\u00C9", u"\u00E9t\u00E9"));
  EXPECT_FALSE(sameName(u"notes.txt", u"notes.txt "));
}

// A pattern ending in .* also accepts a name without a dot, so a.* takes "a" but not "ab". A
// question mark needs exactly one character. For *a and "banana" the star must reach past the
// first two a's, since the whole name has to be used up.
TEST(DevicePath, PatternsMatchLikeTheDevice) {
  struct Case {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
  } cases[] = {
      {u"*", u"readme", true},        {u"*.*", u"readme", true},     {u"*.*", u"a.txt", true},
      {u"*.txt", u"A.TXT", true},     {u"*.txt", u"a.txt.bak", false}, {u"?.txt", u"ab.txt", false},
      {u"?.txt", u"b.txt", true},     {u"a*b*c", u"aXbYbZc", true},  {u"a*b*c", u"aXbYc!", false},
      {u"a.*", u"a", true},           {u"a.*", u"ab", false},        {u"notes.txt", u"NOTES.txt", true},
      {u"*a", u"banana", true},       {u"??", u"a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchPattern(c.pattern, c.name), c.matches)
        << narrow(c.pattern) << " / " << narrow(c.name);
  }
}

}  // namespace
