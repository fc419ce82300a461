/*
 * Runs the string, character-class and number-text builtins by name through a harness and compares
 * what they return with fixed values. Tables of cases drive the clipping, index, class and number
 * checks, while the search, compare and case-mapping checks are written out one by one. One test
 * calls strsetc through the function table instead, to keep hold of its arguments. The cases lean
 * on edges: negative and huge counts, empty texts, embedded zeros and characters beyond ASCII.
 */
#include <gtest/gtest.h>

#include "Harness.h"

using namespace testing_data;

namespace {

// One row serves three builtins, so i stays in the failure message even where the call leaves it
// out.
struct PieceCase {
  const char* name;
  std::u16string s;
  int32_t i, n;  // i unused by strleft and strright
  std::u16string expected;
};

}  // namespace

// Counts of zero or less give an empty text, and larger ones are cut to what is there. For substr
// the start must also lie inside the text: start 3 with count 10 gives the two characters left of
// "hello", while start 5, its length, and start -1 give nothing.
TEST(StringBuiltins, PiecesClipAsTheDeviceDoes) {
  const PieceCase cases[] = {
      {"strleft", u"abc", 0, 0, u""},       {"strleft", u"abc", 0, -2, u""},
      {"strleft", u"abc", 0, 10, u"abc"},   {"strleft", u"abc", 0, 2, u"ab"},
      {"strright", u"abc", 0, 0, u""},      {"strright", u"abc", 0, 2, u"bc"},
      {"strright", u"abc", 0, 10, u"abc"},  {"strright", u"abc", 0, INT32_MIN, u""},
      {"substr", u"hello", 1, 3, u"ell"},   {"substr", u"hello", 3, 10, u"lo"},
      {"substr", u"hello", 5, 1, u""},      {"substr", u"hello", -1, 2, u""},
      {"substr", u"hello", 2, 0, u""},      {"substr", u"hello", 0, -1, u""},
      {"substr", u"hello", 4, INT32_MAX, u"o"},  // i + n past 2^31 still clips
      {"substr", u"hello", INT32_MAX, INT32_MAX, u""},
      {"substr", u"", 0, 1, u""},
  };
  for (const auto& c : cases) {
    Harness h;
    const std::string what = std::string(c.name) + "('" + narrow(c.s) + "', " +
                             std::to_string(c.i) + ", " + std::to_string(c.n) + ")";
    // The count is the second argument of strleft and strright but the third of substr, so the two
    // calls need separate argument lists.
    std::u16string got = std::string_view(c.name) == "substr"
                             ? h.callString(c.name, {S(c.s), I(c.i), I(c.n)})
                             : h.callString(c.name, {S(c.s), I(c.n)});
    EXPECT_EQ(got, c.expected) << what;
  }
}

// Read as unsigned, -1 is 4294967295 and INT32_MIN is 2147483648, both past the length 3, so they
// end as index 3 does. strsetc then gives an empty text, not the unchanged one.
TEST(StringBuiltins, IndexesAreUnsigned) {
  Harness h;
  const struct {
    int32_t i;
    char16_t got;
    std::u16string set;
  } cases[] = {{0, u'a', u"xbc"}, {2, u'c', u"abx"}, {3, 0, u""}, {-1, 0, u""},
               {INT32_MIN, 0, u""}};
  for (const auto& c : cases) {
    const vm::Value& r = h.call("strgetc", {S(u"abc"), I(c.i)});
    // The type is checked apart from the value: an index out of range must still give a character,
    // here 0, not an int.
    EXPECT_EQ(r.type(), vm::vtChar);
    EXPECT_EQ(r.asChar(), c.got) << c.i;
    EXPECT_EQ(h.callString("strsetc", {S(u"abc"), I(c.i), C(u'x')}), c.set) << c.i;
  }
}

TEST(StringBuiltins, StrsetcLeavesCallersStringAndSharersUnchanged) {
  Harness h;
  vm::Value original = S(u"abc");
  vm::Value sharer = original;  // shares the text record
  // If the two values did not share a record, the checks on sharer below would prove nothing.
  ASSERT_EQ(original.textRecord(), sharer.textRecord());
  std::vector<vm::Value> args = {original, I(1), C(u'x')};
  builtins::Call call(args.data(), 3, h.result, h.machine, h.runtime);
  // Calling the function directly leaves args with the test, so that args[0] can be inspected
  // after the call.
  h.table.slot(unsigned(h.table.find("strsetc")))->fn(call);
  EXPECT_EQ(h.result.text(), u"axc");
  EXPECT_EQ(original.text(), u"abc");
  EXPECT_EQ(sharer.text(), u"abc");
  EXPECT_EQ(args[0].text(), u"abc");
}

TEST(StringBuiltins, SearchAndReverse) {
  Harness h;
  EXPECT_EQ(h.callInt("strchr", {S(u"banana"), C(u'a')}), 1);
  EXPECT_EQ(h.callInt("strrchr", {S(u"banana"), C(u'a')}), 5);
  EXPECT_EQ(h.callInt("strchr", {S(u"banana"), C(u'z')}), -1);
  EXPECT_EQ(h.callInt("strchr", {S(u""), C(u'a')}), -1);
  EXPECT_EQ(h.callInt("strrchr", {S(u""), C(u'a')}), -1);
  EXPECT_EQ(h.callString("strrev", {S(u"ab\u00e9c")}), u"c\u00e9ba");
  EXPECT_EQ(h.callString("strrev", {S(u"")}), u"");
}

// A character 0 put in by strsetc keeps the stored length for the length-based
// builtins, while strspn and strncmp stop at it.
TEST(StringBuiltins, EmbeddedZeroStopsOnlySpanAndCompare) {
  Harness h;
  const std::u16string withZero = h.callString("strsetc", {S(u"aaXaa"), I(2), C(0)});
  ASSERT_EQ(withZero.size(), 5u);
  EXPECT_EQ(h.callInt("strlen", {S(withZero)}), 5);
  EXPECT_EQ(h.callString("strright", {S(withZero), I(2)}), u"aa");
  // The length 4 is needed: built from the pointer alone, the expected text would end before the
  // zero.
  EXPECT_EQ(h.callString("strleft", {S(withZero), I(4)}), std::u16string(u"aa\0a", 4));
  EXPECT_EQ(h.callString("substr", {S(withZero), I(3), I(2)}), u"aa");
  EXPECT_EQ(h.callInt("strchr", {S(withZero), C(0)}), 2);
  EXPECT_EQ(h.callInt("strrchr", {S(withZero), C(u'a')}), 4);

  EXPECT_EQ(h.callInt("strspn", {S(withZero), S(u"a")}), 2);
  // Order in the set does not matter; the run ends at 'd', index 5.
  EXPECT_EQ(h.callInt("strspn", {S(u"abcabd"), S(u"cba")}), 5);
  EXPECT_EQ(h.callInt("strspn", {S(u"abc"), S(u"")}), 0);
  // The set stops at its own zero too: 'b' after the zero is not in it.
  EXPECT_EQ(h.callInt("strspn", {S(u"ab"), S(std::u16string(u"a\0b", 3))}), 1);

  // Both texts start with "aa"; then 0 meets 'Y', and the result is the difference of the two, not
  // just a sign.
  EXPECT_EQ(h.callInt("strncmp", {S(withZero), S(u"aaYY"), I(10)}), -int32_t(u'Y'));
  // The count sets no limit here: one text ends at its stored zero, the other at its length, and
  // both count as the end at index 2.
  EXPECT_EQ(h.callInt("strncmp", {S(withZero), S(u"aa"), I(-1)}), 0);
}

TEST(StringBuiltins, StrncmpCountsAreUnsigned) {
  Harness h;
  EXPECT_EQ(h.callInt("strncmp", {S(u"abcd"), S(u"abxy"), I(2)}), 0);
  // A signed -1 would compare nothing and give 0; as the largest count it reaches 'c' against 'd'.
  EXPECT_LT(h.callInt("strncmp", {S(u"abc"), S(u"abd"), I(-1)}), 0);
  EXPECT_GT(h.callInt("strncmp", {S(u"abd"), S(u"abc"), I(3)}), 0);
  EXPECT_LT(h.callInt("strncmp", {S(u"ab"), S(u"abc"), I(5)}), 0);
  EXPECT_EQ(h.callInt("strncmp", {S(u"abc"), S(u"xyz"), I(0)}), 0);
  // Order is by 16-bit value, not by any locale.
  EXPECT_GT(h.callInt("strncmp", {S(u"\u00e9"), S(u"z"), I(1)}), 0);
}

TEST(StringBuiltins, CaseMappingCoversTheBasicPlane) {
  Harness h;
  EXPECT_EQ(h.callString("strupr", {S(u"abc xyz 09 \u00e9\u00ff \u03c3\u03b1 \u0436 \u0101")}),
            u"ABC XYZ 09 \u00c9\u0178 \u03a3\u0391 \u0416 \u0100");
  EXPECT_EQ(h.callString("strlwr", {S(u"ABC \u00c9 \u03a3 \u0416 \u0130")}),
            u"abc \u00e9 \u03c3 \u0436 i");
  // One unit in, one unit out: no special casing that changes the length, and a
  // lone surrogate passes through.
  EXPECT_EQ(h.callString("strupr", {S(u"\u00df\xd800")}), u"\u00df\xd800");
}

// For isalpha 0x100 marks a letter, and 1 or 2 is added for upper or lower case, so U+4E2D, which
// has no case, gives 0x100 alone. A digit gives 4, from isalnum only.
TEST(StringBuiltins, CharacterClassesGiveTheDeviceBits) {
  struct Case {
    char16_t ch;
    int32_t alpha, alnum, upper, lower;
  } cases[] = {
      {u'A', 0x101, 0x101, 1, 0},      {u'z', 0x102, 0x102, 0, 2},
      {u'7', 0, 0x004, 0, 0},          {u' ', 0, 0, 0, 0},
      {u'_', 0, 0, 0, 0},              {u'\u00c9', 0x101, 0x101, 1, 0},
      {u'\u0436', 0x102, 0x102, 0, 2}, {u'\u4e2d', 0x100, 0x100, 0, 0},
      {u'\u0663', 0, 0x004, 0, 0},  // Arabic-Indic digit three
      {0xd800, 0, 0, 0, 0},            {0, 0, 0, 0, 0},
  };
  Harness h;
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.ch));
    EXPECT_EQ(h.callInt("isalpha", {C(c.ch)}), c.alpha);
    EXPECT_EQ(h.callInt("isalnum", {C(c.ch)}), c.alnum);
    EXPECT_EQ(h.callInt("isupper", {C(c.ch)}), c.upper);
    EXPECT_EQ(h.callInt("islower", {C(c.ch)}), c.lower);
  }
}

// fmtfloat narrows to single precision before printing: 16777217 is 2^24 + 1, which a float cannot
// hold, so 16777216 comes out. At most 31 characters are kept, so 1e30 fills them with digits and
// loses its decimals. A negative precision gives the printf default of six places.
TEST(StringBuiltins, NumberTexts) {
  const struct {
    double x;
    int32_t n;
    std::u16string expected;
  } floats[] = {
      {0.1, 10, u"0.1000000015"},
      {3.14159, 2, u"3.14"},
      {2.5, 0, u"2"},  // printf rounds half to even
      {-1.5, 1, u"-1.5"},
      {16777217.0, 0, u"16777216"},  // single precision first
      {1e30, 2, u"1000000015047466219876688855040"},  // 31 characters exactly
      {1e38, 2, u"9999999680285692465065626076917"},  // cut to 31
      {1.0, 40, u"1.00000000000000000000000000000"},
      {1.0, -3, u"1.000000"},
  };
  Harness h;
  for (const auto& c : floats) {
    EXPECT_EQ(h.callString("fmtfloat", {F(c.x), I(c.n)}), c.expected) << c.x << " " << c.n;
  }
  EXPECT_EQ(h.callString("fmtfloat", {F(1.0), I(INT32_MAX)}).size(), 31u);

  // Negative numbers print as their 32-bit two's complement pattern, in lower case and without
  // leading zeros.
  const struct {
    int32_t n;
    std::u16string expected;
  } hex[] = {{0, u"0x0"},          {255, u"0xff"},       {4096, u"0x1000"},
             {-1, u"0xffffffff"},  {-16, u"0xfffffff0"}, {INT32_MIN, u"0x80000000"},
             {0x0abcdef9, u"0xabcdef9"}};
  for (const auto& c : hex) EXPECT_EQ(h.callString("hexstr", {I(c.n)}), c.expected) << c.n;
}
