// Builtin tables built from a slot list: the v3 list as the slot enum names it, a
// shorter list that the same families fill as far as it goes, and a list that
// places a builtin elsewhere, which registration by name refuses.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>

#include "builtins/BuiltinTable.h"
#include "builtins/StandardBuiltins.h"

namespace {

using builtins::BuiltinTable;
using builtins::Slot;

TEST(BuiltinTable, EveryNameOfTheV3ListIsOneSlot) {
  BuiltinTable table;
  ASSERT_EQ(table.size(), 272u);
  std::set<std::string> names;
  for (unsigned n = 0; n < table.size(); ++n) {
    const std::string name = table.slot(n)->name;
    if (name.empty()) continue;
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    EXPECT_EQ(table.find(name), int(n));
  }
  EXPECT_EQ(names.size(), 270u);
  EXPECT_EQ(table.slot(176)->name, std::string());
  EXPECT_EQ(table.slot(177)->argCount, 4u);
  EXPECT_EQ(table.find(""), -1);
  EXPECT_EQ(table.slot(272), nullptr);
}

TEST(BuiltinTable, AShorterListTakesTheSameFamiliesAsFarAsItGoes) {
  BuiltinTable v3;
  builtins::addStandardBuiltins(v3);
  BuiltinTable shorter(std::span(builtins::kV3Slots).first(237));
  builtins::addStandardBuiltins(shorter);
  ASSERT_EQ(shorter.size(), 237u);
  for (unsigned n = 0; n < shorter.size(); ++n) EXPECT_EQ(shorter.slot(n)->fn, v3.slot(n)->fn) << n;
  EXPECT_EQ(shorter.slot(237), nullptr);
  EXPECT_NE(v3.slot(builtins::slotNumber(Slot::todate))->fn, nullptr);  // slot 247: v3 only
  EXPECT_FALSE(shorter.set(Slot::todate, v3.slot(247)->fn));
}

TEST(BuiltinTable, RegistrationFollowsTheNameNotTheNumber) {
  // A list with conwrite and conwriteln the other way round.
  const builtins::SlotInfo swapped[] = {{"conwriteln", 1}, {"conwrite", 1}};
  BuiltinTable table(swapped);
  auto fn = [](builtins::Call&) {};
  EXPECT_FALSE(table.set(Slot::conwrite, fn));
  EXPECT_FALSE(table.set(Slot::conwriteln, fn));
  EXPECT_EQ(table.slot(0)->fn, nullptr);
  EXPECT_EQ(table.slot(1)->fn, nullptr);
  EXPECT_TRUE(BuiltinTable().set(Slot::conwrite, fn));
}

}  // namespace
