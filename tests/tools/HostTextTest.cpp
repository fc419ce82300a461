// Console text for standard output: "\r\n" becomes "\n" even when a write ends
// between the two; a lone "\r" stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/run/HostText.h"

TEST(HostText, LineBreaksAcrossWrites) {
  struct Case {
    std::vector<std::u16string> writes;
    std::string out;
  };
  const Case cases[] = {
      {{u"a\r\nb"}, "a\nb"},
      {{u"a\r", u"\nb"}, "a\nb"},
      {{u"a\r", u"b"}, "a\rb"},
      {{u"a\r", u"", u"\n"}, "a\n"},
      {{u"\r\r\n"}, "\r\n"},
      {{u"x\r"}, "x\r"},  // held back until the end, then written
      {{u"\u00e9\u20ac"}, "\xc3\xa9\xe2\x82\xac"},
  };
  for (const auto& c : cases) {
    tools::HostText text;
    std::string out;
    for (const auto& w : c.writes) out += text.convert(w);
    out += text.finish();
    EXPECT_EQ(out, c.out);
  }
}
