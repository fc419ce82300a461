// The older builtin table: its slots are the first 237 of the newer list, filled by
// the same families, with the older runtime's own behaviour where it differs.
#include "V2TestSupport.h"
#include "v2/ResourceFiles.h"

namespace {

// Compares the older table with a freshly filled newer one, slot by slot. Names and argument
// counts must agree throughout, because applets call by slot number.
TEST(V2Table, TheFirst237SlotsOfTheNewerListWithTheirFamilies) {
  v2test::Recorder r;
  builtins::BuiltinTable v3;
  builtins::addStandardBuiltins(v3);
  ASSERT_EQ(r.table.size(), 237u);
  for (unsigned n = 0; n < 237; ++n) {
    EXPECT_STREQ(r.table.slot(n)->name, v3.slot(n)->name) << n;
    EXPECT_EQ(r.table.slot(n)->argCount, v3.slot(n)->argCount) << n;
    // These five may have a function of their own in the older table; only the comparison of
    // functions is skipped for them, not that of name and argument count.
    const bool differs = n == builtins::slotNumber(builtins::Slot::appexit) ||
                         n == builtins::slotNumber(builtins::Slot::restempname) ||
                         n == builtins::slotNumber(builtins::Slot::settype) ||
                         n == builtins::slotNumber(builtins::Slot::gimagefile) ||
                         n == builtins::slotNumber(builtins::Slot::ctlcreate);
    if (!differs) {
      EXPECT_EQ(r.table.slot(n)->fn, v3.slot(n)->fn) << n;
    }
  }
  EXPECT_STREQ(r.table.slot(176)->name, "");
  EXPECT_STREQ(r.table.slot(177)->name, "");
  // The slot after the last one is null rather than an error.
  EXPECT_EQ(r.table.slot(237), nullptr);
}

TEST(V2Table, ValuesCrossToTheFamiliesAndBack) {
  // strlen-like work through the strings family: the text and a float result.
  v2test::Run r = v2test::run(
      ".version 2000\n    CString \"hello\"\n    BuiltinCall strlen\n    ToString\n    BuiltinCall conwriteln\n    Pop\n"
      "    CFloat 2.0\n    BuiltinCall sqrt\n    ToString\n    BuiltinCall conwriteln\n    Pop\n    Halt\n");
  EXPECT_TRUE(r.result);
  // "hello" has 5 characters; the root of 2 is 1.41421356..., which this runtime's ToString gives
  // with six decimals.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"5", "1.414214"}));
}

TEST(V2Table, ABuiltinNotBuiltYetEndsTheRunAsInTheNewerRuntime) {
  v2test::Recorder r;
  int missing = -1;
  // Looks for the first slot that has a name but no function. Unnamed slots do not count, and 103
  // to 106 are passed over whatever they hold.
  for (unsigned n = 0; n < r.table.size() && missing < 0; ++n)
    if (r.table.slot(n)->name[0] && !r.table.slot(n)->fn && (n < 103 || n > 106)) missing = int(n);
  if (missing < 0) GTEST_SKIP() << "every builtin is built";
  std::string pushes;
  // One zero for each argument, so that the run ends because of the absent function and not
  // because the stack is too short.
  for (unsigned i = 0; i < r.table.slot(unsigned(missing))->argCount; ++i) pushes += "    CInt 0\n";
  v2test::Run run = v2test::run(".version 2000\n" + pushes +
                                "    BuiltinCall " + std::to_string(missing) + "\n    Halt\n");
  EXPECT_FALSE(run.result);
}

TEST(V2Table, RestempnameKeepsTheExtension) {
  v2test::Recorder r;
  // The names are put into the runtime's shared state before the run; restempname reads them from
  // there.
  auto& names = r.runtime.state<v2::ResourceNames>();
  names.pathSum = 556;
  names.byIdentifier[7] = u"picture.bmp";
  v2::TableBuiltins adapter(r.table, r);
  v2::VelmarCPU cpu(v2test::image(".version 2000\n    CInt 7\n    BuiltinCall restempname\n    BuiltinCall conwriteln\n"
                                  "    CInt 8\n    BuiltinCall restempname\n    BuiltinCall conwriteln\n    Halt\n"),
                    &adapter, &r);
  EXPECT_TRUE(cpu.run());
  // Stores a last line that has no newline; without it such text would be missing from lines.
  r.end();
  // Identifier 7 has a recorded name, whose .bmp is carried over; 8 has none and gets no
  // extension. Both begin with the path sum, 556.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"\\temp\\556_7.bmp", "\\temp\\556_8"}));
}

}  // namespace
