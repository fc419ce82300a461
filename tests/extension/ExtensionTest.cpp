// The runtime's side of the extension interface with small libraries built for the
// tests: finding and loading, the boxes, calls, the callbacks and records that a
// library gets wrong.
#include <gtest/gtest.h>

#include "extension/LibrarySearch.h"
#include "extension/NativeLoader.h"
#include "extension/NativeModule.h"
#include "tests/vm/VmTestSupport.h"

using namespace vmtest;

namespace {

// Problems the loader reports land in boxes as "caption: text" instead of being shown. boxes is
// declared before loader, so it exists for as long as the loader can call back into it.
struct Extension : ::testing::Test {
  Rig rig;
  std::vector<std::string> boxes;
  extension::NativeLoader loader{{EXTENSION_TEST_LIBS}, [this](std::u16string_view text, std::u16string_view caption) {
                                   boxes.push_back(narrow(caption) + ": " + narrow(text));
                                 }};

  Extension() {
    rig.strings = {u"ab", u"other"};
    // Slot 1 sets 9 as a marker, giving later library calls a known previous result to repeat when
    // they set none.
    rig.builtins.slots[1] = [](vm::Value*, uint32_t, vm::Value& result, vm::MachineAccess&) { result.setInt(9); };
  }

  // Library 0 is the reserved entry; the names follow as libraries 1, 2, ...
  void loadLibraries(std::initializer_list<const char16_t*> names) {
    std::vector<vm::NativeLibrary> records{{u"reserved", nullptr}};
    for (const char16_t* name : names) {
      records.push_back({name, nullptr});
      // The vector may move its elements at the next push_back, so a pointer to this record does
      // not stay valid beyond its own turn.
      loader.load(records.back(), rig.machine);
    }
    rig.machine.load(vm::Program{{}, {}, {}, std::move(records)});
  }

  // The stack keeps what earlier runs left: the value the last call pushed.
  std::string top() const { return show(rig.machine.stackAt(rig.machine.stackSize() - 1)); }

  // An address the machine refuses reads as "nothing", which keeps it apart from a cell that holds
  // 0.
  std::string cell(uint32_t address) {
    vm::Value v;
    return rig.machine.load(address, v) ? show(v) : "nothing";
  }
};

TEST_F(Extension, AMissingLibraryIsReportedOnceAndItsCallsPushThePreviousResult) {
  loadLibraries({u"nothere"});
  EXPECT_EQ(boxes, std::vector<std::string>{"Missing component: This program requires nothere dynamic link library "
                                            "(DLL)\nPlease place this dll in the same directory."});
  // The operands are function, argument count and library, and without a library the call goes to
  // the builtin slots. So 1/0 gives 9, then 0/1/1 takes the 3 as its argument and repeats the 9,
  // and 5/0/1 repeats it again.
  EXPECT_TRUE(rig.run("LibraryCall 1/0; CInt 3; LibraryCall 0/1/1; LibraryCall 5/0/1; Halt"));
  EXPECT_EQ(rig.stack(), "int 9, int 9, int 9");
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Extension, ALibraryLackingAnEntryPointIsIncompatibleAndKeepsTheOtherOne) {
  loadLibraries({u"noinit", u"nocall"});
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Incompatible Library: This program requires noinit dynamic link library (DLL)\nThe library "
                       "found is not a VelmarC compatible DLL library.",
                       "Incompatible Library: This program requires nocall dynamic link library (DLL)\nThe library "
                       "found is not a VelmarC compatible DLL library."}));
  // The library without LibraryInit can still be called: function 2 answers 40 + 2 = 42. The one
  // without LibraryCall repeats the 9 that slot 1 has just left.
  EXPECT_TRUE(rig.run("LibraryCall 2/0/1; LibraryCall 1/0; LibraryCall 2/0/2; Halt"));
  EXPECT_EQ(rig.stack(), "int 42, int 9, int 9");
}

TEST_F(Extension, LibrariesAreFoundAsNameDotSoToo) {
  loadLibraries({u"plain"});
  EXPECT_TRUE(boxes.empty());
  // The answer is 40 + 3, so the call reached the library itself and not a previous result.
  EXPECT_TRUE(rig.run("LibraryCall 3/0/1; Halt"));
  EXPECT_EQ(rig.stack(), "int 43");
}

TEST_F(Extension, AStringStoredThroughTheCallbackOutlivesTheLibrarysOwnValue) {
  loadLibraries({u"probe"});
  uint32_t c = rig.machine.allocate(1);
  ASSERT_TRUE(rig.machine.store(c, vm::Value::ofInt(0)));
  // The first call stores "kept" in the cell and then clears the library's own value. The second
  // passes an address that names no cell, so the callback returns 0.
  EXPECT_TRUE(rig.run("CInt " + std::to_string(c) + "; LibraryCall 0/1/1; CInt 0x5FFFFFF0; LibraryCall 0/1/1; Halt"));
  EXPECT_EQ(rig.stack(), "int 1, int 0");
  EXPECT_EQ(cell(c), "string kept");
  vm::Value v;
  rig.machine.load(c, v);
  EXPECT_EQ(v.textRecord()->refs, 2u);  // the cell and v: the library holds none
}

TEST_F(Extension, LibraryInitRunsOnceBeforeTheProgramAndCallsSeeTheirArguments) {
  loadLibraries({u"probe"});
  EXPECT_TRUE(boxes.empty());
  // Function 6 tells how often LibraryInit ran. Function 1 returns ten times the count, plus 1 if
  // the argument pointer is not null: 1 shows a usable pointer even without arguments, and 31 is
  // three arguments. Function 4 hands its argument back, so tag and payload are checked in both
  // directions.
  EXPECT_TRUE(rig.run(
      "LibraryCall 6/0/1; LibraryCall 1/0/1; CInt 1; CInt 2; CInt 3; LibraryCall 1/3/1; "
      "CString 0; LibraryCall 4/1/1; CFloat 2.5; LibraryCall 4/1/1; CChar 65; LibraryCall 4/1/1; Halt"));
  EXPECT_EQ(rig.stack(), "int 1, int 1, int 31, string ab, float 2.5, char 65");
}

TEST_F(Extension, TheLoadCallbackReadsCellsAndStackSlots) {
  loadLibraries({u"probe"});
  uint32_t c = rig.machine.allocate(1);
  ASSERT_TRUE(rig.machine.store(c, vm::Value::ofString(u"cell text")));
  // Three addresses are read: the cell, the bottom stack slot, which holds the "other" pushed
  // first, and one that names nothing. For the last the callback fails and the library answers -1.
  EXPECT_TRUE(rig.run("CString 1; CInt " + std::to_string(c) + "; LibraryCall 2/1/1; CInt " +
                      std::to_string(vm::STACK_ADDRESS_BASE) + "; LibraryCall 2/1/1; CInt 0x5FFFFFF0; "
                      "LibraryCall 2/1/1; Halt"));
  EXPECT_EQ(rig.stack(), "string other, string cell text, string other, int -1");
}

TEST_F(Extension, CallbacksOutsideACallReachNothing) {
  VcValue v;
  vcValueInit(&v);
  vcSetInt(&v, 5);
  // No library call is in progress, so both callbacks refuse address 1 and return 0.
  EXPECT_EQ(extension::NativeModule::storeValue(1, &v), 0);
  EXPECT_EQ(extension::NativeModule::loadValue(1, &v), 0);
  vcValueClear(&v);
}

// kind selects the branch in the probe library's malformed function; pushed is how the value that
// ends up on the stack must read.
struct Malformed {
  int kind;
  const char* pushed;
};

TEST_F(Extension, MalformedResultsNeitherCorruptTheMachineNorLeak) {
  const Malformed cases[] = {
      {0, "int 9"},      // tag 4
      {1, "int 9"},      // an unknown tag
      {2, "int 9"},      // a return index
      {3, "string "},    // a string without a text record
      {4, "string "},    // a text record with a count of 0
      {5, "string "},    // a text record without units
      {6, "string ab"},  // the second argument's text, shared
  };
  loadLibraries({u"probe"});
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each case starts with 9 in the result, and Pop removes the copy of it from the stack. A
    // refused tag therefore shows as 9, not as what the case before left. CString 0 is the "ab"
    // that kind 6 shares.
    EXPECT_TRUE(rig.run("LibraryCall 1/0; Pop; CInt " + std::to_string(c.kind) + "; CString 0; LibraryCall 3/2/1; Halt"));
    EXPECT_EQ(top(), c.pushed);
  }
  uint32_t cellAddress = rig.machine.allocate(1);
  // Function 5 gives the store callback a value with tag 77. The callback returns 0 and the new
  // cell keeps its int 0.
  EXPECT_TRUE(rig.run("CInt " + std::to_string(cellAddress) + "; LibraryCall 5/1/1; Halt"));
  EXPECT_EQ(top(), "int 0");
  EXPECT_EQ(cell(cellAddress), "int 0");
}

TEST(LibrarySearch, TheAppletsFolderComesFirstThenTheRuntimesAndNothingElse) {
  EXPECT_EQ(extension::libraryFolders("/a/b/x.app", "/opt/v/bin/vcshell"),
            (std::vector<std::string>{"/a/b", "/opt/v/bin", "/opt/v/lib/velmarc"}));
  // An applet in the runtime's own folder makes the first two folders equal, and the folder is
  // listed once.
  EXPECT_EQ(extension::libraryFolders("/opt/v/bin/x.app", "/opt/v/bin/vcshell"),
            (std::vector<std::string>{"/opt/v/bin", "/opt/v/lib/velmarc"}));
  // The folder outranks the form of the name: both forms in /a are tried before either in /b.
  EXPECT_EQ(extension::libraryCandidates(u"net", {"/a", "/b"}),
            (std::vector<std::string>{"/a/libnet.so", "/a/net.so", "/b/libnet.so", "/b/net.so"}));
  // An empty name, dots alone and names with a slash or backslash give no candidates. Joined to
  // /a, "../net" would otherwise lead to /net.so.
  for (const char16_t* name : {u"", u".", u"..", u"../net", u"a/b", u"\\Windows\\net", u"/abs"})
    EXPECT_TRUE(extension::libraryCandidates(name, {"/a"}).empty()) << narrow(name);
}

}  // namespace
