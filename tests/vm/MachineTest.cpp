// The instruction set, calls, builtin dispatch and the run's end, on small
// programs. Built twice: with threaded dispatch and with the switch.
#include <gtest/gtest.h>

#include <atomic>
#include <span>
#include <thread>

#include "tests/vm/VmTestSupport.h"

#ifdef VELMARC_SWITCH_DISPATCH
// The two builds of this source get different suite names, so their results can be told apart.
#define SUITE(name) Switch##name
#else
#define SUITE(name) name
#endif
// Expands SUITE(...) before gtest pastes the names together.
#define INSTANTIATE(prefix, suite, ...) INSTANTIATE_TEST_SUITE_P(prefix, suite, __VA_ARGS__)

using namespace vmtest;
using vm::Value;

namespace {

// One program with what it must leave behind. The stack is written bottom first, its values
// separated by commas; the empty message means that no message may appear.
struct Case {
  const char* program;
  const char* stack;          // expected stack after the run
  const char* message = "";   // expected single message, if any
};

// Each test gets a new machine, with the string pool that the tables refer to by index.
struct Fixture : ::testing::Test {
  Rig rig;
  Fixture() { rig.strings = {u"ab", u"10", u"", u"0", u"ac"}; }
};

// gtest finds this by argument type and names a failing row by its program instead of by the bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.program; }

// The TEST_F tests further down use this class too. They have no parameter, so GetParam must not
// be called in them.
struct SUITE(Programs) : Fixture, ::testing::WithParamInterface<Case> {};

// Halt is added because running off the end is a runtime error. The messages are compared as a
// whole, so a row with the right stack still fails if an unexpected message was shown.
TEST_P(SUITE(Programs), LeaveTheExpectedStack) {
  const Case& c = GetParam();
  EXPECT_TRUE(rig.run(std::string(c.program) + "; Halt"));
  EXPECT_EQ(rig.stack(), c.stack);
  std::vector<std::string> expected;
  if (*c.message) expected.push_back(c.message);
  EXPECT_EQ(rig.messages.shown, expected);
}

// String pool: 0 "ab", 1 "10", 2 "", 3 "0", 4 "ac".
const Case kArithmetic[] = {
    Case{"CInt 7; CInt 0; Div", "int 7"},
    Case{"CInt 7; CInt 0; Mod", "int 0"},
    Case{"CFloat 7.5; CFloat 0; Div", "float 7.5"},
    Case{"CFloat 7.5; CFloat -0.0; Div", "float 7.5"},
    Case{"CInt -7; CInt 2; Div", "int -3"},
    Case{"CInt -7; CInt 2; Mod", "int -1"},
    Case{"CInt -2147483648; CInt -1; Div", "int -2147483648"},
    Case{"CInt -2147483648; CInt -1; Mod", "int 0"},
    Case{"CInt 2147483647; CInt 1; Add", "int -2147483648"},
    Case{"CInt 65536; CInt 65536; Mult", "int 0"},
    Case{"CChar 65535; CChar 1; Add", "char 0"},
    Case{"CChar 0; CChar 1; Sub", "char 65535"},
    Case{"CChar 7; CChar 0; Div", "char 7"},
    Case{"CChar 65; CInt 1; Add", "int 66"},
    Case{"CInt 1; CFloat 0.5; Add", "float 1.5"},
    Case{"CFloat 0.1; CFloat 0.2; Add", "float 0.3"},
    Case{"CInt 1; CInt 32; SL", "int 0"},
    Case{"CInt 1; CInt 0x104; SL", "int 16"},
    Case{"CInt -8; CInt 40; SR", "int -1"},
    Case{"CInt 8; CInt 40; SR", "int 0"},
    Case{"CInt -8; CInt 1; SR", "int -4"},
    Case{"CChar 0x8000; CInt 1; ToChar; SL", "char 0"},
    Case{"CChar 0x8000; CChar 15; SR", "char 1"},
    Case{"CInt 12; CInt 10; BAnd; CInt 1; BOr; CInt 3; Xor", "int 10"},
    Case{"CInt -2147483648; Neg", "int -2147483648"},
    Case{"CChar 1; Neg", "char 65535"},
    Case{"CChar 0; BNot", "char 65535"},
    Case{"CInt 0; BNot", "int -1"},
    Case{"CFloat 2.5; Neg", "float -2.5"}};
// In these rows a division by zero leaves the dividend and a remainder by zero gives 0, without a
// message. Integers wrap: the lowest int divided by -1 stays as it is. Two chars stay 16 bits
// wide, so 65535 + 1 is 0, but a char and an int make an int. A shift uses the low byte of its
// count: 0x104 shifts by 4 and gives 16, while 40 shifts all bits out and leaves 0 or, for a
// negative number, -1.
INSTANTIATE(Arithmetic, SUITE(Programs), ::testing::ValuesIn(kArithmetic));

// Add joins as text as soon as one side is a string. The other operations refuse strings, and some
// refuse floats: they show a message, keep the left operand as the result and let the run go on,
// which is why these rows still end with true. A refused increment also leaves its target as it
// was and pushes that value.
const Case kStrings[] = {
    Case{"CString 0; CInt 5; Add", "string ab5"},
    Case{"CString 0; CFloat 0.5; Add", "string ab0.5"},
    Case{"CInt 5; CString 0; Add", "string 5ab"},
    Case{"CString 2; CString 0; Add", "string ab"},
    Case{"CString 0; CString 2; Add", "string ab"},
    Case{"CString 0; CString 0; Sub", "string ab", "Attempt to subtract string"},
    Case{"CString 0; CInt 2; Mult", "string ab", "Attempt to multiply string"},
    Case{"CString 0; CInt 2; Div", "string ab", "Attempt to divide string"},
    Case{"CString 0; CInt 2; Mod", "string ab", "Attempt to mod string"},
    Case{"CFloat 1.5; CInt 2; Mod", "float 1.5", "Attempt to mod float"},
    Case{"CFloat 1.5; CInt 2; BAnd", "float 1.5", "Attempt to&floats"},
    Case{"CString 0; CInt 2; BAnd", "string ab", "Attempt to&strings"},
    Case{"CFloat 1.5; CInt 2; BOr", "float 1.5", "Attempt to|floats"},
    Case{"CString 0; CInt 2; BOr", "string ab", "Attempt to|strings"},
    Case{"CFloat 1.5; CInt 2; Xor", "float 1.5", "Attempt to^floats"},
    Case{"CString 0; CInt 2; Xor", "string ab", "Attempt to^strings"},
    Case{"CFloat 1.5; CInt 2; SL", "float 1.5", "Attempt to<<floats"},
    Case{"CString 0; CInt 2; SL", "string ab", "Attempt to<<strings"},
    Case{"CFloat 1.5; CInt 2; SR", "float 1.5", "Attempt to>>floats"},
    Case{"CString 0; CInt 2; SR", "string ab", "Attempt to>>strings"},
    Case{"CFloat 1.5; BNot", "float 1.5", "Attempt to ~ float"},
    Case{"CString 0; BNot", "string ab", "Attempt to ~ string"},
    Case{"CString 0; Neg", "string ab", "Attempt to negate string"},
    Case{"CString 0; WordPFP 0; IncA", "string ab, string ab", "Attempt to increment string"},
    Case{"CString 0; WordPFP 0; DecB", "string ab, string ab", "Attempt to decrement string"}};
INSTANTIATE(Strings, SUITE(Programs), ::testing::ValuesIn(kStrings));

// When one side is a string, both are compared as text, so "10" is less than 9. The empty string
// counts as false, but "0" is true. EqBlock n takes two blocks of n values off the stack and
// pushes one answer; a block of none is equal and takes nothing. The double 1.0 has a low word of
// 0, which is why it differs from int 1 there.
const Case kLogic[] = {
    Case{"CString 1; CInt 9; LT", "int 1"},  // compared as text
    Case{"CString 0; CString 4; LT", "int 1"},
    Case{"CString 2; CString 0; LT", "int 1"},  // a prefix is smaller
    Case{"CString 0; CString 0; Eq", "int 1"},
    Case{"CChar 65535; CChar 1; GT", "int 1"},
    Case{"CInt -1; CInt 1; LT", "int 1"},
    Case{"CFloat nan; CFloat 1; LT", "int 1"},  // NaN counts as less
    Case{"CFloat nan; CFloat nan; GTE", "int 0"},
    Case{"CInt 3; CFloat 3.0; Eq; CInt 3; CInt 4; NEq; CInt 4; CInt 4; LTE; CInt 4; CInt 4; GTE", "int 1, int 1, int 1, int 1"},
    Case{"CString 2; Not; CString 3; Not; CFloat -0.0; Not", "int 1, int 0, int 1"},
    Case{"CInt 2; CString 0; And; CInt 0; CFloat 0; Or; CInt 0; CChar 1; Or", "int 1, int 0, int 1"},
    Case{"CInt 1; CString 0; CInt 1; CString 0; EqBlock 2", "int 1"},
    Case{"CInt 1; CString 0; CInt 1; CString 4; EqBlock 2", "int 0"},
    Case{"CInt 1; CFloat 1.0; EqBlock 1", "int 0"},  // no unification: the float's low word
    Case{"CInt 1; EqBlock 0", "int 1, int 1"}};
INSTANTIATE(Logic, SUITE(Programs), ::testing::ValuesIn(kLogic));

const Case kMoves[] = {
    Case{"CInt 5; DupTop 0", "int 5"},
    Case{"CInt 5; DupTop 2", "int 5, int 5, int 5"},
    Case{"CInt 5; CInt 6; CInt 2; DupTopBlock 1", "int 5, int 6, int 5, int 6"},
    Case{"CInt 5; CInt 0; DupTopBlock 3", "int 5"},
    Case{"CInt 1; CString 0; Swap", "string ab, int 1"},
    Case{"CInt 1; CInt 2; CInt 3; PopN 2; PopN -1", "int 1"},
    Case{"CInt 4; WordPFP 0; CFloat 2.7; Save", "int 2, int 2"},
    Case{"CString 0; WordPFP 0; CChar 65; Save", "string A, string A"},
    Case{"CInt 4; WordPFP 0; IncB", "int 5, int 4"},
    Case{"CInt 4; WordPFP 0; IncA", "int 5, int 5"},
    Case{"CChar 0; WordPFP 0; DecA", "char 65535, char 65535"},
    Case{"CFloat 1.5; WordPFP 0; DecB", "float 0.5, float 1.5"},
    Case{"CInt 1; CInt 2; WordPFP 0; LoadN 2", "int 1, int 2, int 1, int 2"},
    Case{"CInt 0; CFloat 0; WordPFP 0; CFloat 3.5; CFloat 4.5; SaveN 2",
         "int 3, float 4.5, int 3, float 4.5"},
    Case{"CInt 0; CFloat 0; CInt 7; CInt 8; CInt 2; StackInit 2", "int 7, float 8"},
    Case{"CInt 9; CInt 0; StackInit 0", "int 9"},
    Case{"WordPFP 0; Load", "int 1610612736"},  // the address names its own slot
    Case{"CInt 42; WordPFP 0; Jmp 4; CInt 7; Load", "int 42, int 42"},  // into a fused pair
    Case{"CFloat 2.7; ToInt; CInt 66; ToChar; CInt 3; ToFloat; CInt 12; ToString",
         "int 2, char 66, float 3, string 12"},
    // A copy takes only the payload its tag uses; the destination keeps the rest:
    // a vtNone loaded over an address keeps the address, swapped over a float the float.
    Case{"LibraryCall 0/0; CInt 0x60000000; Load; ToInt", "none, int 1610612736"},
    Case{"LibraryCall 0/0; WordPFP 0; Load; ToInt", "none, int 1610612736"},
    Case{"LibraryCall 0/0; CInt 0; CInt 0x60000000; Load; ToInt", "none, int 0, int 1610612736"},
    Case{"LibraryCall 0/0; CInt 0; WordPFP 0; Load; ToInt", "none, int 0, int 1610612736"},
    Case{"LibraryCall 0/0; CFloat 1.5; Swap; ToFloat", "float 1.5, float 1.5"}};
INSTANTIATE(Moves, SUITE(Programs), ::testing::ValuesIn(kMoves));

// Return indexes and saved frame pointers keep their tags through the moves a
// function may make with them, and a called value leaves none of its text behind.
const Case kFrames[] = {
    Case{"DirectCall 2; Halt; Link 0; WordPFP 0; WordPFP 0; Load; SaveN 1; Pop; UnLink; Ret 0", ""},
    Case{"DirectCall 2; Halt; Link 0; WordPFP 1; WordPFP 1; Load; SaveN 1; Pop; UnLink; Ret 0", ""},
    Case{"DirectCall 2; Halt; Link 0; WordPFP 0; Load; CInt 2; StackInit 1; UnLink; Ret 0", ""},
    // "10" called: index 10 converts the return index to text, which is empty
    Case{"CString 1; ToInt; DirectStackCall; Halt; Halt; Halt; Halt; Halt; Halt; Halt; ToString",
         "string "}};
// In the last row the call goes to instruction 10, the ToString behind seven Halts. The slot that
// held the target now holds the return index; if the text "10" had stayed in it, ToString would
// have brought it back.
INSTANTIATE(Frames, SUITE(Programs), ::testing::ValuesIn(kFrames));

// A program that must fail, with all its messages in order: a specific one first where there is
// one, then the general line with the instruction's index and name.
struct ErrorCase {
  const char* program;
  std::vector<std::string> messages;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.program; }

struct SUITE(RuntimeErrors) : Fixture, ::testing::WithParamInterface<ErrorCase> {};

// No Halt is added here: some rows fail just because the program ends without one.
TEST_P(SUITE(RuntimeErrors), EndTheRunWithTheirMessages) {
  EXPECT_FALSE(rig.run(GetParam().program));
  EXPECT_EQ(rig.messages.shown, GetParam().messages);
}

// The index reported is where execution stood when it failed. Jmp 100 itself succeeds, so the
// error is at 100, where there is no instruction. Load refuses address 0 even with other values on
// the stack, and 0x5FFFFFFF is the last address below the stack's own range. The last row calls
// itself until the stack is full, and the error then names the Link that found no room.
const ErrorCase kErrors[] = {
    ErrorCase{"CInt 1; CInt 1; CInt 1; CInt 1; CInt 1; CInt 1; CInt 0; Load", {"runtime error at 7 Load"}},
    ErrorCase{"CInt 0x5FFFFFFF; Load", {"runtime error at 1 Load"}},
    ErrorCase{"CInt 1; WordPFP 5; Load", {"runtime error at 2 Load"}},
    ErrorCase{"WordPFP 1; CInt 3; Save", {"runtime error at 2 Save"}},
    ErrorCase{"CInt 0; IncB", {"runtime error at 1 IncB"}},
    ErrorCase{"Pop", {"runtime error at 0 Pop"}},
    ErrorCase{"CInt 1; Add", {"runtime error at 1 Add"}},
    ErrorCase{"CInt 1; PopN 2", {"runtime error at 1 PopN"}},
    ErrorCase{"CInt 1; SetRet 2", {"runtime error at 1 SetRet"}},
    ErrorCase{"CInt 1; EqBlock 1", {"runtime error at 1 EqBlock"}},
    ErrorCase{"CInt 1; Array", {"runtime error at 1 Array"}},
    ErrorCase{"RelativeCall 3", {"runtime error at 0 RelativeCall"}},
    ErrorCase{"StaticLibCall", {"runtime error at 0 StaticLibCall"}},
    ErrorCase{"62", {"runtime error at 0 Invalid"}},
    ErrorCase{"255", {"runtime error at 0 Invalid"}},
    ErrorCase{"CInt 1", {"runtime error at 1 Invalid"}},
    ErrorCase{"Jmp 100", {"runtime error at 100 Invalid"}},
    ErrorCase{"Jmp -1", {"runtime error at -1 Invalid"}},
    ErrorCase{"DirectCall 9", {"runtime error at 9 Invalid"}},
    ErrorCase{"CString 9", {"missing string resource", "runtime error at 0 CString"}},
    ErrorCase{"CInt 1; UnLink", {"Stack corruption in vmUnLink", "runtime error at 1 UnLink"}},
    ErrorCase{"CInt 1; Ret 0", {"Stack corruption in vmRet", "runtime error at 1 Ret"}},
    ErrorCase{"CString 0; DirectStackCall", {"runtime error at 1 DirectStackCall"}},
    ErrorCase{"CInt 1; CInt 5; StackInit 1", {"runtime error at 2 StackInit"}},
    ErrorCase{"CInt 1; CInt 2; CInt 0; StackInit 1", {"runtime error at 3 StackInit"}},
    ErrorCase{"CInt 1; CInt -1; StackInit 1", {"runtime error at 2 StackInit"}},
    ErrorCase{"CInt 7; CInt 2; StackInit 2", {"runtime error at 2 StackInit"}},
    ErrorCase{"WordPFP 3; LoadN 1", {"runtime error at 1 LoadN"}},
    ErrorCase{"CInt 0x5FFFFFFF; LoadN 2", {"runtime error at 1 LoadN"}},
    ErrorCase{"CInt 1; WordPFP 1; CInt 1; CInt 2; SaveN 2", {"runtime error at 4 SaveN"}},
    ErrorCase{"CInt 1; SaveN 1", {"runtime error at 1 SaveN"}},
    ErrorCase{"LibraryCall 1/3", {"runtime error at 0 LibraryCall"}},
    ErrorCase{"LibraryCall 5/0", {"runtime error at 0 LibraryCall"}},     // empty slot
    ErrorCase{"LibraryCall 300/0", {"runtime error at 0 LibraryCall"}},   // past the table
    ErrorCase{"LibraryCall 0/0/1", {"runtime error at 0 LibraryCall"}},   // no such library
    ErrorCase{"CInt 1; DupTop 0x7FFFFFFF", {"runtime error at 1 DupTop"}},  // stack exhausted
    ErrorCase{"Link 0; DirectCall 0", {"runtime error at 0 Link"}}};  // endless recursion
INSTANTIATE(All, SUITE(RuntimeErrors), ::testing::ValuesIn(kErrors));

// A failed frame or call check has popped the value it looked at.
const Case kFailedChecks[] = {
    {"CInt 5; CString 0; Ret 0", "int 5", "Stack corruption in vmRet"},
    {"CInt 5; CString 0; UnLink", "int 5", "Stack corruption in vmUnLink"},
    {"CInt 5; CString 0; DirectStackCall", "int 5"},
    {"CInt 5; CInt 0; Link 0; CInt 1; CInt 2; SetRet 1; PopN 1; UnLink; Ret 0", "int 5", "Stack corruption in vmRet"},
};

// The same failures with an exit function, which stores the address of its first
// frame slot in slot 0: the main program's stack holds only that slot.
const std::string kExitAfterFailedCheck[] = {
    "CInt 0; CInt 7; LibraryCall 261/1; Pop; CString 0; Ret 0; Halt;"
    "Link 0; CInt 0x60000000; WordPFP 0; Save; Pop; SetRet0; UnLink; Ret 0",
    "CInt 0; CInt 7; LibraryCall 261/1; Pop; CString 0; UnLink; Halt;"
    "Link 0; CInt 0x60000000; WordPFP 0; Save; Pop; SetRet0; UnLink; Ret 0",
    "CInt 0; CInt 7; LibraryCall 261/1; Pop; CString 0; DirectStackCall; Halt;"
    "Link 0; CInt 0x60000000; WordPFP 0; Save; Pop; SetRet0; UnLink; Ret 0",
};

// A suite of its own because these runs must fail, yet what they leave on the stack matters as
// well.
struct SUITE(FailedChecks) : Fixture, ::testing::WithParamInterface<Case> {};

TEST_P(SUITE(FailedChecks), PopTheirValue) {
  const Case& c = GetParam();
  EXPECT_FALSE(rig.run(c.program));
  EXPECT_EQ(rig.stack(), c.stack);
  // Has to stop the test here: front() of an empty list is undefined.
  ASSERT_FALSE(rig.messages.shown.empty());
  // A row without a message has no text of its own to compare; the check before this one still
  // demands that something was shown.
  if (*c.message) {
    EXPECT_EQ(rig.messages.shown.front(), c.message);
  }
}
INSTANTIATE(All, SUITE(FailedChecks), ::testing::ValuesIn(kFailedChecks));

// fib(n) as the compiler lays out a function: Link, arguments by WordPFP, jumps
// relative to the Link, SetRet, UnLink, Ret.
const char* kFib =
    "CInt 20; DirectCall 4; Halt; Halt;"
    "Link 1; WordPFP 0; Load; CInt 2; LT; JmpZ 10;"   // 4..9
    "WordPFP 0; Load; Jmp 21; Halt;"                   // 10..13
    "WordPFP 0; Load; CInt 1; Sub; DirectCall 4;"      // 14..18
    "WordPFP 0; Load; CInt 2; Sub; DirectCall 4; Add;" // 19..24
    "SetRet 1; UnLink; Ret 1";                         // 25..27

// Sequences that the machine runs as one step, with the edges where it must fall
// back to running them one by one. Slot 0 is the first local at top level.
const Case kFused[] = {
    {"CInt 5; WordPFP 0; WordPFP 0; Load; CInt 1; Add; Save; Pop", "int 6"},
    {"CInt 5; WordPFP 0; WordPFP 0; Load; CInt 3; Mult; Save; Pop", "int 15"},
    {"CFloat 1.5; WordPFP 0; WordPFP 0; Load; CInt 1; Add; Save; Pop", "float 2.5"},
    {"CChar 1; WordPFP 0; WordPFP 0; Load; CInt 1; Add; Save; Pop", "char 2"},
    {"WordPFP 0; WordPFP 0; Load; CInt 1; Add; Save; Pop", ""},  // the address names itself
    {"CInt 5; WordPFP 1; WordPFP 1; Load; CInt 1; Add; Save; Pop", "int 5"},  // slot 1 is the address
    {"CInt 2; CInt 3; WordPFP 0; WordPFP 1; Load; Save; Pop", "int 3, int 3"},
    {"CFloat 2; CInt 3; WordPFP 0; WordPFP 1; Load; Save; Pop", "float 3, int 3"},
    {"CInt 2; WordPFP 0; WordPFP 0; Load; CInt 3; Add; Save", "int 5, int 5"},
    {"CInt 2; CFloat 0.5; WordPFP 0; WordPFP 0; Load; WordPFP 1; Load; Add; Save; Pop", "int 2, float 0.5"},
    {"CString 0; WordPFP 0; WordPFP 0; Load; CString 4; Add; Save; Pop", "string abac"},
    {"CString 0; WordPFP 0; WordPFP 0; Load; CString 4; Add; Save", "string abac, string abac"},
    // a third holder of the text keeps its own value
    {"CString 0; WordPFP 0; Load; WordPFP 0; WordPFP 0; Load; CString 4; Add; Save; Pop",
     "string abac, string ab"},
    {"CString 0; WordPFP 0; WordPFP 0; Load; WordPFP 0; Load; Add; Save; Pop", "string abab"},
    {"CString 2; WordPFP 0; WordPFP 0; Load; CString 0; Add; Save; Pop", "string ab"},
    {"CString 0; WordPFP 0; WordPFP 0; Load; CString 2; Add; Save; Pop", "string ab"},
    {"CInt 7; WordPFP 0; WordPFP 0; Load; CString 0; Add; Save; Pop", "int 7"},  // "7ab" saved as int
    {"CInt 1; CInt 2; LT; JmpZ 6; CInt 7; Halt; CInt 8", "int 7"},
    {"CFloat 1.5; CInt 2; GT; JmpNZ 6; CInt 7; Halt; CInt 8", "int 7"},
    {"CInt 3; CInt 2; GTE; JmpNZ 6; CInt 7; Halt; CInt 8", "int 8"},
    {"CInt 1; CInt 2; Eq; JmpZ 6; CInt 7; Halt; CInt 8", "int 8"},
    {"CString 0; CInt 2; NEq; JmpZ 6; CInt 7; Halt; CInt 8", "int 7"},
    {"CInt 40; CInt 2; Sub; CInt 2; BAnd; CInt 8; BOr; CInt 3; Xor; CInt 5; LTE", "int 0"},
    {"CChar 66; CInt 1; Add", "int 67"},
    {"DirectCall 3; Halt; Halt; Link 0; CInt 4; CInt 5; SetRet 1; PopN 1; UnLink; Ret 0", "int 5"},
    {"CInt 9; DirectCall 4; Halt; Halt; Link 1; WordPFP 0; Load; SetRet 1; UnLink; Ret 1", "int 9"},
    {"CInt 7; WordPFP 0; IncB; Pop; WordPFP 0; DecA; Pop; WordPFP 0; IncA; Pop", "int 8"},
    {"CFloat 1.5; WordPFP 0; DecB; Pop", "float 0.5"},
    {"CInt 7; CInt 0x60000000; IncB; Pop", "int 8"},
    {"WordPFP 0; IncB; Pop", ""},
    // other kinds fall back to the plain step, which keeps its direction
    {"CFloat 1.5; WordPFP 0; IncA; Pop", "float 2.5"},
    {"CFloat 1.5; CInt 0x60000000; IncB; Pop", "float 2.5"},
    {"CChar 65; WordPFP 0; IncB; Pop", "char 66"},
    {"CChar 65; CInt 0x60000000; IncA; Pop", "char 66"},
    {"CChar 0; WordPFP 0; DecA; Pop", "char 65535"},
    {"CString 0; WordPFP 0; IncA; Pop", "string ab", "Attempt to increment string"},
    {"CString 0; CInt 0x60000000; DecB; Pop", "string ab", "Attempt to decrement string"},
    // storing an int keeps the upper half of the payload (here a float's, under an
    // int 0), which EqBlock reads when it compares by a float's tag
    {"LibraryCall 0/0; CFloat 1.5; Swap; ToInt;"
     "WordPFP 1; WordPFP 1; Load; CInt 1; Add; Save; Pop; WordPFP 1; DecA; Pop;"
     "CInt 0x60000001; IncB; Pop; CInt 0x60000001; DecB; Pop; EqBlock 1",
     "int 1"},
    {"CInt 17; WordPFP 0; WordPFP 0; Load; CInt 5; Mod; Save; Pop", "int 2"},
    {"CInt 17; WordPFP 0; WordPFP 0; Load; CInt 0; Mod; Save; Pop", "int 0"},
    {"CInt 17; WordPFP 0; WordPFP 0; Load; CInt -1; Div; Save; Pop", "int -17"},
    {"CInt 7; CInt 2; Mod; CInt 9; CInt -2; Div", "int 1, int -4"},
    {"CInt 5; CInt 0x60000000; CInt 0x60000000; Load", "int 5, int 1610612736, int 5"},
    {"CInt 0x60000000; CInt 0x60000000; Load", "int 1610612736, int 1610612736"},
    {"CInt 9; WordPFP 0; Load; CInt 2; Sub; WordPFP 0; Load; CInt 0; Div", "int 9, int 7, int 9"},
    {"CFloat 9; WordPFP 0; Load; CInt 2; Sub", "float 9, float 7"},
    {"WordPFP 0; Load; CInt 2; Add", "int 1610612738"},
    {"CInt 1; WordPFP 0; Load; CInt 2; LT; JmpZ 8; CInt 7; Halt; CInt 8", "int 1, int 7"},
    {"CFloat 3; WordPFP 0; Load; CInt 2; GT; JmpNZ 8; CInt 7; Halt; CInt 8", "float 3, int 8"},
};
// A jump row tells by its last value which way it went: 7 means it fell through, 8 that it jumped.
// The long chain works out as 40 - 2 = 38, 38 & 2 = 2, 2 | 8 = 10, 10 ^ 3 = 9, and 9 <= 5 is 0.
INSTANTIATE(Superinstructions, SUITE(Programs), ::testing::ValuesIn(kFused));

// A failure inside a joined sequence must be reported at the single instruction that fails, not at
// the start of the sequence: with WordPFP 3 at 1 and 2, the error belongs to the Load at 3. For
// the deep stack, 1 + 8388606 copies and the WordPFP make 8388608 values; Load replaces its
// address, and the CInt after it is one value too many.
const ErrorCase kFusedErrors[] = {
    {"CInt 1; CInt 2; SetRet 1; UnLink; Ret 0", {"Stack corruption in vmUnLink", "runtime error at 3 UnLink"}},
    {"CInt 0; Link 0; CInt 1; CInt 2; SetRet 1; PopN 1; UnLink; Ret 0",
     {"Stack corruption in vmRet", "runtime error at 7 Ret"}},
    {"CInt 1; WordPFP 3; WordPFP 3; Load; CInt 1; Add; Save; Pop", {"runtime error at 3 Load"}},
    {"WordPFP 5; CInt 3; CInt 1; Add; Save; Pop", {"runtime error at 4 Save"}},
    {"CInt 0; CInt 1; Add; Save; Pop", {"runtime error at 3 Save"}},
    {"CInt 5; CInt 2; LT; JmpZ 40", {"runtime error at 40 Invalid"}},
    {"CInt 5; WordPFP 0; Load; CInt 2; GT; JmpNZ 40", {"runtime error at 40 Invalid"}},
    {"CInt 5; WordPFP 3; Load; CInt 2; GT; JmpNZ 40", {"runtime error at 2 Load"}},
    // one slot short of the deepest stack: the CInt of the sequence overflows it
    {"CInt 1; DupTop 8388606; WordPFP 0; Load; CInt 2; Add", {"runtime error at 4 CInt"}},
    {"CInt 1; DupTop 8388606; WordPFP 0; Load; CInt 2; LT; JmpZ 0", {"runtime error at 4 CInt"}},
};
INSTANTIATE(Superinstructions, SUITE(RuntimeErrors), ::testing::ValuesIn(kFusedErrors));

// Every program of the tables gives the same stack, messages and result whether
// the machine runs superinstructions or not.
TEST(SUITE(Superinstructions), ChangeNothingVisible) {
  // Runs a program on a new rig and folds result, stack and messages into one string, so a single
  // comparison covers all three and a failure shows them together.
  auto outcome = [](const std::string& program, bool fused) {
    Rig rig;
    rig.strings = {u"ab", u"10", u"", u"0", u"ac"};
    // Set before the program is loaded and run; nothing else differs between the two runs.
    rig.machine.useSuperinstructions(fused);
    // Needed by the programs with an exit function, which register it through slot 261.
    rig.builtins.slots[261] = [](Value* args, uint32_t, Value&, vm::MachineAccess& m) {
      m.setExitFunction(args[0].asInt());
    };
    bool result = rig.run(program);
    std::string text = (result ? "true | " : "false | ") + rig.stack();
    for (const std::string& m : rig.messages.shown) text += " | " + m;
    return text;
  };
  std::vector<std::string> programs = {kFib};
  using Cases = std::span<const Case>;
  // Spans let tables of different lengths go through one loop. These programs need the Halt added;
  // those gathered afterwards are run as they are written.
  for (Cases table : {Cases(kArithmetic), Cases(kStrings), Cases(kLogic), Cases(kMoves), Cases(kFrames),
                      Cases(kFused)})
    for (const Case& c : table) programs.push_back(std::string(c.program) + "; Halt");
  for (const Case& c : kFailedChecks) programs.push_back(c.program);
  for (const std::string& p : kExitAfterFailedCheck) programs.push_back(p);
  for (const ErrorCase& c : kErrors) programs.push_back(c.program);
  for (const ErrorCase& c : kFusedErrors) programs.push_back(c.program);
  for (const std::string& p : programs) EXPECT_EQ(outcome(p, true), outcome(p, false)) << p;
}

// Appending may extend a text in place only while nobody else holds it. Here g2 takes g1's text
// between two appends, so the second one must leave g2 at "sab" while g1 becomes "sabcd".
TEST(SUITE(Superinstructions), AppendToAGlobalKeepsOtherCopiesIntact) {
  for (bool fused : {true, false}) {
    Rig rig;
    rig.strings = {u"ab", u"cd"};
    rig.machine.useSuperinstructions(fused);
    // The program text names the cells as 1 and 2, so the test cannot go on if the block starts
    // elsewhere.
    ASSERT_EQ(rig.machine.allocate(2), 1u);
    // Both cells are made strings first, because Save converts to the kind it finds in the target.
    rig.machine.store(1, Value::ofString(u"s"));
    rig.machine.store(2, Value::ofString(u""));
    // g1 = g1 + "ab"; g2 = g1; g1 = g1 + "cd"; push g1, g2
    EXPECT_TRUE(rig.run(
        "CInt 1; CInt 1; Load; CString 0; Add; Save; Pop;"
        "CInt 2; CInt 1; Load; Save; Pop;"
        "CInt 1; CInt 1; Load; CString 1; Add; Save; Pop;"
        "CInt 1; Load; CInt 2; Load; Halt"));
    EXPECT_EQ(rig.stack(), "string sabcd, string sab") << fused;
  }
}

// Slots 0 and 1 of the frame are the return index and the saved frame pointer, so the text is slot
// 2 and the counter slot 3. Jumps count from the Link at 2: Jmp 3 goes to instruction 5, the
// loop's test, and JmpZ 23 to 25, where the text is loaded for return.
TEST(SUITE(Superinstructions), RepeatedAppendGrowsOneText) {
  // s = s + "ab" a thousand times in a function, then the text is returned.
  Rig rig;
  rig.strings = {u"", u"ab"};
  EXPECT_TRUE(rig.run(
      "DirectCall 2; Halt;"
      "Link 0; CString 0; CInt 0;"
      "WordPFP 3; Load; CInt 1000; LT; JmpZ 23;"
      "WordPFP 2; WordPFP 2; Load; CString 1; Add; Save; Pop;"
      "WordPFP 3; WordPFP 3; Load; CInt 1; Add; Save; Pop;"
      "Jmp 3;"
      "WordPFP 2; Load; SetRet 1; PopN 2; UnLink; Ret 0"));
  // stackAt(0) below needs a value to refer to, so the test stops here if the run left none.
  ASSERT_EQ(rig.machine.stackSize(), 1u);
  const Value& s = rig.machine.stackAt(0);
  // A thousand appends of two characters make 2000; the last four show that the end was written in
  // order.
  EXPECT_EQ(s.textLength(), 2000u);
  EXPECT_EQ(s.text().substr(1996), u"abab");
}

TEST_F(SUITE(Programs), HaltFirstEndsCleanly) {
  EXPECT_TRUE(rig.run("Halt"));
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_FALSE(rig.machine.isRunning());
}

TEST_F(SUITE(Programs), EmptyProgramIsARuntimeError) {
  // Runs without loading a program, so the very first fetch finds no instruction and is reported
  // at 0.
  EXPECT_FALSE(rig.machine.run());
  EXPECT_EQ(rig.messages.shown, std::vector<std::string>{"runtime error at 0 Invalid"});
}

// fib(20) is 6765. Besides the result, it checks that each frame was taken down again: the frame
// pointer is back at 0 and only the entry for the main program is left in the list of links.
TEST_F(SUITE(Programs), RecursiveCallsReturnThroughTheValueList) {
  EXPECT_TRUE(rig.run(kFib));
  EXPECT_EQ(rig.stack(), "int 6765");
  EXPECT_EQ(rig.machine.framePointer(), 0u);
  EXPECT_EQ(rig.machine.linkDepth(), 1u);
  EXPECT_EQ(rig.machine.linkTop(), 0u);
}

// Slots 0 and 1 are the arguments, 2 the return index, 3 the caller's frame pointer and 4 the
// first local. The DirectCall is instruction 2, so the return index is 3, and the main program's
// frame starts at 0. The five values go into the return list before the local is dropped and the
// frame taken down.
TEST_F(SUITE(Programs), FrameHoldsArgumentsReturnIndexSavedFrameAndLocals) {
  EXPECT_TRUE(rig.run(
      "CInt 10; CInt 20; DirectCall 4; Halt;"
      "Link 2; CInt 30;"                                  // 4, 5: one local
      "WordPFP 0; Load; WordPFP 1; Load; WordPFP 4; Load; WordPFP 2; Load; WordPFP 3; Load;"
      "SetRet 5; PopN 1; UnLink; Ret 2"));
  EXPECT_EQ(rig.stack(), "int 10, int 20, int 30, addr 3, frame 0");
}

// Ret does not empty the list of return values. The first f finds it empty and pushes nothing, g
// puts 9 into it, and the second f pushes that same 9 once more.
TEST_F(SUITE(Programs), RetPushesTheLastReturnValuesAgain) {
  // f sets nothing, g returns 9: f(), g(), f() leave 9 twice.
  EXPECT_TRUE(rig.run(
      "DirectCall 5; DirectCall 8; DirectCall 5; Halt; Halt;"
      "Link 0; UnLink; Ret 0;"
      "Link 0; CInt 9; SetRet 1; UnLink; Ret 0"));
  EXPECT_EQ(rig.stack(), "int 9, int 9");
}

TEST_F(SUITE(Programs), SetRetKeepsStackOrder) {
  EXPECT_TRUE(rig.run("DirectCall 2; Halt; Link 0; CInt 1; CInt 2; SetRet 2; UnLink; Ret 0"));
  EXPECT_EQ(rig.stack(), "int 1, int 2");
}

// Calls take absolute indexes, jumps count from the Link of the running function. With the Link at
// 4, Jmp 3 goes to 7, past the CInt 1. At top level the base is 0 and both counts agree.
TEST_F(SUITE(Programs), JumpsAreRelativeToTheEnclosingLink) {
  EXPECT_TRUE(rig.run(
      "DirectCall 4; Halt; CInt 99; Halt;"
      "Link 0; Jmp 3; CInt 1; CInt 2; SetRet 1; UnLink; Ret 0"));
  EXPECT_EQ(rig.stack(), "int 2");
  EXPECT_TRUE(rig.run("Jmp 2; CInt 1; CInt 2; CInt 0; JmpZ 6; CInt 3; CInt 1; JmpNZ 9; CInt 4; Halt"));
  // The second program leaves one 2. The other is still there from the first run: loading and
  // running again on the same machine does not clear the stack.
  EXPECT_EQ(rig.stack(), "int 2, int 2");
}

// The call takes its target, 3, off the stack and puts the return index in the same slot, which is
// slot 0 of the new frame. Execution would go on at 2, so the function reads addr 2.
TEST_F(SUITE(Programs), DirectStackCallReplacesTheTargetByTheReturnIndex) {
  EXPECT_TRUE(rig.run("CInt 3; DirectStackCall; Halt; Link 0; WordPFP 0; Load; SetRet 1; UnLink; Ret 0"));
  EXPECT_EQ(rig.stack(), "addr 2");
}

// args points to the value pushed first. The call removes the three arguments and pushes the
// result.
TEST_F(SUITE(Programs), LibraryCallPassesArgumentsInPushOrder) {
  std::vector<std::string> seen;
  rig.builtins.slots[7] = [&](Value* args, uint32_t count, Value& result, vm::MachineAccess&) {
    for (uint32_t i = 0; i < count; ++i) seen.push_back(show(args[i]));
    result.setInt(int32_t(count));
  };
  // It sets no result, so the 3 left by slot 7 is pushed a second time.
  rig.builtins.slots[8] = [&](Value*, uint32_t count, Value&, vm::MachineAccess&) {
    seen.push_back("count " + std::to_string(count));  // result untouched
  };
  EXPECT_TRUE(rig.run("CInt 1; CString 0; CFloat 2.5; LibraryCall 7/3; CInt 5; LibraryCall 8/0; Halt"));
  EXPECT_EQ(seen, (std::vector<std::string>{"int 1", "string ab", "float 2.5", "count 0"}));
  EXPECT_EQ(rig.stack(), "int 3, int 5, int 3");
}

// The third number of LibraryCall chooses the library record, the first the function and the
// second the argument count. A record without an entry is no error, unlike an index with no record
// at all: it pushes the last result again, hence "net" twice.
TEST_F(SUITE(Programs), NativeLibrariesGetTheirCallsAndMissingEntriesPushTheOldResult) {
  struct Entry : vm::NativeEntry {
    std::string seen;
    void call(uint32_t fn, Value& result, uint32_t count, Value* args) override {
      seen = std::to_string(fn) + ":" + std::to_string(count) + ":" + show(args[0]);
      result.setString(u"net");
    }
  };
  // Shared with the machine, so the test can still read what the entry saw after the run.
  auto entry = std::make_shared<Entry>();
  // Library records stay with the machine from one program to the next.
  rig.machine.load(vm::Program{{}, {}, {}, {{u"first", nullptr}, {u"vcnet", entry}, {u"missing", nullptr}}});
  EXPECT_TRUE(rig.run("CInt 3; LibraryCall 2/1/1; LibraryCall 0/0/2; Halt"));
  EXPECT_EQ(entry->seen, "2:1:int 3");
  EXPECT_EQ(rig.stack(), "string net, string net");
}

// The small request goes first and gets cell 1, which shows that the allocator works. The request
// as large as the whole range below the stack then fails, and its call pushes no result, so only
// the 1 remains.
TEST_F(SUITE(Programs), ExhaustedMemoryInABuiltinEndsTheRun) {
  rig.builtins.slots[1] = [](Value*, uint32_t, Value& result, vm::MachineAccess& m) {
    result.setInt(int32_t(m.allocate(vm::STACK_ADDRESS_BASE)));
  };
  rig.builtins.slots[2] = [](Value*, uint32_t, Value& result, vm::MachineAccess& m) {
    result.setInt(int32_t(m.allocate(2)));
  };
  EXPECT_FALSE(rig.run("LibraryCall 2/0; LibraryCall 1/0; Halt"));
  EXPECT_EQ(rig.stack(), "int 1");
  EXPECT_EQ(rig.messages.shown, (std::vector<std::string>{"Out of Memory !!!", "runtime error at 1 LibraryCall"}));
}

TEST_F(SUITE(Programs), MachineAccessReachesStackSlotsAndCells) {
  rig.builtins.slots[1] = [](Value*, uint32_t, Value& result, vm::MachineAccess& m) {
    // With two values on the stack, base + 1 is the upper one and can be loaded, while base + 2 is
    // past the end and makes load return false.
    Value v;
    bool top = m.load(vm::STACK_ADDRESS_BASE + 1, v);
    bool past = m.load(vm::STACK_ADDRESS_BASE + 2, v);
    uint32_t cell = m.allocate(1);
    m.store(cell, Value::ofString(u"s"));
    m.store(cell, Value::ofChar(66));  // a char stored over a string makes a char
    m.load(cell, result);
    // Folds the checks into one number, since the result is what the test can see on the stack.
    result.setInt(result.type() == vm::vtChar && top && !past ? 1 : 0);
  };
  EXPECT_TRUE(rig.run("CInt 4; CInt 5; LibraryCall 1/0; Halt"));
  EXPECT_EQ(rig.stack(), "int 4, int 5, int 1");
}

// The call in progress is finished first and pushes its untouched result, none; CInt 5 is not
// reached. A requested stop is an orderly end, so run returns true.
TEST_F(SUITE(Programs), StopFromABuiltinEndsBeforeTheNextInstruction) {
  rig.builtins.slots[66] = [](Value*, uint32_t, Value&, vm::MachineAccess& m) { m.requestStop(); };
  EXPECT_TRUE(rig.run("CInt 1; LibraryCall 66/0; CInt 5; Halt"));
  EXPECT_EQ(rig.stack(), "int 1, none");
}

// The run clears an earlier request when it starts; otherwise CInt 1 would not be executed.
TEST_F(SUITE(Programs), StopRequestedBeforeTheRunHasNoEffect) {
  rig.machine.requestStop();
  EXPECT_TRUE(rig.run("CInt 1; Halt"));
  EXPECT_EQ(rig.stack(), "int 1");
}

// The other thread waits until the loop has called slot 3, because a request made before the run
// starts would be cleared and the loop would not end. The Pop in the loop keeps the stack from
// filling up, which would end the run with an error instead.
TEST_F(SUITE(Programs), StopFromAnotherThreadEndsAnEndlessLoop) {
  std::atomic<bool> looping{false};
  rig.builtins.slots[3] = [&](Value*, uint32_t, Value&, vm::MachineAccess&) { looping = true; };
  std::thread stopper([&] {
    while (!looping) std::this_thread::yield();
    rig.machine.requestStop();
  });
  EXPECT_TRUE(rig.run("LibraryCall 3/0; Pop; Jmp 0"));
  // The thread uses looping and rig by reference, so it must be finished before either goes away.
  stopper.join();
  EXPECT_TRUE(rig.messages.shown.empty());
}

// Instruction 4 fails, then the exit function at 6 runs once. Its 77 does not reach the stack,
// which holds just the address 0 that the failed Load left there, and the run still counts as
// failed.
TEST_F(SUITE(Programs), ExitFunctionRunsAfterARuntimeErrorAndItsResultIsDropped) {
  int ran = 0;
  rig.builtins.slots[261] = [](Value* args, uint32_t, Value&, vm::MachineAccess& m) {
    m.setExitFunction(args[0].asInt());
  };
  rig.builtins.slots[9] = [&](Value*, uint32_t, Value& result, vm::MachineAccess&) {
    ++ran;
    result.setInt(77);
  };
  EXPECT_FALSE(rig.run(
      "CInt 6; LibraryCall 261/1; Pop; CInt 0; Load; Halt;"
      "Link 0; LibraryCall 9/0; SetRet 1; UnLink; Ret 0"));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(rig.messages.shown, std::vector<std::string>{"runtime error at 4 Load"});
  EXPECT_EQ(rig.stack(), "int 0");
  EXPECT_FALSE(rig.machine.isRunning());
  // The registration outlasts the run.
  EXPECT_EQ(rig.machine.exitFunction(), 6);
}

TEST_F(SUITE(Programs), ExitFunctionAfterAFailedCheckFindsItsFrameJustAboveTheMainStack) {
  for (const std::string& program : kExitAfterFailedCheck) {
    // A new rig for each program, since values left on the stack by one would shift the frame of
    // the next.
    Rig fresh;
    fresh.strings = {u"ab"};
    fresh.builtins.slots[261] = [](Value* args, uint32_t, Value&, vm::MachineAccess& m) {
      m.setExitFunction(args[0].asInt());
    };
    EXPECT_FALSE(fresh.run(program)) << program;
    // Slot 0 is the main program's, so the exit function's frame starts at slot 1, address
    // 0x60000001 or 1610612737. If the failed check had left its string in place, the frame would
    // begin one higher.
    EXPECT_EQ(fresh.stack(), "int 1610612737") << program;
  }
}

// A runtime error in the exit function fails the run, as one in the main code does.
TEST_F(SUITE(Programs), ExitFunctionOutsideTheProgramIsAReportedRuntimeError) {
  // The main program halts properly; the 50 is not examined until the exit function is called, and
  // that failure alone turns the result to false.
  rig.builtins.slots[261] = [](Value*, uint32_t, Value&, vm::MachineAccess& m) { m.setExitFunction(50); };
  EXPECT_FALSE(rig.run("LibraryCall 261/0; Halt"));
  EXPECT_EQ(rig.messages.shown, std::vector<std::string>{"runtime error at 50 Invalid"});
}

}  // namespace
