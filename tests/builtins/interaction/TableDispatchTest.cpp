/*
 * Drives TableDispatch directly: handlers go into slots of a BuiltinTable, are called by slot
 * number against a shared argument array, and are judged by the value left in the result and by
 * the reported text. The result and the arguments live in the fixture, so what one call leaves
 * there is visible to the next. Slots without a function must make the call return false and
 * report one message. The last test looks at the table alone, after the standard builtins are
 * added, without dispatching.
 */
#include "builtins/TableDispatch.h"

#include <gtest/gtest.h>

#include "FakeHost.h"

using namespace testing_host;

namespace {

// Packs the arguments as base-100 digits, so their order shows in the number: 10, 20, 30 runs
// through 10 and 1020 to 102030, while a swapped pair would give another value.
void sumArgs(builtins::Call& c) {
  int32_t s = 0;
  for (uint32_t i = 0; i < c.count(); ++i) s = s * 100 + c.argInt(i);
  c.resultInt(s);
}
void noResult(builtins::Call&) {}

struct Fixture {
  builtins::BuiltinTable table;
  builtins::Runtime runtime;
  FakeMachine machine;
  std::vector<std::u16string> reports;
  // The callback captures this fixture's address, so a fixture must stay where it was built. The
  // table and runtime are declared earlier because members are initialised in declaration order.
  builtins::TableDispatch dispatch{table, runtime, [this](std::u16string_view t) { reports.emplace_back(t); }};
  vm::Value result;
  vm::Value args[256];
};

}  // namespace

TEST(TableDispatch, CallsSlotWithArgumentsInOrderAndResultPersists) {
  Fixture f;
  f.table.set(builtins::Slot::strlen, sumArgs);
  f.table.set(builtins::Slot::beep, noResult);
  f.args[0].setInt(10);
  f.args[1].setInt(20);
  f.args[2].setInt(30);
  ASSERT_TRUE(f.dispatch.call(93, f.args, 3, f.result, f.machine));
  EXPECT_EQ(f.result.asInt(), 102030);
  // This handler sets nothing, so the value of the previous call must still be there.
  ASSERT_TRUE(f.dispatch.call(68, f.args, 0, f.result, f.machine));
  EXPECT_EQ(f.result.asInt(), 102030);
  EXPECT_TRUE(f.reports.empty());
}

TEST(TableDispatch, EntriesPastTheCountHoldWhatEarlierCallsLeftThere) {
  // Builtins read the entries their signature names; the count is not compared.
  Fixture f;
  f.table.set(builtins::Slot::strlen, [](builtins::Call& c) { c.resultInt(c.argInt(2)); });
  f.args[2].setInt(42);
  ASSERT_TRUE(f.dispatch.call(93, f.args, 0, f.result, f.machine));
  EXPECT_EQ(f.result.asInt(), 42);
  f.args[255].setInt(7);
  // 255 is the last index of the fixture's array, far beyond the count of 1 passed below.
  f.table.set(builtins::Slot::strlen, [](builtins::Call& c) { c.result() = c.arg(255); });
  ASSERT_TRUE(f.dispatch.call(93, f.args, 1, f.result, f.machine));
  EXPECT_EQ(f.result.asInt(), 7);

  // A smaller array: entries past it read as vtNone, nothing past it is touched.
  vm::Value four[4];
  four[3].setInt(3);
  builtins::TableDispatch small{f.table, f.runtime, nullptr, 4};
  // Index 3 is the last entry of the four and index 4 the first one past them, so a single number
  // checks both sides of the limit.
  f.table.set(builtins::Slot::strlen, [](builtins::Call& c) { c.resultInt(c.argInt(3) * 10 + int32_t(c.argType(4))); });
  ASSERT_TRUE(small.call(93, four, 0, f.result, f.machine));
  EXPECT_EQ(f.result.asInt(), 3 * 10 + vm::vtNone);
}

TEST(TableDispatch, MissingFunctionsAreReportedByNameAndRefused) {
  Fixture f;
  struct Case {
    uint32_t slot;
    std::u16string text;
  } cases[] = {
      {49, u"The builtin gline (slot 49) is not available in this runtime yet"},
      {176, u"There is no builtin in slot 176"},
      {177, u"There is no builtin in slot 177"},
      {272, u"There is no builtin in slot 272"},
      {65535, u"There is no builtin in slot 65535"},
  };
  for (const Case& c : cases) {
    // Without clearing, the check for exactly one report would fail from the second case on.
    f.reports.clear();
    EXPECT_FALSE(f.dispatch.call(c.slot, f.args, 0, f.result, f.machine));
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports[0], c.text);
  }
}

TEST(TableDispatch, StandardTableHasTheInteractionBuiltinsUnderBothSlots) {
  builtins::BuiltinTable t;
  builtins::addStandardBuiltins(t);
  // The first element spells out std::pair so that the type of the list can be deduced; the bare
  // pairs after it then convert to it.
  for (auto [a, b] : {std::pair{23, 26}, {24, 25}, {11, 13}, {12, 14}, {15, 20}}) {
    ASSERT_NE(t.slot(a)->fn, nullptr) << a;
    EXPECT_EQ(t.slot(a)->fn, t.slot(b)->fn) << a << " " << b;
  }
  for (unsigned s : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 16u, 17u, 18u, 19u, 21u, 22u, 34u, 66u,
                     67u, 140u, 141u, 157u, 231u, 253u})
    EXPECT_NE(t.slot(s)->fn, nullptr) << s;
}
