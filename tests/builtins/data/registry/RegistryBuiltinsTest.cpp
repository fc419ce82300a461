/*
 * Calls the registry builtins by name against a real Registry in a temporary system folder, and
 * checks both what a script gets back and what the store then holds. SetUp opens the store, lends
 * it to the runtime and fills the builtin table; a test then writes through one builtin and reads
 * through another, or asks the Registry directly. All calls of a test share one result slot, so a
 * builtin that sets no result leaves the earlier value there, and mark() plants a number that
 * makes this visible.
 */
#include "builtins/data/registry/RegistryBuiltins.h"

#include <gtest/gtest.h>

#include "platform/registry/Registry.h"
#include "tests/builtins/data/Harness.h"
#include "tests/platform/registry/TempSystemFolder.h"

namespace {

using namespace platform::registry;
using testing_data::I;
using testing_data::S;

class RegistryBuiltins : public store_test::TempSystemFolder,
                         public testing_builtins::CallsByName<RegistryBuiltins, true> {
 public:
  void SetUp() override {
    TempSystemFolder::SetUp();
    registry = Registry::open(folder);
    ASSERT_TRUE(registry);
    // The runtime only borrows the store. The fixture stays the owner, so a test can set this
    // pointer to null and run the builtins without a registry.
    runtime.registry = registry.get();
    builtins::data::addRegistryBuiltins(table);
  }
  void TearDown() override {
    // The store is closed before the base class takes down the folder that it was opened in.
    registry.reset();
    TempSystemFolder::TearDown();
  }

  // A result that no builtin here gives, to see which calls set none.
  void mark() { result = vm::Value::ofInt(-12345); }

  std::unique_ptr<Registry> registry;
  builtins::BuiltinTable table;
  testing_data::FakeMachine machine;
  builtins::Runtime runtime;
  vm::Value result;
};

TEST_F(RegistryBuiltins, NumbersRoundTripAndOtherTypesReadAsZero) {
  EXPECT_EQ(callInt("regwriteint", {I(2), S(u"Software\\Test"), S(u"n"), I(7)}), 0);
  // Key paths and value names match without regard to case: what was written as "n" is found as
  // "N".
  EXPECT_EQ(callInt("regreadint", {I(2), S(u"software\\TEST"), S(u"N")}), 7);
  EXPECT_EQ(callInt("regreadstr", {I(2), S(u"Software\\Test"), S(u"n")}), 0);  // the int 0: wrong type
  EXPECT_EQ(callInt("regwriteint", {I(1), S(u"K"), S(u"neg"), I(-1)}), 0);
  EXPECT_EQ(callInt("regreadint", {I(1), S(u"K"), S(u"neg")}), -1);
  // A negative number is stored as its 32-bit pattern, so -1 becomes 0xFFFFFFFF and reads back as
  // -1.
  EXPECT_EQ(registry->getDword(HKEY_CURRENT_USER, u"K", u"neg"), 0xFFFFFFFFu);
  EXPECT_EQ(callInt("regwritestr", {I(1), S(u"K"), S(u"s"), S(u"12")}), 0);
  // Text is not parsed as a number: "12" reads as 0, the same result as for a missing value or
  // key. A script cannot tell these from a stored 0.
  EXPECT_EQ(callInt("regreadint", {I(1), S(u"K"), S(u"s")}), 0);
  EXPECT_EQ(callInt("regreadint", {I(1), S(u"K"), S(u"missing")}), 0);
  EXPECT_EQ(callInt("regreadint", {I(1), S(u"Missing"), S(u"n")}), 0);
}

TEST_F(RegistryBuiltins, StringsRoundTripUpToTheBuffer) {
  // 1023 characters and the terminator make 1024, the most that a read takes. One character more
  // is still written with status 0, but reading it fails with the int 0 and is not cut short.
  std::u16string longest(1023, u'x');
  EXPECT_EQ(callInt("regwritestr", {I(0), S(u"Str"), S(u"a"), S(longest)}), 0);
  EXPECT_EQ(callString("regreadstr", {I(0), S(u"Str"), S(u"a")}), longest);
  EXPECT_EQ(callInt("regwritestr", {I(0), S(u"Str"), S(u"b"), S(longest + u"y")}), 0);
  EXPECT_EQ(callInt("regreadstr", {I(0), S(u"Str"), S(u"b")}), 0);
  EXPECT_EQ(callInt("regwritestr", {I(0), S(u"Str"), S(u"e"), S(u"")}), 0);
  // An empty string is a successful read with a string result, unlike the int 0 of a failed one.
  EXPECT_EQ(callString("regreadstr", {I(0), S(u"Str"), S(u"e")}), u"");
  // Written with its terminator: length + 1 characters.
  EXPECT_EQ(registry->getValue(HKEY_CLASSES_ROOT, u"Str", u"e")->data.size(), 2u);
  // The explicit length keeps the zero character and "cd" in the argument. Reading stops at the
  // first zero.
  EXPECT_EQ(callInt("regwritestr", {I(0), S(u"Str"), S(u"z"), S(std::u16string(u"ab\0cd", 5))}), 0);
  EXPECT_EQ(callString("regreadstr", {I(0), S(u"Str"), S(u"z")}), u"ab");
  EXPECT_EQ(callInt("regreadstr", {I(0), S(u"Nowhere"), S(u"a")}), 0);
}

TEST_F(RegistryBuiltins, BinaryTravelsAsHexText) {
  // regreadbin stores its text at this address in the machine's memory; its own result only says 1
  // or 0.
  uint32_t cell = machine.allocate(1);
  struct Case {
    std::u16string hex;
    std::vector<uint8_t> bytes;
    std::u16string readBack;
  } cases[] = {
      {u"00ff10", {0x00, 0xFF, 0x10}, u"00FF10"},
      {u"abc", {0xAB}, u"AB"},      // an odd last character is ignored
      {u"z1", {0x00}, u"00"},       // no digit first: 0
      {u"3z", {0x03}, u"03"},       // no digit second: the first one's value
      {u"", {}, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(callInt("regwritebin", {I(3), S(u"Bin"), S(u"v"), S(c.hex)}), 0);
    EXPECT_EQ(registry->getValue(HKEY_USERS, u"Bin", u"v")->data, c.bytes);
    // Overwrites the text of the case before, so that a read that stores nothing cannot pass, not
    // even in the empty case.
    machine.at(cell) = I(99);
    EXPECT_EQ(callInt("regreadbin", {I(3), S(u"Bin"), S(u"v"), I(int32_t(cell))}), 1);
    EXPECT_EQ(machine.at(cell).text(), c.readBack);
  }
  // The result is 1 even when the address takes no store.
  EXPECT_EQ(callInt("regreadbin", {I(3), S(u"Bin"), S(u"v"), I(0)}), 1);
  EXPECT_EQ(callInt("regwriteint", {I(3), S(u"Bin"), S(u"n"), I(1)}), 0);
  machine.at(cell) = I(99);
  // A number is not binary data: the read gives 0 and leaves the 99 in the cell, as does a missing
  // value.
  EXPECT_EQ(callInt("regreadbin", {I(3), S(u"Bin"), S(u"n"), I(int32_t(cell))}), 0);
  EXPECT_EQ(callInt("regreadbin", {I(3), S(u"Bin"), S(u"missing"), I(int32_t(cell))}), 0);
  EXPECT_EQ(machine.at(cell).asInt(), 99);
}

TEST_F(RegistryBuiltins, RootsOutsideZeroToThreeSetNoResult) {
  // Roots 0 to 3 are HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE and HKEY_USERS. 4
  // and -1 lie just outside on either side.
  for (int32_t root : {4, -1, 0x7FFFFFFF}) {
    for (auto [name, args] : std::initializer_list<std::pair<const char*, std::vector<vm::Value>>>{
             {"regreadint", {I(root), S(u"K"), S(u"n")}},
             {"regreadstr", {I(root), S(u"K"), S(u"n")}},
             {"regreadbin", {I(root), S(u"K"), S(u"n"), I(0)}},
             {"regwriteint", {I(root), S(u"K"), S(u"n"), I(1)}},
             {"regwritestr", {I(root), S(u"K"), S(u"n"), S(u"t")}},
             {"regwritebin", {I(root), S(u"K"), S(u"n"), S(u"00")}},
             {"regdelkey", {I(root), S(u"K")}},
             {"regdelval", {I(root), S(u"n")}},
         }) {
      mark();
      EXPECT_EQ(callInt(name, args), -12345) << name << " " << root;
    }
  }
  EXPECT_TRUE(registry->subKeyNames(HKEY_LOCAL_MACHINE, u"").empty());
}

TEST_F(RegistryBuiltins, DeletingKeysAndValues) {
  // One write creates the whole chain of keys: App, Sub and Deeper.
  ASSERT_EQ(callInt("regwriteint", {I(2), S(u"App\\Sub\\Deeper"), S(u"n"), I(1)}), 0);
  ASSERT_EQ(callInt("regwriteint", {I(2), S(u"App"), S(u"m"), I(2)}), 0);
  mark();
  EXPECT_EQ(callInt("regdelkey", {I(2), S(u"app")}), -12345);  // sets no result
  EXPECT_EQ(callInt("regreadint", {I(2), S(u"App\\Sub\\Deeper"), S(u"n")}), 0);
  EXPECT_TRUE(registry->subKeyNames(HKEY_LOCAL_MACHINE, u"").empty());  // subkeys went with it
  // An empty key path names the root, which stays.
  callInt("regwriteint", {I(2), S(u"Keep"), S(u"n"), I(3)});
  call("regdelkey", {I(2), S(u"")});
  EXPECT_EQ(callInt("regreadint", {I(2), S(u"Keep"), S(u"n")}), 3);

  // regdelval works on the root key itself, never in a subkey.
  callInt("regwriteint", {I(1), S(u""), S(u"top"), I(5)});
  callInt("regwriteint", {I(1), S(u"Sub"), S(u"top"), I(6)});
  mark();
  EXPECT_EQ(callInt("regdelval", {I(1), S(u"TOP")}), -12345);
  EXPECT_EQ(callInt("regreadint", {I(1), S(u""), S(u"top")}), 0);
  EXPECT_EQ(callInt("regreadint", {I(1), S(u"Sub"), S(u"top")}), 6);
}

TEST_F(RegistryBuiltins, WithoutARegistryReadsFailAndWritesSetNothing) {
  runtime.registry = nullptr;
  EXPECT_EQ(callInt("regreadint", {I(2), S(u"K"), S(u"n")}), 0);
  EXPECT_EQ(callInt("regreadstr", {I(2), S(u"K"), S(u"n")}), 0);
  mark();
  EXPECT_EQ(callInt("regwriteint", {I(2), S(u"K"), S(u"n"), I(1)}), -12345);
  // There is no result to compare here; the call passes by coming back without a registry to work
  // on.
  call("regdelkey", {I(2), S(u"K")});
}

TEST_F(RegistryBuiltins, AWriteThatTheRegistryRefusesGivesItsStatus) {
  // At two bytes a character this text fills the limit by itself, and the terminator takes the
  // value over it.
  std::u16string tooLarge(kMaxValueSize / 2, u'x');
  EXPECT_EQ(callInt("regwritestr", {I(2), S(u"K"), S(u"big"), S(tooLarge)}), int32_t(platform::ERROR_INVALID_PARAMETER));
  mark();  // a key that cannot be created: no result
  EXPECT_EQ(callInt("regwriteint", {I(2), S(std::u16string(300, u'k')), S(u"n"), I(1)}), -12345);
}

}  // namespace
