#include <cstring>

#include "tests/builtins/data/com/ComHarness.h"
#include "tests/platform/fs/TempDevice.h"

using namespace com_test;

namespace {

constexpr char16_t kHolder[] = u"VelmarC.Test.Holder";

double dateOf(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

class ComBuiltins : public ::testing::Test, public ComRig {
 protected:
  void registerHolder() { ASSERT_TRUE(library->registerServer(u"velmarc-test-holder.so")); }
};

TEST_F(ComBuiltins, DictionaryMethodsTakeTheirArgumentsLastParameterFirst) {
  const int32_t d = create(u"VelmarC.Dictionary");
  ASSERT_NE(d, 0);
  for (auto [key, item] : {std::pair{u"b", 2}, {u"a", 1}, {u"c", 3}}) {
    args({{3, I(item)}, {8, S(key)}});  // Add(key, item): the item first
    EXPECT_EQ(invoke(d, u"Add").first, 0);  // returns nothing
  }
  EXPECT_EQ(get(d, u"Count"), std::pair(1, I(3)));
  args({{3, I(1)}});
  EXPECT_EQ(invoke(d, u"Key"), std::pair(1, S(u"a")));
  args({{8, S(u"a")}});
  EXPECT_EQ(invoke(d, u"Item"), std::pair(1, I(1)));
  EXPECT_EQ(invoke(d, u"Exists"), std::pair(1, I(-1)));
  EXPECT_EQ(invoke(d, u"Remove").first, 0);
  EXPECT_EQ(invoke(d, u"Exists"), std::pair(1, I(0)));
  args({{3, I(1)}});
  EXPECT_EQ(invoke(d, u"Key"), std::pair(1, S(u"c")));  // insertion order, with the gap closed
  args({});
  EXPECT_EQ(invoke(d, u"RemoveAll").first, 0);
  EXPECT_EQ(get(d, u"Count"), std::pair(1, I(0)));
  EXPECT_TRUE(recorder.boxes.empty());
  EXPECT_EQ(release(d), 1);
}

TEST_F(ComBuiltins, EveryArgumentTypeComesBackAsItsVariant) {
  const int32_t d = create(u"VelmarC.Dictionary");
  const uint64_t dateBits = 0x40E5B2E000000000;  // 44439.0
  struct Case {
    int32_t type;
    vm::Value in, out;
  } cases[] = {
      {2, I(-5), I(-5)},         {3, I(70000), I(70000)}, {11, I(-1), I(-1)},     {17, I(300), I(300)},
      {18, I(-2), I(-2)},        {19, I(7), I(7)},        {22, I(8), I(8)},       {23, I(9), I(9)},
      {4, F(0.25), F(0.25)},     {5, F(-1e300), F(-1e300)}, {7, F(dateOf(dateBits)), F(dateOf(dateBits))},
      {8, S(u"t\u00e9xt"), S(u"t\u00e9xt")},
      {16, C(0x1FF), I(255)},  // the low byte, as an unsigned byte
  };
  for (const Case& c : cases) {
    args({{c.type, c.in}, {8, S(u"k")}});
    EXPECT_EQ(invoke(d, u"SetItem").first, 0);
    args({{8, S(u"k")}});
    EXPECT_EQ(invoke(d, u"Item"), std::pair(1, c.out)) << "type " << c.type;
  }
  // Currency: the int at the address is the high half, the next the low half.
  EXPECT_EQ(callInt("comclearargs"), 1);
  const uint32_t cy = machine.allocate(2);
  machine.at(cy) = I(0);
  machine.at(cy + 1) = I(15000);
  call("comaddarg", {I(6), I(int32_t(cy))});
  call("comaddarg", {I(8), I(int32_t(cell(S(u"k"))))});
  invoke(d, u"SetItem");
  args({{8, S(u"k")}});
  const uint32_t out = machine.allocate(2);
  EXPECT_EQ(callInt("cominvoke", {I(d), I(id(d, u"Item")), I(int32_t(out))}), 1);
  EXPECT_EQ(machine.at(out), I(0));
  EXPECT_EQ(machine.at(out + 1), I(15000));
  // No conversion, no argument: Item(key) then sees no key.
  args({{9, I(1)}, {8, S(u"k")}});
  EXPECT_EQ(invoke(d, u"Item").first, 1);
  EXPECT_EQ(release(d), 1);
}

TEST_F(ComBuiltins, PropertiesOfEveryTypeBothWays) {
  registerHolder();
  const int32_t h = create(kHolder);
  ASSERT_NE(h, 0);
  // What comsetprop makes of each kind of applet value.
  struct Put {
    vm::Value in;
    int32_t variantType;
  } puts[] = {{I(-3), 22}, {C(u'\u0141'), 16}, {F(2.5), 5}, {S(u"x"), 8}};
  for (const Put& p : puts) {
    EXPECT_EQ(set(h, u"Value", p.in), 1);
    EXPECT_EQ(get(h, u"As"), std::pair(1, I(p.variantType)));
  }
  // What comgetprop stores for each variant type: the value is converted to the type
  // by the holder, then read back.
  struct Get {
    vm::Value value;
    int32_t as;
    int32_t result;
    vm::Value stored;
  } gets[] = {
      {I(-2), 2, 1, I(-2)},          {I(-70000), 3, 1, I(-70000)}, {F(0.5), 4, 1, F(0.5)},
      {F(-2.25), 5, 1, F(-2.25)},    {F(44439.5), 7, 1, F(44439.5)}, {I(12), 8, 1, S(u"12")},
      {I(-1), 11, 1, I(-1)},         {I(0), 11, 1, I(0)},          {I(-2), 16, 1, C(0xFFFE)},
      {I(200), 17, 1, I(200)},       {I(65535), 18, 1, I(65535)},  {I(-1), 19, 0, I(-77)},  // overflow: stays
      {I(4000000), 19, 1, I(4000000)}, {I(5), 22, 1, I(5)},        {I(6), 23, 1, I(6)},
      {I(5), 20, 0, I(-77)},  // a 64-bit int has no applet form
      {I(5), 0, 0, I(-77)},   // nor has empty
  };
  for (const Get& g : gets) {
    EXPECT_EQ(set(h, u"Value", g.value), 1);
    const int32_t converted = set(h, u"As", I(g.as));
    auto [r, stored] = get(h, u"Value");
    if (converted) {
      EXPECT_EQ(r, g.result) << "as " << g.as;
      EXPECT_EQ(stored, g.stored) << "as " << g.as;
    } else {
      EXPECT_EQ(g.result, 0) << "as " << g.as;
      recorder.boxes.clear();
    }
  }
  // Currency 1.5 is the count 15000 of ten-thousandths: high half 0, low half 15000.
  set(h, u"Value", F(1.5));
  set(h, u"As", I(6));
  const uint32_t out = machine.allocate(2);
  EXPECT_EQ(callInt("comgetprop", {I(h), I(id(h, u"Value")), I(int32_t(out))}), 1);
  EXPECT_EQ(machine.at(out), I(0));
  EXPECT_EQ(machine.at(out + 1), I(15000));
  // A value of another kind sets nothing and calls nothing.
  const uint32_t none = cell();
  machine.at(none) = vm::Value();
  EXPECT_EQ(callInt("comsetprop", {I(h), I(id(h, u"Value")), I(int32_t(none))}), 0);
  EXPECT_EQ(callInt("comsetprop", {I(h), I(id(h, u"Value")), I(999)}), 0);  // no cell
  EXPECT_EQ(get(h, u"As"), std::pair(1, I(6)));
  EXPECT_TRUE(recorder.boxes.empty());
  EXPECT_EQ(release(h), 1);
}

TEST_F(ComBuiltins, FailedCallsShowTheirStatusUnderComError) {
  registerHolder();
  const int32_t h = create(kHolder);
  struct Case {
    uint32_t status;
    const char16_t* text;
  } cases[] = {
      {0x80020003, u"COMInvoke: method or property not found."},
      {0x80020004, u"COMInvoke: Argument not found, argument 3."},
      {0x80020005, u"COMInvoke: Type mismatch, argument 3."},
      {0x80020006, u"COMInvoke: Unknown name or named argument."},
      {0x80020007, u"COMInvoke: Object implementation does not support named arguments."},
      {0x8002000A, u"COMInvoke: Overflow while coercing argument values."},
      {0x8002000C, u"COMInvoke: The locale ID is unknown."},
      {0x8002000E, u"COMInvoke: Incorrect number of arguments."},
      {0x8002000F, u"COMInvoke: Missing a required parameter."},
      {0x80004005, u"COMInvoke: Unknown error occured."},
  };
  for (const Case& c : cases) {
    recorder.boxes.clear();
    args({{3, I(3)}, {3, I(int32_t(c.status))}});  // Fail(status, argErr)
    EXPECT_EQ(invoke(h, u"Fail"), std::pair(0, I(-77)));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, c.text);
    EXPECT_EQ(recorder.boxes[0].caption, u"COM ERROR");
    EXPECT_EQ(recorder.boxes[0].style, 0x10u);
  }
  // A success status other than 0 is success for a call.
  recorder.boxes.clear();
  args({{3, I(0)}, {3, I(1)}});
  EXPECT_EQ(invoke(h, u"Fail").first, 0);  // nothing returned
  EXPECT_TRUE(recorder.boxes.empty());
  EXPECT_EQ(release(h), 1);
}

TEST_F(ComBuiltins, ExceptionsShowCodeAndDescriptionCutToTheBox) {
  registerHolder();
  const int32_t h = create(kHolder);
  const int32_t d = create(u"VelmarC.Dictionary");
  args({{8, S(u"missing")}});
  EXPECT_EQ(invoke(d, u"Item"), std::pair(0, I(-77)));
  args({{8, S(u"v")}, {8, S(u"k")}});
  invoke(d, u"Add");
  invoke(d, u"Add");  // the list is still filled: the same key again
  EXPECT_EQ(set(d, u"Count", I(4)), 0);  // read only
  args({{3, I(0)}, {3, I(65535)}});       // Raise(65535, <no text>)
  invoke(h, u"Raise");
  std::u16string longText(600, u'x');
  longText[490] = u'\xD83D';  // a pair across the limit is left out whole
  longText[491] = u'\xDE00';
  args({{8, S(longText)}, {3, I(7)}});
  invoke(h, u"Raise");
  ASSERT_EQ(recorder.boxes.size(), 5u);
  EXPECT_EQ(recorder.boxes[0].text, u"COMInvoke: Error 2: no such key");
  EXPECT_EQ(recorder.boxes[1].text, u"COMInvoke: Error 1: key exists");
  EXPECT_EQ(recorder.boxes[2].text, u"Member: method or property not found.");
  EXPECT_EQ(recorder.boxes[3].text, u"COMInvoke: Error 65535: <<No Description>>");
  const std::u16string& cut = recorder.boxes[4].text;
  EXPECT_EQ(cut.size(), 510u);  // "COMInvoke: Error 7: " and 490 x, without the half pair
  EXPECT_EQ(cut, u"COMInvoke: Error 7: " + std::u16string(490, u'x'));
  // A get reports nothing: it passes no exception record and shows no box.
  recorder.boxes.clear();
  EXPECT_EQ(get(d, u"Item").first, 0);
  EXPECT_TRUE(recorder.boxes.empty());
  EXPECT_EQ(release(h) + release(d), 2);
}

TEST_F(ComBuiltins, WrongAndReleasedHandlesFailWithoutCalling) {
  const int32_t d = create(u"VelmarC.Dictionary");
  const int32_t itemId = id(d, u"Count");
  const uint32_t out = cell(I(-5));
  EXPECT_EQ(release(d), 1);
  for (int32_t wrong : {d, 0, 1, 12345, -1, d + 1}) {
    EXPECT_EQ(callInt("comgetprop", {I(wrong), I(itemId), I(int32_t(out))}), 0);
    EXPECT_EQ(callInt("comsetprop", {I(wrong), I(itemId), I(int32_t(out))}), 0);
    EXPECT_EQ(callInt("cominvoke", {I(wrong), I(itemId), I(int32_t(out))}), 0);
    EXPECT_EQ(callInt("comgetid", {I(wrong), S(u"Count"), I(int32_t(out))}), 0);
    EXPECT_EQ(release(wrong), 0);
  }
  EXPECT_EQ(machine.at(out), I(-5));
  EXPECT_TRUE(recorder.boxes.empty());
  // A new object does not take the released one's value.
  const int32_t again = create(u"VelmarC.Dictionary");
  EXPECT_NE(again, d);
  EXPECT_EQ(release(again), 1);
}

TEST_F(ComBuiltins, CreateStoresOnlyAWorkingObject) {
  const uint32_t out = cell(I(-5));
  for (const char16_t* name : {u"VelmarC.Nothing", u"", u"{00000000-0000-0000-0000-000000000001}", u"{bad}",
                               u"VelmarC.Dictionary\0x"}) {
    std::u16string_view text = name;
    if (text == u"VelmarC.Dictionary") continue;
    EXPECT_EQ(callInt("comcreate", {S(text), I(int32_t(out))}), 0);
  }
  EXPECT_EQ(machine.at(out), I(-5));
  // A class id works as the name does; an address that names no cell keeps nothing.
  auto clsid = classes.classOfProgId(u"velmarc.dictionary");
  ASSERT_TRUE(clsid);
  EXPECT_EQ(callInt("comcreate", {S(*clsid), I(int32_t(out))}), 1);
  EXPECT_EQ(callInt("comcreate", {S(u"VelmarC.Dictionary"), I(5000)}), 0);
  EXPECT_EQ(runtime.state<builtins::data::ComBuiltinState>().objects.size(), 1u);
  EXPECT_EQ(release(machine.at(out).asInt()), 1);
}

TEST_F(ComBuiltins, MemberIdsAndTheArgumentList) {
  const int32_t d = create(u"VelmarC.Dictionary");
  const uint32_t out = cell(I(-5));
  EXPECT_EQ(callInt("comgetid", {I(d), S(u"nosuchmember"), I(int32_t(out))}), 0);
  EXPECT_EQ(machine.at(out), I(-5));
  EXPECT_EQ(callInt("comgetid", {I(d), S(u"count"), I(int32_t(out))}), 1);  // any case
  EXPECT_EQ(machine.at(out), I(id(d, u"Count")));
  EXPECT_EQ(callInt("comgetid", {I(d), S(u"Count"), I(5000)}), 0);
  // comaddarg sets no result; a load from no cell still adds an argument (zero).
  EXPECT_EQ(callInt("comclearargs"), 1);
  result = I(42);
  call("comaddarg", {I(8), I(5000)});
  EXPECT_EQ(result, I(42));
  EXPECT_EQ(invoke(d, u"Exists"), std::pair(1, I(0)));  // Exists("")
  EXPECT_TRUE(recorder.boxes.empty());
  args({});
  EXPECT_EQ(invoke(d, u"Exists").first, 0);  // no argument now
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text, u"COMInvoke: Incorrect number of arguments.");
  EXPECT_EQ(release(d), 1);
}

TEST_F(ComBuiltins, RegserverLoadsOnlyDeviceAndRuntimeLibraries) {
  const std::string holder = std::string(HOLDER_DIR) + "/velmarc-test-holder.so";
  const uint32_t out = cell(I(-5));
  EXPECT_EQ(callInt("comcreate", {S(kHolder), I(int32_t(out))}), 0);
  // A host path is a device path: the host's file is not reached.
  const std::u16string hostPath(holder.begin(), holder.end());
  EXPECT_EQ(callInt("regserver", {S(hostPath)}), 0);
  fs_test::writeHost(base / "device" / "notalib.so", "not a library");
  EXPECT_EQ(callInt("regserver", {S(u"\\notalib.so")}), 0);
  EXPECT_EQ(callInt("regserver", {S(u"\\nothing.so")}), 0);
  EXPECT_EQ(callInt("regserver", {S(u"velmarc-nothing.so")}), 0);
  for (const char16_t* bad : {u"", u".", u"..", u"\\", u"\\temp", u"..\\..\\x.so", u"velmarc-dictionary.so\\..",
                              u"C:velmarc-dictionary.so"})
    EXPECT_EQ(callInt("regserver", {S(bad)}), 0) << std::u16string_view(bad).size();
  EXPECT_EQ(callInt("comcreate", {S(kHolder), I(int32_t(out))}), 0);
  // The same library inside the device root registers, and its class is created.
  stdfs::create_directories(base / "device" / "Servers");
  stdfs::copy_file(holder, base / "device" / "Servers" / "holder.so");
  EXPECT_EQ(callInt("regserver", {S(u"\\servers\\HOLDER.so")}), 1);
  EXPECT_EQ(classes.serverOfClass(*classes.classOfProgId(kHolder)), u"\\servers\\HOLDER.so");
  const int32_t h = create(kHolder);
  ASSERT_NE(h, 0);
  EXPECT_EQ(set(h, u"Value", S(u"from the device")), 1);
  EXPECT_EQ(get(h, u"Value"), std::pair(1, S(u"from the device")));
  // Each load maps a copy of its own; copies come and go while one stays in use.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(callInt("regserver", {S(u"\\servers\\holder.so")}), 1);
    const int32_t other = create(kHolder);
    EXPECT_EQ(get(other, u"As"), std::pair(1, I(0)));
    EXPECT_EQ(release(other), 1);
  }
  EXPECT_EQ(get(h, u"Value"), std::pair(1, S(u"from the device")));
  EXPECT_EQ(release(h), 1);
}

TEST_F(ComBuiltins, TextPatternMatchesAndReplaces) {
  const int32_t p = create(u"VelmarC.TextPattern");
  ASSERT_NE(p, 0);
  // No pattern yet: the empty one, which matches between every two characters.
  args({{8, S(u"ab")}});
  EXPECT_EQ(invoke(p, u"MatchCount"), std::pair(1, I(3)));
  args({{8, S(u"-")}, {8, S(u"")}});
  EXPECT_EQ(invoke(p, u"Replace"), std::pair(1, S(u"-")));
  EXPECT_EQ(get(p, u"Global"), std::pair(1, I(0)));
  EXPECT_EQ(get(p, u"IgnoreCase"), std::pair(1, I(0)));
  EXPECT_EQ(set(p, u"Pattern", S(u"(\\w)(\\d+)")), 1);
  EXPECT_EQ(get(p, u"Pattern"), std::pair(1, S(u"(\\w)(\\d+)")));
  const std::u16string text = u"\U0001F600a12 b3 C45";
  args({{8, S(text)}});
  EXPECT_EQ(invoke(p, u"Test"), std::pair(1, I(-1)));
  EXPECT_EQ(invoke(p, u"MatchCount"), std::pair(1, I(3)));
  args({{3, I(2)}, {8, S(text)}});  // Match(text, index)
  EXPECT_EQ(invoke(p, u"Match"), std::pair(1, S(u"C45")));
  args({{3, I(0)}, {8, S(text)}});
  EXPECT_EQ(invoke(p, u"MatchPosition"), std::pair(1, I(2)));  // after the surrogate pair
  args({{8, S(u"<$2$1>")}, {8, S(text)}});  // Replace(text, replacement)
  EXPECT_EQ(invoke(p, u"Replace"), std::pair(1, S(u"\U0001F600<12a> b3 C45")));
  EXPECT_EQ(set(p, u"Global", I(1)), 1);
  EXPECT_EQ(invoke(p, u"Replace"), std::pair(1, S(u"\U0001F600<12a> <3b> <45C>")));
  EXPECT_EQ(set(p, u"Pattern", S(u"c4")), 1);
  args({{8, S(text)}});
  EXPECT_EQ(invoke(p, u"Test"), std::pair(1, I(0)));
  EXPECT_EQ(set(p, u"IgnoreCase", I(-1)), 1);
  EXPECT_EQ(invoke(p, u"Test"), std::pair(1, I(-1)));
  EXPECT_TRUE(recorder.boxes.empty());
  // Errors: no such match; a bad pattern is refused and the old one stays.
  args({{3, I(1)}, {8, S(text)}});
  EXPECT_EQ(invoke(p, u"Match").first, 0);
  EXPECT_EQ(set(p, u"Pattern", S(u"(open")), 0);
  EXPECT_EQ(get(p, u"Pattern"), std::pair(1, S(u"c4")));
  ASSERT_EQ(recorder.boxes.size(), 2u);
  EXPECT_EQ(recorder.boxes[0].text, u"COMInvoke: Error 2: no match 1");
  EXPECT_EQ(recorder.boxes[1].text, u"Member: Error 1: bad pattern: U_REGEX_MISMATCHED_PAREN at offset 5");
  EXPECT_EQ(release(p), 1);
}

TEST_F(ComBuiltins, DictionaryIgnoringCase) {
  const int32_t d = create(u"VelmarC.Dictionary");
  EXPECT_EQ(set(d, u"IgnoreCase", I(-1)), 1);
  EXPECT_EQ(get(d, u"IgnoreCase"), std::pair(1, I(-1)));
  args({{3, I(1)}, {8, S(u"Stra\u00dfe")}});
  invoke(d, u"Add");
  args({{8, S(u"STRASSE")}});
  EXPECT_EQ(invoke(d, u"Item"), std::pair(1, I(1)));
  args({{3, I(0)}});
  EXPECT_EQ(invoke(d, u"Key"), std::pair(1, S(u"Stra\u00dfe")));  // keys keep their case
  EXPECT_EQ(set(d, u"IgnoreCase", I(0)), 0);                  // not while it holds items
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].text,
            u"Member: Error 4: the comparison can change only while the dictionary is empty");
  EXPECT_EQ(release(d), 1);
}

}  // namespace
