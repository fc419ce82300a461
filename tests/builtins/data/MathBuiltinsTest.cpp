/*
 * Checks the math builtins by name through Harness, and the random numbers on two levels. randFrom
 * and frandFrom turn a given 32-bit draw into a result, so their rounding is tested with exact
 * values. The builtins rand and frand draw for themselves, so only range and spread are checked
 * there. The generator is tested last: equal seeds must agree and unseeded instances must differ.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Harness.h"
#include "builtins/data/math/Random.h"

using namespace testing_data;
using builtins::data::frandFrom;
using builtins::data::randFrom;
using builtins::data::Random;

TEST(MathBuiltins, EachNameComputesItsFunction) {
  const struct {
    const char* name;
    double x, expected;
  } cases[] = {
      {"cos", 0.0, 1.0},           {"sin", M_PI / 2, 1.0},    {"tan", M_PI / 4, 1.0},
      {"acos", 1.0, 0.0},          {"asin", 1.0, M_PI / 2},   {"atan", 1.0, M_PI / 4},
      {"cosh", 0.0, 1.0},          {"sinh", 1.0, std::sinh(1.0)},
      {"tanh", 1.0, std::tanh(1.0)}, {"exp", 1.0, M_E},        {"log", M_E, 1.0},
      {"log10", 1000.0, 3.0},      {"sqrt", 2.0, M_SQRT2},    {"floor", -2.5, -3.0},
      {"ceil", -2.5, -2.0},        {"fabs", -2.5, 2.5},
  };
  Harness h;
  for (const auto& c : cases) {
    const vm::Value& r = h.call(c.name, {F(c.x)});
    EXPECT_EQ(r.type(), vm::vtFloat) << c.name;
    // A tolerance is needed because inputs such as M_PI / 4 are themselves rounded.
    EXPECT_NEAR(r.asFloat(), c.expected, 1e-12) << c.name;
  }
  EXPECT_DOUBLE_EQ(h.call("pow", {F(2.0), F(10.0)}).asFloat(), 1024.0);
  // Domain errors give the math library's NaN or infinity, never a trap.
  EXPECT_TRUE(std::isnan(h.call("sqrt", {F(-1.0)}).asFloat()));
  EXPECT_TRUE(std::isinf(h.call("log", {F(0.0)}).asFloat()));
}

TEST(Random, DrawsRoundToSinglePrecision) {
  EXPECT_EQ(frandFrom(0), 0.0);
  EXPECT_EQ(frandFrom(0xFFFFFFFFu), 1.0);
  EXPECT_EQ(frandFrom(0xFFFFFF80u), 1.0);  // 2^32 - 128 already rounds up
  // Just below 2^32 floats are 256 apart, so 2^32 - 128 is the midpoint and goes up, while one
  // less goes down to 2^32 - 256.
  EXPECT_LT(frandFrom(0xFFFFFF7Fu), 1.0);
  EXPECT_EQ(frandFrom(0x80000000u), 0.5);
  EXPECT_EQ(frandFrom(1), double(float(1.0 / 4294967296.0)));

  EXPECT_EQ(randFrom(12345, 1), 0);
  EXPECT_EQ(randFrom(17, 6), 5);
  // 2^24 + 1 has no float of its own and becomes 2^24 before the remainder is taken; integer
  // arithmetic would give 16777217.
  EXPECT_EQ(randFrom(16777217, 16777218), 16777216);  // 24 significant bits
  EXPECT_EQ(randFrom(7, -1), 7);                       // divisor 2^32 - 1
  // Remainders that do not fit the signed result wrap instead of trapping.
  EXPECT_EQ(randFrom(0xFFFFFFFEu, -1), 0);
  // The draw rounds to 2^31, one more than INT32_MAX, and wraps to INT32_MIN.
  EXPECT_EQ(randFrom(0x80000001u, -1), INT32_MIN);
}

TEST(Random, BuiltinsStayInRangeAndSpreadEvenly) {
  Harness h;
  EXPECT_EQ(h.callInt("rand", {I(0)}), 0);
  int buckets[6] = {};
  bool sawNonZeroFrand = false;
  for (int i = 0; i < 60000; ++i) {
    EXPECT_EQ(h.callInt("rand", {I(1)}), 0);
    const int32_t r = h.callInt("rand", {I(6)});
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 6);
    ++buckets[r];
    const double f = h.call("frand").asFloat();
    ASSERT_GE(f, 0.0);
    // The upper bound is included, since the highest draws round to 1.0.
    ASSERT_LE(f, 1.0);
    sawNonZeroFrand |= f != 0.0;
  }
  EXPECT_TRUE(sawNonZeroFrand);
  for (int count : buckets) {
    // The standard deviation of a bucket is about 91, so a sound generator practically cannot miss
    // these limits by chance.
    EXPECT_GT(count, 9000);  // 10000 expected; a broken generator falls far outside
    EXPECT_LT(count, 11000);
  }
}

TEST(Random, SeededFromHostEntropyPerInstance) {
  Random a(42), b(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a.next(), b.next());
  Random c, d;
  bool differ = false;
  // One differing pair is enough, as single draws may coincide.
  for (int i = 0; i < 4; ++i) differ |= c.next() != d.next();
  EXPECT_TRUE(differ);
}
