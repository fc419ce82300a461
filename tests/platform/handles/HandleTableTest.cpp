#include "platform/handles/HandleTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <type_traits>

namespace platform::handles {
namespace {

// Small kinds so that wrap-around and exhaustion show in a few steps.
struct SmallKind {
  static constexpr HandleLayout layout{4, 2, 0, 3};
};
struct TaggedKind {
  static constexpr HandleLayout layout{8, 8, 0x5A};
};
struct OtherTaggedKind {
  static constexpr HandleLayout layout{8, 8, 0x5B};
};
// Every bit used: two slots, one generation bit, a tag of all ones.
struct FullKind {
  static constexpr HandleLayout layout{2, 1, 0x1FFFFFFF};
};
// Tag 0 with every bit above the slot number for the generation, as file handles.
struct UntaggedKind {
  static constexpr HandleLayout layout{12, 20};
};

// No generations: values come back, as the device's file handles do.
struct ReusedKind {
  static constexpr HandleLayout layout{8, 0};
};

using Small = HandleTable<std::string, SmallKind>;
using SmallHandle = Small::HandleType;

TEST(HandleTable, GivesSmallValuesLowestSlotFirst) {
  HandleTable<int, UntaggedKind> table;
  auto a = table.insert(10), b = table.insert(20), c = table.insert(30);
  EXPECT_EQ(a.value(), 1u);
  EXPECT_EQ(b.value(), 2u);
  EXPECT_EQ(c.value(), 3u);
  table.remove(c);
  table.remove(a);
  // Slot 1 comes back first, with the next generation above the slot number.
  auto d = table.insert(40);
  EXPECT_EQ(d.value(), (1u << 12) | 1u);
  EXPECT_EQ(table.insert(50).value(), (1u << 12) | 3u);
  EXPECT_EQ(*table.find(b), 20);
  EXPECT_EQ(*table.find(d), 40);
  EXPECT_EQ(table.size(), 3u);
}

TEST(HandleTable, StaleValuesFailAfterTheSlotIsReused) {
  Small table;
  SmallHandle first = table.insert("first");
  ASSERT_TRUE(table.remove(first));
  EXPECT_FALSE(table.remove(first));  // a second remove is a wrong handle
  SmallHandle second = table.insert("second");
  EXPECT_NE(second, first);
  EXPECT_EQ(second.value() & 0xF, first.value() & 0xF);  // same slot
  EXPECT_EQ(table.find(first), nullptr);
  EXPECT_FALSE(table.remove(first));
  ASSERT_NE(table.find(second), nullptr);
  EXPECT_EQ(*table.find(second), "second");
}

TEST(HandleTable, AKindWithoutGenerationsGivesTheSameValueAgain) {
  HandleTable<int, ReusedKind> table;
  auto a = table.insert(1);
  table.insert(2);
  table.remove(a);
  EXPECT_EQ(table.find(a), nullptr);
  auto again = table.insert(3);
  EXPECT_EQ(again, a);
  EXPECT_EQ(*table.find(a), 3);
  // Values above the slot number are still refused.
  EXPECT_EQ(table.find(decltype(a)::fromValue(a.value() | 0x100)), nullptr);
}

TEST(HandleTable, GenerationsWrapWithinTheirBits) {
  // Two generation bits: the fifth use of a slot gives the first value again, and
  // every value on the way is different.
  Small table;
  std::set<uint32_t> seen;
  SmallHandle h;
  for (int use = 0; use < 4; ++use) {
    h = table.insert("x");
    EXPECT_TRUE(seen.insert(h.value()).second) << use;
    table.remove(h);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_TRUE(seen.count(table.insert("again").value()));
}

TEST(HandleTable, MadeUpAndOtherKindsValuesFail) {
  HandleTable<int, TaggedKind> table;
  auto h = table.insert(7);
  EXPECT_EQ(h.value() >> 16, 0x5Au);
  // The same slot and generation under another tag, in another table, does not
  // name this table's object; nor do values that were never given out.
  HandleTable<int, OtherTaggedKind> other;
  auto o = other.insert(8);
  EXPECT_EQ(o.value() & 0xFFFF, h.value() & 0xFFFF);
  using H = decltype(h);
  for (uint32_t wrong : {0u, 1u, 0xFFFFFFFFu, o.value(), h.value() + 1, h.value() ^ (1u << 8), h.value() | 0xFF}) {
    EXPECT_EQ(table.find(H::fromValue(wrong)), nullptr) << std::hex << wrong;
    EXPECT_FALSE(table.remove(H::fromValue(wrong))) << std::hex << wrong;
  }
  EXPECT_EQ(*table.find(h), 7);
  // The kinds are types of their own: a handle of one kind cannot be given to the other.
  static_assert(!std::is_convertible_v<decltype(o), H>);
  using Table = HandleTable<int, TaggedKind>;
  static_assert(!std::is_invocable_v<decltype(&Table::contains), const Table&, decltype(o)>);
}

TEST(HandleTable, FullTableGivesNoneAndRecoversWhenAnObjectGoes) {
  Small table;  // capacity 3
  SmallHandle a = table.insert("a");
  table.insert("b");
  table.insert("c");
  EXPECT_FALSE(table.insert("d"));
  EXPECT_EQ(table.size(), 3u);
  table.remove(a);
  SmallHandle e = table.insert("e");
  EXPECT_TRUE(e);
  EXPECT_EQ(*table.find(e), "e");
}

TEST(HandleTable, NoValueIsAllOnesEvenWhenEverySlotIsUsed) {
  // Slot numbers stop one short of all ones, so with a full generation and tag the
  // value still is not INVALID_HANDLE_VALUE.
  static_assert(FullKind::layout.maxSlots() == 2);
  HandleTable<int, FullKind> table;
  std::set<uint32_t> values;
  for (int round = 0; round < 2; ++round) {
    auto a = table.insert(1), b = table.insert(2);
    EXPECT_FALSE(table.insert(3));
    values.insert({a.value(), b.value()});
    table.remove(a);
    table.remove(b);
  }
  EXPECT_EQ(values.size(), 4u);
  for (uint32_t v : values) {
    EXPECT_NE(v, 0u);
    EXPECT_NE(v, 0xFFFFFFFFu);
  }
}

TEST(HandleTable, ClearMakesEveryHandleStale) {
  HandleTable<std::unique_ptr<int>, TaggedKind> table;
  auto a = table.insert(std::make_unique<int>(1));
  auto b = table.insert(std::make_unique<int>(2));
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.find(a), nullptr);
  EXPECT_EQ(table.find(b), nullptr);
  auto c = table.insert(std::make_unique<int>(3));
  EXPECT_NE(c, a);
  EXPECT_EQ(**table.find(c), 3);
}

TEST(HandleTable, ForEachVisitsLiveObjectsInSlotOrderAndMayRemoveThem) {
  HandleTable<int, TaggedKind> table;
  auto a = table.insert(1);
  auto b = table.insert(2);
  auto c = table.insert(3);
  table.remove(b);
  std::vector<int> seen;
  table.forEach([&](auto handle, int& v) {
    seen.push_back(v);
    if (handle == a) table.remove(handle);
  });
  EXPECT_EQ(seen, (std::vector<int>{1, 3}));
  EXPECT_EQ(table.find(a), nullptr);
  EXPECT_EQ(*table.find(c), 3);
  EXPECT_EQ(table.size(), 1u);
}

}  // namespace
}  // namespace platform::handles
