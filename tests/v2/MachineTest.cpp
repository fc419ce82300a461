// The older machine on assembled applets: every opcode, operator and conversion by
// what it prints, calls and frames of both layouts, and every error with its
// position.
#include <thread>

#include "V2TestSupport.h"

namespace {

using v2test::run;

// Prints the top of the stack as text and pops it.
const std::string P = "    ToString\n    BuiltinCall conwriteln\n    Pop\n";

// One row of kPrints: a program body, the text it must print and the format version it is
// assembled for. The rows fill the struct by position, so the order of the fields matters. The
// version stands last because its default lets a row leave it out; only the rows on early frames
// and early stack addresses give one.
struct Case {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must differ from the other rows.
  const char* name;
  // Must end with a newline, because program() puts Halt straight behind it. A label on the last
  // line, such as out: in Jumps, then marks that Halt.
  std::string body;
  // One entry for each time P is reached, in the order of printing. In Jumps, register 0 starts at
  // 3 and is printed and lowered on each pass, giving 3, 2 and 1. At 0 the JmpZ leaves the loop,
  // and the string "x" counts as true for JmpNZ, so 99 is neither pushed nor printed.
  std::vector<std::string> lines;
  // The version decides how a frame address looks. Eleven pushes, Link 0 and WordPFP 2 print 12
  // under 1982, but 6291468 under 2000, which is the stack base 0x600000, or 6291456, plus 12.
  const char* version = "2000";
  // gtest finds this function through the argument's type and shows the row by its name. Without
  // it a failure would print the raw bytes of the struct.
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

// The closing Halt is what makes the run end normally. Code that simply stops gives an "Out of
// range" box instead, as the first row of kErrors shows.
std::string program(const Case& c) { return std::string(".version ") + c.version + "\n" + c.body + "    Halt\n"; }

// Holds no state and only ties the tests to the row type, so each row runs as a test of its own.
class Prints : public testing::TestWithParam<Case> {};

// Runs one row and checks both how it ended and everything it printed. Both checks are non-fatal,
// so when a run breaks off, the lines it had printed up to then are shown as well.
TEST_P(Prints, WhatItsSourceSays) {
  v2test::Run r = run(program(GetParam()));
  EXPECT_TRUE(r.result);
  // The whole list is compared. An error box is recorded among the lines too, so an unexpected one
  // shows up here with its text.
  EXPECT_EQ(r.lines, GetParam().lines);
}

// P has to be defined above this table, since objects at namespace scope in one file are
// initialised in order and the rows are built from it. The operand pushed first is the left one:
// 3, 10, Sub prints -7. Division by zero leaves the dividend, so 7 / 0 is 7, and a remainder takes
// the dividend's sign, so -7 mod 3 is -1. IncB answers with the value before the change and IncA
// with the one after: from 0 they print 0, then 2. Array repeats a constant that follows directly;
// before Pop its count has no effect.
const Case kPrints[] = {
    {"Constants", "CInt -5\n" + P + "CChar 255\n    ToInt\n" + P + "CWord 65535\n" + P + "CFloat 2.5\n" + P +
                      "CString \"abc\"\n" + P + "CString \"abc\"\n" + P,
     {"-5", "255", "65535", "2.5", "abc", "abc"}},
    {"ToInt", "CFloat 3.9\n    ToInt\n" + P + "CFloat -3.9\n    ToInt\n" + P + "CString \" 42x\"\n    ToInt\n" + P +
                  "CChar 65\n    ToChar\n    ToInt\n" + P,
     {"3", "-3", "42", "65"}},
    {"ToChar", "CFloat 65.7\n    ToChar\n" + P + "CInt 65601\n    ToChar\n" + P + "CString \"Zed\"\n    ToChar\n" + P,
     {"A", "A", "Z"}},
    {"ToFloatAndFloatText",
     "CString \"2.5\"\n    ToFloat\n" + P + "CInt 1\n    ToFloat\n    CFloat 3.0\n    Div\n" + P +
         "CInt 123456789\n    ToFloat\n" + P + "CString \"0.1\"\n    ToFloat\n    CFloat 0.1\n    Eq\n" + P +
         "CFloat 1e-5\n" + P,
     {"2.5", "0.3333333", "1.234568e+008", "1", "1e-005"}},
    {"IntArithmeticWraps",
     "CInt 2147483647\n    CInt 1\n    Add\n" + P + "CInt 3\n    CInt 10\n    Sub\n" + P + "CInt 65536\n    CInt 65536\n    Mult\n" + P +
         "CInt 7\n    CInt 0\n    Div\n" + P + "CInt -2147483648\n    CInt -1\n    Div\n" + P + "CInt 7\n    CInt 0\n    Mod\n" + P +
         "CInt -7\n    CInt 3\n    Mod\n" + P,
     {"-2147483648", "-7", "0", "7", "-2147483648", "0", "-1"}},
    // A constant divisor takes a way of its own: its edges.
    {"RemaindersByConstants",
     "CInt -2147483648\n    CInt 3\n    Mod\n" + P + "CInt -2147483648\n    CInt -2147483648\n    Mod\n" + P +
         "CInt 2147483647\n    CInt -2\n    Mod\n" + P + "CInt -5\n    CInt 1\n    Mod\n" + P +
         "CInt -2147483648\n    CInt 2147483647\n    Mod\n" + P + "CInt 2147483646\n    CInt 2147483647\n    Mod\n" + P +
         "CInt 4294967\n    CInt 1000003\n    Mod\n" + P + "CInt -9\n    CInt -4\n    Mod\n" + P +
         "CInt 123456789\n    CInt 65536\n    Mod\n" + P,
     {"-2", "0", "1", "0", "-1", "2147483646", "294955", "-1", "52501"}},
    {"CharDivisionTakesASignedDivisor",
     "CChar 7\n    CWord 65535\n    ToChar\n    Div\n    ToInt\n" + P + "CChar 7\n    CWord 65534\n    ToChar\n    Mod\n    ToInt\n" +
         P + "CChar 7\n    CChar 0\n    Div\n    ToInt\n" + P,
     {"65529", "1", "7"}},
    {"FloatsAreBinary32",
     "CFloat 16777216.0\n    CFloat 1.0\n    Add\n    ToInt\n" + P + "CFloat 0.1\n    CFloat 0.2\n    Add\n" + P +
         "CFloat 7.5\n    CFloat 0.0\n    Div\n" + P + "CFloat 1.0\n    CFloat 3.0\n    Div\n    CFloat 3.0\n    Mult\n" + P,
     {"16777216", "0.3", "7.5", "1"}},
    {"UnificationOrder",
     "CString \"ab\"\n    CInt 5\n    Add\n" + P + "CInt 5\n    CString \"ab\"\n    Add\n" + P + "CInt 1\n    CFloat 0.5\n    Add\n" + P +
         "CChar 1\n    CInt 70000\n    Add\n" + P + "CString \"10\"\n    CInt 9\n    LT\n" + P,
     {"ab5", "5ab", "1.5", "70001", "1"}},
    {"NegNotAndOr",
     "CInt 5\n    Neg\n" + P + "CFloat 1.5\n    Neg\n" + P + "CString \"\"\n    Not\n" + P + "CFloat 0.0\n    Not\n" + P +
         "CInt 2\n    CString \"x\"\n    And\n" + P + "CInt 0\n    CChar 0\n    Or\n" + P,
     {"-5", "-1.5", "1", "1", "1", "0"}},
    {"Comparisons",
     "CInt 1\n    CInt 2\n    LT\n" + P + "CInt 2\n    CInt 2\n    LTE\n" + P + "CFloat 2.5\n    CInt 2\n    GT\n" + P +
         "CString \"b\"\n    CString \"a\"\n    GTE\n" + P + "CString \"a\"\n    CString \"ab\"\n    NEq\n" + P +
         "CChar 66\n    CChar 65\n    Eq\n" + P,
     {"1", "1", "1", "1", "1", "0"}},
    {"Bitwise",
     "CInt 12\n    CInt 10\n    BAnd\n" + P + "CInt 12\n    CInt 10\n    BOr\n" + P + "CInt 12\n    CInt 10\n    Xor\n" + P +
         "CInt 0\n    BNot\n" + P + "CChar 0\n    BNot\n    ToInt\n" + P,
     {"8", "14", "6", "-1", "65535"}},
    {"Shifts",
     "CInt 1\n    CInt 4\n    SL\n" + P + "CInt 1\n    CInt 33\n    SL\n" + P + "CInt -8\n    CInt 1\n    SR\n" + P +
         "CInt -8\n    CInt 40\n    SR\n" + P + "CInt 1\n    CInt 260\n    SL\n" + P + "CChar 128\n    CString \"4\"\n    SR\n    ToInt\n" +
         P + "CChar 1\n    CInt 40\n    SL\n    ToInt\n" + P,
     {"16", "0", "-4", "-1", "16", "8", "0"}},
    {"StackOpcodes",
     "CInt 1\n    CInt 2\n    Swap\n" + P + P + "CInt 1\n    CInt 2\n    CInt 3\n    PopN 2\n" + P +
         "    Nop\n    NopAlt\n    NopWord 7\n    CInt 9\n" + P,
     {"1", "2", "1", "9"}},
    {"Registers", "CInt 4\n    SaveReg 7\n    LoadReg 7\n    LoadReg 7\n    Add\n" + P + "LoadReg 0\n" + P, {"8", "0"}},
    {"Jumps",
     "CInt 3\n    SaveReg 0\nloop: LoadReg 0\n    JmpZ done\n    LoadReg 0\n" + P +
         "LoadReg 0\n    CInt 1\n    Sub\n    SaveReg 0\n    Jmp loop\ndone: CString \"x\"\n    JmpNZ out\n    CInt 99\n" + P +
         "out:\n",
     {"3", "2", "1"}},
    {"LoadSaveConvertToTheCellsTag",
     ".global float 1\n    CInt 0\n    CInt 3\n    Save\n" + P + "CInt 0\n    Load\n" + P + "CInt 0\n    CString \"2.25\"\n    Save\n" + P,
     {"3", "3", "2.25"}},
    {"IncrementsAndDecrements",
     ".global int 1\n.global float 1\n.global char 1\n    CInt 0\n    IncB\n" + P + "CInt 0\n    IncA\n" + P +
         "CInt 0\n    DecA\n" + P + "CInt 0\n    DecB\n" + P + "CInt 0\n    Load\n" + P + "CInt 1\n    IncA\n" + P +
         "CInt 2\n    DecA\n    ToInt\n" + P,
     {"0", "2", "1", "1", "0", "1", "65535"}},
    {"CallsAndResults",
     "    CInt 40\n    CInt 2\n    DirectCall add\n" + P + "CWord add\n    CInt 1\n    Swap\n    CInt 2\n    Swap\n" +
         "    DirectStackCall\n" + P + "    Jmp end\nadd: Link 2\n    WordPFP 0\n    Load\n    WordPFP 1\n    Load\n    Add\n" +
         "    SetRet\n    UnLink\n    Ret 2\nend:\n",
     {"42", "3"}},
    {"SetRet0AndAFunctionWithoutResult",
     "    CInt 7\n    SetRet\n    DirectCall f\n" + P + "    Jmp end\nf:  SetRet0\n    Ret 0\nend:\n", {"0"}},
    {"LateFramesAddTheStackBase",
     "    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n"
     "    CInt 0\n    Link 0\n    WordPFP 2\n" + P,
     {"6291468"}},
    {"EarlyFramesDoNot",
     "    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n    CInt 0\n"
     "    CInt 0\n    Link 0\n    WordPFP 2\n" + P,
     {"12"}, "1982"},
    {"EarlyStackAddresses",
     "    CInt 5\n    CInt 0x6000\n    Load\n" + P + "    CInt 0x6000\n    CInt 6\n    Save\n    Pop\n    CInt 0x6000\n    Load\n" + P,
     {"5", "6"}, "1976"},
    {"ArrayRepeatsTheNextConstant",
     "    CString \"end\"\n    CInt 3\n    Array\n    CInt 0\n    PopN 3\n    CInt 0\n    Array\n    CString \"x\"\n"
     "    CInt 5\n    CInt 3\n    Array\n    Pop\n    CWord 1\n" + P + P,
     {"1", "end"}},
    {"ThreeTimesAString", "    CInt 3\n    Array\n    CString \"s\"\n    Add\n    Add\n" + P, {"sss"}},
    {"Settype",
     ".cells 3\n    CInt 1\n    CInt 2\n    CChar 102\n    BuiltinCall settype\n" + P + "    CInt 2\n    BuiltinCall typeof\n" +
         P + "    CInt 0\n    CInt 2\n    CChar 102\n    BuiltinCall settype\n" + P +
         "    CInt 1\n    CInt 1\n    CChar 120\n    BuiltinCall settype\n" + P,
     {"1", "f", "0", "0"}},
    // Pairs and triples the loop runs as one step, with values that are not ints.
    {"FusedStepsOnOtherTypes",
     ".global string 1\n    CInt 0\n    CString \"g\"\n    Save\n    Pop\n    CInt 0\n    Load\n" + P +
         "    CFloat 1.5\n    CInt 2\n    Add\n" + P + "    CFloat 1.5\n    CInt 2\n    LT\n    JmpZ no\n    CString \"lt\"\n" +
         P + "no:\n    CString \"b\"\n    CInt 3\n    GT\n    JmpNZ big\n    CString \"small\"\n" + P +
         "big:\n    CFloat 2.5\n    CFloat 2.0\n    GTE\n    JmpZ end\n    CString \"ge\"\n" + P + "end:\n",
     {"g", "3.5", "lt", "ge"}},
    {"AllocatorThroughBuiltins",
     ".cells 3\n    CInt 5\n    BuiltinCall malloc\n" + P + "    CInt 3\n    BuiltinCall free\n    Pop\n    CInt 2\n"
     "    BuiltinCall malloc\n" + P + "    CInt 3\n    BuiltinCall malloc\n" + P,
     {"3", "3", "5"}},
};

// Names each test after its row, where gtest would otherwise use the index. A new row in the table
// becomes a test without any change here.
INSTANTIATE_TEST_SUITE_P(V2Machine, Prints, testing::ValuesIn(kPrints),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// One row of kErrors: a program that must break off, and the message box it must end with.
struct ErrorCase {
  // Used as the test's name like the one in Case, under the same limits on its characters.
  const char* name;
  // No Halt is added to this text. A row whose expected error did not happen would run to the end
  // of its code and fail with an "Out of range" box instead.
  std::string source;  // the whole program after the version
  // Given without the "box: " mark, which the test adds. Line breaks and blanks at the end belong
  // to the message and are compared too.
  std::string box;
  friend void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }
};

// A fixture of its own is needed because its parameter is an ErrorCase, and a fixture has one
// parameter type.
class Fails : public testing::TestWithParam<ErrorCase> {};

// Checks that the run reports failure and that the box is the last thing it recorded. The version
// is fixed at 2000, so the stack addresses in the rows start at 0x600000.
TEST_P(Fails, WithItsBoxAndPosition) {
  v2test::Run r = run(".version 2000\n" + GetParam().source);
  EXPECT_FALSE(r.result);
  // Has to be fatal: calling back() on an empty list is undefined.
  ASSERT_FALSE(r.lines.empty());
  // Only the last line is compared, so a program may print before it fails.
  EXPECT_EQ(r.lines.back(), "box: " + GetParam().box);
}

// The counter in a box stands behind the failing opcode. MultiplyString gives 9: three bytes for
// CString, five for CInt and one for Mult. A jump past the code reports its target instead, here
// 100. The text in angle brackets is the left operand as a string, so 2 divided by "b" shows <2>.
// Messages about references and pointers carry no counter; stack references are counted from the
// stack base, so 0x600005 is reported as 5, while a bad pointer is printed whole, 0x600000 as
// 6291456.
const ErrorCase kErrors[] = {
    {"OutOfRange", "CInt 1\n", "Program Counter: 5\nError: Out of range"},
    {"JumpPastTheCode", "Jmp 100\n", "Program Counter: 100\nError: Out of range"},
    {"ConstantComparisonJumpsPastTheCode", "CInt 1\nCInt 2\nLT\nJmpNZ 100\n", "Program Counter: 100\nError: Out of range"},
    {"ComparisonJumpsPastTheCode", "CInt 1\nCInt 2\nSwap\nLT\nJmpZ 100\n", "Program Counter: 100\nError: Out of range"},
    {"ConstantComparisonOfAString", "CString \"s\"\nCInt 2\nLT\nJmpNZ 100\nCInt 1\nCString \"x\"\nSub\n",
     "Program Counter: 21\nError: Attempt to subtract string\n<1>"},
    {"FusedBytesAreNoOpcodes", "Nop\n.bytes c8\n", "Program Counter: 2\nError: opcode undefined "},
    {"UndefinedOpcode", "Nop\n.bytes 3a\n", "Program Counter: 2\nError: opcode undefined "},
    {"NegativeArray", "CInt -1\nArray\n", "Program Counter: 6\nError: Negative array index"},
    {"IncrementString", ".global string 1\nCInt 0\nCString \"s\"\nSave\nCInt 0\nIncA\n",
     "Program Counter: 15\nError: Attempt to increment string\n<s>"},
    {"DecrementString", ".global string 1\nCInt 0\nDecB\n", "Program Counter: 6\nError: Attempt to decrement string\n<>"},
    {"SubtractString", "CString \"a\"\nCString \"b\"\nSub\n", "Program Counter: 7\nError: Attempt to subtract string\n<a>"},
    {"MultiplyString", "CString \"a\"\nCInt 2\nMult\n", "Program Counter: 9\nError: Attempt to multiply string\n<a>"},
    {"DivideString", "CInt 2\nCString \"b\"\nDiv\n", "Program Counter: 9\nError: Attempt to divide string\n<2>"},
    {"ModString", "CString \"a\"\nCString \"b\"\nMod\n", "Program Counter: 7\nError: Attempt to mod string\n<a>"},
    {"ModFloat", "CFloat 1.0\nCInt 2\nMod\n", "Program Counter: 9\nError: Attempt to mod float"},
    {"NegateString", "CString \"n\"\nNeg\n", "Program Counter: 4\nError: Attempt to negate string\n<n>"},
    {"AndFloats", "CFloat 1.0\nCFloat 1.0\nBAnd\n", "Program Counter: 7\nError: Attempt to & floats"},
    {"OrFloats", "CFloat 1.0\nCInt 1\nBOr\n", "Program Counter: 9\nError: Attempt to | floats"},
    {"XorFloats", "CInt 1\nCFloat 1.0\nXor\n", "Program Counter: 9\nError: Attempt to ^ floats"},
    {"AndString", "CString \"l\"\nCInt 1\nBAnd\n", "Program Counter: 9\nError: Attempt to & string\n<l>"},
    {"OrString", "CString \"l\"\nCInt 1\nBOr\n", "Program Counter: 9\nError: Attempt to | string\n<l>"},
    {"XorString", "CString \"l\"\nCInt 1\nXor\n", "Program Counter: 9\nError: Attempt to ^ string\n<l>"},
    {"NotFloat", "CFloat 1.0\nBNot\n", "Program Counter: 4\nError: Attempt to ~ float"},
    {"NotString", "CString \"t\"\nBNot\n", "Program Counter: 4\nError: Attempt to ~ string\n<t>"},
    {"ShiftFloat", "CFloat 1.0\nCInt 1\nSL\n", "Program Counter: 9\nError: Attempt to shift float"},
    {"ShiftString", "CString \"h\"\nCInt 1\nSR\n", "Program Counter: 9\nError: Attempt to shift string\n<h>"},
    {"RetWithoutReturnPosition", "CInt 1\nRet 0\n", "Program Counter: 7\nError: Stack corruption detected"},
    {"FunctionEndWithoutFrame", "CInt 1\nCInt 2\nSetRet\nUnLink\nRet 0\n", "Program Counter: 12\nError: Stack corruption detected"},
    {"UnLinkWithoutFrame", "CInt 1\nUnLink\n", "Program Counter: 6\nError: Stack corruption detected"},
    {"EmptySlot", "BuiltinCall 176\n", "Program Counter: 2\nError: Attempt to call non-present builtin function"},
    {"SlotPastTheTable", "BuiltinCall 237\n", "Program Counter: 2\nError: Attempt to call non-present builtin function"},
    {"ObsoleteSerial", "BuiltinCall serdata\n", "Obsolete Function call serdata"},
    {"ObsoleteSend", "CInt 1\nBuiltinCall sersend\n", "Obsolete Function call sersend"},
    {"GlobalOutOfRange", ".cells 2\nCInt 2\nLoad\n", "Global reference 2 out of range\n"},
    {"StackOutOfRange", "CInt 0x600005\nLoad\n", "Stack reference 5 out of range\n"},
    {"FreeNull", "CInt 0\nBuiltinCall free\n", "Invalid Pointer: 0\n"},
    {"FreeStack", "CInt 0x600000\nBuiltinCall free\n", "Invalid Pointer: 6291456\n"},
    {"SettypePastTheGlobals", ".cells 4\nCInt 2\nCInt 3\nCChar 102\nBuiltinCall settype\n",
     "Invalid Global Pointer 2 Len 3 Type f"},
    {"SettypePastTheStack", "CInt 0x600000\nCInt 1\nCChar 115\nBuiltinCall settype\n",
     "Invalid Local Pointer 6291456 Len 1 Type s"},
    {"BuiltinLoadOutOfRange", "CInt 9\nBuiltinCall typeof\n", "Global reference 9 out of range\n"},
};

// The prefix is the same as for Prints, and the names stay distinct because the fixture's name is
// part of them.
INSTANTIATE_TEST_SUITE_P(V2Machine, Fails, testing::ValuesIn(kErrors),
                         [](const testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

// Popping an empty stack, or naming a constant or register that does not exist, ends the run with
// a false result and no message. This differs from the rows of kErrors, where a box is recorded.
TEST(V2Machine, IndexFaultsEndTheRunWithoutABox) {
  // None of the bodies ends in Halt. If a fault were let through, the run would reach the end of
  // the code and record an "Out of range" box, which the check for empty lines would catch.
  // Registers end at 7, so 8 and 9 are the faulty ones. In the last body, JmpZ takes the 1 off the
  // stack without jumping, so the Pop after it finds nothing.
  for (const char* body : {"Pop\n", "Add\n", "CFloat #3\n", "CString #9\n", "LoadReg 8\n", "CInt 1\nSaveReg 9\n",
                           "Ret 0\n", "CInt 1\nJmpZ 0\nPop\n"}) {
    v2test::Run r = run(std::string(".version 2000\n") + body);
    EXPECT_FALSE(r.result) << body;
    EXPECT_TRUE(r.lines.empty()) << body;
  }
}

// A builtin that tells the test the run has begun.
class Signal : public v2::Builtins {
 public:
  // With no arguments the call takes nothing off the stack. The loop in the test below pops the
  // one result, so the stack does not grow from pass to pass.
  int argCount(unsigned) const override { return 0; }
  // Does the same for any builtin number and leaves the result value as it was given. It runs on
  // the thread that executes the applet.
  bool call(unsigned, v2::Value*, unsigned, v2::Value&, v2::VelmarCPU&) override {
    entered.store(true);
    return true;
  }
  // Written by the machine's thread and polled by the test's thread, so it has to be atomic; a
  // plain bool would be a data race.
  std::atomic<bool> entered{false};
};

// Starts an applet that cannot end by itself on a second thread, waits until it is inside the
// loop, and then asks it to stop from this thread.
TEST(V2Machine, AStopRequestEndsAnEndlessLoopNormally) {
  Signal signal;
  v2::VelmarCPU cpu(v2test::image(".version 2000\nloop: BuiltinCall 3\n    Pop\n    Jmp loop\n"), &signal, nullptr);
  // A plain bool is enough here, because it is written before the thread ends and read only after
  // join().
  bool result = false;
  std::thread t([&] { result = cpu.run(); });
  while (!signal.entered.load()) std::this_thread::yield();
  // Comes after the wait, so the request meets a loop that is already running and not a machine
  // that has yet to start.
  cpu.requestStop();
  // If the request were ignored, this call would not return and the test would hang rather than
  // fail. The thread refers to cpu and result, so it has to end before they go out of scope.
  t.join();
  // A stop on request counts as a normal end and gives true, as Halt does, while errors and index
  // faults give false.
  EXPECT_TRUE(result);
}

}  // namespace
