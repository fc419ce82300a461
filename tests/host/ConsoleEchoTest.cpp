#include "host/ConsoleEcho.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ConsoleEcho, ReturnLineFeedBecomesLineFeedAcrossPieces) {
  struct Case {
    std::vector<std::u16string> pieces;
    std::string out;
  } cases[] = {
      {{u"a\r\nb"}, "a\nb"},
      {{u"a", u"\r\n"}, "a\n"},
      {{u"a\r", u"\nb"}, "a\nb"},       // split between two appends
      {{u"a\r", u"", u"\nb"}, "a\nb"},  // an empty append keeps the return held
      {{u"a\r", u"b"}, "a\rb"},         // a lone return stays
      {{u"\r\r\n"}, "\r\n"},
      {{u"\n\n"}, "\n\n"},
      {{u"\u00fc\u20ac"}, "\xC3\xBC\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    host::ConsoleEcho echo(stdout);
    std::string out;
    for (const auto& p : c.pieces) out += echo.convert(p);
    EXPECT_EQ(out, c.out);
  }
}
