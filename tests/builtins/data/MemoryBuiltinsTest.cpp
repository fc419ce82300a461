/*
 * Exercises the memory builtins by name on the fake machine, whose first-fit blocks make addresses
 * predictable: the first allocation is at 1 and the next follows directly. Many checks rest on
 * that layout, since running off the last block is what makes a load or store fail. The result
 * value is shared by the calls, so tests put 77 in it to show that a builtin leaves it alone. Each
 * test has its own Harness and starts with empty memory.
 */
#include <gtest/gtest.h>


#include "Harness.h"

using namespace testing_data;

TEST(MemoryBuiltins, MallocAndFree) {
  Harness h;
  h.result = I(77);
  EXPECT_EQ(h.callInt("malloc", {I(0)}), 0);
  const int32_t a = h.callInt("malloc", {I(3)});
  EXPECT_EQ(a, 1);
  EXPECT_EQ(h.machine.at(3).type(), vm::vtInt);
  // The first block covers 1 to 3, so the second begins at 4.
  EXPECT_EQ(h.callInt("malloc", {I(2)}), 4);
  h.result = I(77);
  h.call("free", {I(a)});
  EXPECT_EQ(h.result.asInt(), 77);  // sets no result
  EXPECT_EQ(h.machine.find(1), nullptr);
  EXPECT_EQ(h.callInt("malloc", {I(2)}), 1);  // first fit reuses the gap
  h.call("free", {I(12345)});                  // a bad address is no fault
}

TEST(MemoryBuiltins, SettypeAndTypeof) {
  Harness h;
  const int32_t a = h.callInt("malloc", {I(3)});
  const struct {
    char16_t letter;
    uint32_t type;
    char16_t answer;
  } cases[] = {{u's', vm::vtString, u's'}, {u'c', vm::vtChar, u'c'}, {u'f', vm::vtFloat, u'f'},
               {u'i', vm::vtInt, u'i'},    {u'p', vm::vtInt, u'i'},  {u'x', vm::vtInt, u'i'}};
  for (const auto& c : cases) {
    // Both cells are refilled with other types each round, so a settype that did nothing would be
    // noticed.
    h.machine.at(a) = S(u"old");
    h.machine.at(a + 1) = F(1.5);
    EXPECT_EQ(h.callInt("settype", {I(a), I(2), C(c.letter)}), 1);
    for (int i = 0; i < 2; ++i) {
      const vm::Value& cell = h.machine.at(a + i);
      EXPECT_EQ(cell.type(), c.type) << char(c.letter);
      // A store carries only the payload bits of the value's tag.
      EXPECT_EQ(cell.payloadBits() & vm::payloadMask(cell.type()), 0u) << char(c.letter);
      if (c.type == vm::vtString) {
        EXPECT_EQ(cell.text(), u"");
      }
    }
    const vm::Value& r = h.call("typeof", {I(a + 1)});
    EXPECT_EQ(r.type(), vm::vtChar);
    EXPECT_EQ(r.asChar(), c.answer);
  }
  // A count of 0 or less counts as success.
  EXPECT_EQ(h.callInt("settype", {I(a), I(0), C(u's')}), 1);
  EXPECT_EQ(h.callInt("settype", {I(a), I(-5), C(u's')}), 1);
  // Running off the end of the last block fails once and stops there.
  EXPECT_EQ(h.callInt("settype", {I(a), I(INT32_MAX), C(u'f')}), 0);
  // The cells before the failure keep their new type: a + 2 is the last one, the store at a + 3
  // fails, and the single failed store shows that the loop ended there.
  EXPECT_EQ(h.machine.at(a + 2).type(), vm::vtFloat);
  EXPECT_EQ(h.machine.failedStores, 1);

  EXPECT_EQ(h.call("typeof", {I(0)}).asChar(), u'o');
  EXPECT_EQ(h.call("typeof", {I(999)}).asChar(), u'o');
  // Besides 0 and unmapped addresses, a cell holding an address value also answers 'o'.
  h.machine.at(a) = vm::Value::ofAddr(5);
  EXPECT_EQ(h.call("typeof", {I(a)}).asChar(), u'o');
}

TEST(MemoryBuiltins, MemcpyCopiesUpwardsAndStopsAtTheFirstFailure) {
  Harness h;
  const int32_t a = h.callInt("malloc", {I(3)});
  // b begins right behind a, so reading past a runs on into b, and the end of b is the end of
  // memory.
  const int32_t b = h.callInt("malloc", {I(3)});
  for (int i = 0; i < 3; ++i) h.machine.at(a + i) = S(std::u16string(1, char16_t(u'p' + i)));
  EXPECT_EQ(h.callInt("memcpy", {I(b), I(a), I(3)}), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(h.machine.at(b + i).text(), h.machine.at(a + i).text());
  // b's block is the last: the fourth store fails.
  EXPECT_EQ(h.callInt("memcpy", {I(b), I(a), I(5)}), 3);
  // A source that runs into nothing stops at its first failed load.
  EXPECT_EQ(h.callInt("memcpy", {I(a), I(b + 1), I(3)}), 2);

  h.result = I(77);
  h.call("memcpy", {I(b), I(a), I(0)});
  h.call("memcpy", {I(b), I(a), I(-1)});
  // A count of 0 or less sets no result at all, not even 0.
  EXPECT_EQ(h.result.asInt(), 77);
}

TEST(MemoryBuiltins, MemcpyIntoItsOwnRangeRepeatsTheFirstCell) {
  Harness h;
  const int32_t a = h.callInt("malloc", {I(4)});
  for (int i = 0; i < 4; ++i) h.machine.at(a + i) = I(10 + i);
  // Copying goes upwards one cell at a time, so each step reads the cell just written: 10 moves
  // from a to a + 1, then on to a + 2 and a + 3.
  EXPECT_EQ(h.callInt("memcpy", {I(a + 1), I(a), I(3)}), 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(h.machine.at(a + i).asInt(), 10) << i;
}

TEST(MemoryBuiltins, RunFactsAndHooks) {
  Harness h;
  h.runtime.appletPath = u"\\a.app";
  EXPECT_EQ(h.callString("apppath"), u"\\a.app");
  // 556 is the sum of the character codes of the applet path set above, so the name depends on the
  // path as well as on the id.
  EXPECT_EQ(h.callString("restempname", {I(3)}), u"\\temp\\556_3.tmp");
  EXPECT_EQ(h.callString("restempname", {I(-1)}), u"\\temp\\556_-1.tmp");

  const struct {
    int32_t slot, result;
  } hooks[] = {{0, 0}, {1, 1}, {4, 1}, {5, 0}, {-1, 0}};
  // Slots 1 and 4 are accepted, while 0, 5 and -1 just outside them give 0.
  for (const auto& c : hooks) {
    EXPECT_EQ(h.callInt("sethook", {I(c.slot), I(100 + c.slot)}), c.result) << c.slot;
  }

  h.result = I(77);
  h.call("onexit", {I(42)});
  EXPECT_EQ(h.machine.exitFunction, 42);
  EXPECT_EQ(h.result.asInt(), 77);
}
