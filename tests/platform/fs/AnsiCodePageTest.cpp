#include "platform/text/AnsiCodePage.h"

#include <gtest/gtest.h>

#include "platform/text/Utf8.h"

namespace {

using namespace platform::text;

TEST(AnsiCodePage, ConvertsBothWays) {
  struct Case {
    uint8_t byte;
    char16_t wide;
  } cases[] = {
      {0x41, u'A'},    {0x00, 0x0000},  {0x80, 0x20AC},  // euro sign
      {0x81, 0x0081},  {0x8D, 0x008D},  {0x9D, 0x009D},  // undefined bytes keep their value
      {0x92, 0x2019},  {0x9F, 0x0178},  {0xA0, 0x00A0},  {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ansiToWideChar(c.byte), c.wide) << int(c.byte);
    EXPECT_EQ(wideCharToAnsi(c.wide), c.byte) << int(c.byte);
  }
}

TEST(AnsiCodePage, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(char(b));
  EXPECT_EQ(wideToAnsi(ansiToWide(all)), all);
}

TEST(AnsiCodePage, UnmappableCharactersBecomeQuestionMarks) {
  // U+0100 and U+20AD have no byte; a surrogate pair is one character, one '?';
  // a lone surrogate is one '?' too.
  EXPECT_EQ(wideToAnsi(u"a\u0100b\u20ADc\U0001F600d\xD800"), "a?b?c?d?");
  // U+0080 is a byte of Latin-1 but not of this code page.
  EXPECT_EQ(wideCharToAnsi(0x0080), '?');
}

TEST(Utf8, StrictFormsRefuseWhatWouldNameAnotherFile) {
  EXPECT_EQ(utf8ToUtf16Strict("caf\xC3\xA9"), std::u16string(u"caf\u00E9"));
  EXPECT_EQ(utf8ToUtf16Strict("\xF0\x9F\x98\x80"), std::u16string(u"\U0001F600"));
  for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xFF", "\xF4\x90\x80\x80"}) {
    EXPECT_FALSE(utf8ToUtf16Strict(bad)) << bad;
  }
  EXPECT_FALSE(utf16ToUtf8Strict(u"a\xDC00"));
  EXPECT_EQ(utf16ToUtf8(u"a\xDC00"), "a\xEF\xBF\xBD");
}

}  // namespace
