// The system builtins' results and failures, on a device with its settings,
// schedule and shell, and a sound player that writes what it would play.
#include <stdio.h>

#include "builtins/Runtime.h"
#include "builtins/data/system/SystemBuiltinState.h"
#include "builtins/data/system/SystemBuiltins.h"
#include "platform/clock/DeviceClock.h"
#include "platform/shell/RunSchedule.h"
#include "platform/shell/ShellExecute.h"
#include "platform/shell/Shortcut.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/sys/NewDevice.h"
#include "platform/sys/SystemInfo.h"
#include "tests/builtins/CallsByName.h"
#include "tests/builtins/data/files/FileHarness.h"
#include "tests/platform/shell/ShellServicesFixture.h"

namespace {

using files_test::I;
using files_test::S;
using namespace platform;
namespace stdfs = std::filesystem;

// A device on which the system builtins run with real services. The base class brings the files,
// the settings and the starter that records what would be started; the fixture owns the services
// built on them, and the runtime and its state hold plain pointers to these.
class SystemBuiltinsTest : public shell_test::ShellDevice,
                           public testing_builtins::CallsByName<SystemBuiltinsTest, true> {
 public:
  void SetUp() override {
    ShellDevice::SetUp();
    // The sound player writes a line here for what it would play. The file has no lasting name and
    // goes away when TearDown closes it.
    log = std::tmpfile();
    schedule = shell::RunSchedule::open(files->systemFolder());
    ASSERT_TRUE(schedule);
    sound = std::make_unique<sound::SoundPlayer>(sound::SoundOptions{files.get(), true, log, {}});
    shellExec =
        std::make_unique<shell::ShellExecutor>(shell::ShellServices{files.get(), settings.get(), &starter, false});
    system = std::make_unique<sys::SystemInfo>(settings.get());
    clock = std::make_unique<clock::DeviceClock>(files->systemFolder());
    runtime.files = files.get();
    runtime.clock = clock.get();
    // The runtime keeps one such state per type and gives a reference to it, so the assignment
    // below fills the state that the builtins find. The pointers must stand in the order of its
    // members.
    auto& state = runtime.state<builtins::data::SystemBuiltinState>();
    state = {sound.get(), shellExec.get(), schedule.get(), system.get()};
    builtins::data::addSystemBuiltins(table);
  }
  void TearDown() override {
    std::fclose(log);
    ShellDevice::TearDown();
  }
  // Gives everything played since SetUp, not just what is new. Reading to the end also matters for
  // later sounds: C lets a stream go from reading to writing without a seek only after end of
  // file.
  std::string sounds() {
    std::fflush(log);
    std::rewind(log);
    std::string out;
    // An int, since a char could not tell the byte 0xFF from EOF.
    for (int c; (c = std::fgetc(log)) != EOF;) out += char(c);
    return out;
  }

  FILE* log = nullptr;
  std::unique_ptr<shell::RunSchedule> schedule;
  std::unique_ptr<sound::SoundPlayer> sound;
  std::unique_ptr<shell::ShellExecutor> shellExec;
  std::unique_ptr<sys::SystemInfo> system;
  std::unique_ptr<clock::DeviceClock> clock;
  builtins::BuiltinTable table;
  files_test::NoMemory machine;
  builtins::Runtime runtime;
  vm::Value result;
};

TEST_F(SystemBuiltinsTest, BeepPlaysTheSoundOfItsKindAndSetsNoResult) {
  result = vm::Value::ofInt(77);
  // Kinds 1 to 3 have sounds of their own; 0, 7 and -1 all fall back to the default sound.
  for (int kind : {1, 2, 3, 0, 7, -1}) call("beep", {I(kind)});
  EXPECT_EQ(result.asInt(), 77);
  EXPECT_EQ(sounds(),
            "sound information\nsound exclamation\nsound stop\nsound default\nsound default\nsound default\n");
}

TEST_F(SystemBuiltinsTest, PlaysoundHandsItsFlagsOn) {
  put("My Documents/x.wav", "RIFF");                                        // no sound
  EXPECT_EQ(callInt("playsound", {S(u"\\My Documents\\x.wav"), I(2)}), 0);  // SND_NODEFAULT: silent
  EXPECT_EQ(callInt("playsound", {S(u"\\My Documents\\x.wav"), I(0)}), 0);
  // Only the second call left a line: without the flag, a file that cannot be played is replaced
  // by the default sound. The result is 0 either way.
  EXPECT_EQ(sounds(), "sound default\n");
}

TEST_F(SystemBuiltinsTest, ShellexecStartsThroughTheShellAndFailsWithZero) {
  put("My Documents/a.app");
  put("My Documents/readme.txt");
  put("My Documents/tool", "#!/bin/sh\n", true);
  EXPECT_NE(callInt("shellexec", {S(u"open"), S(u"\\My Documents\\a.app"), S(u"")}), 0);
  EXPECT_NE(callInt("shellexec", {S(u"open"), S(u"\\My Documents\\readme.txt"), S(u"")}), 0);
  EXPECT_EQ(callInt("shellexec", {S(u"open"), S(u"\\My Documents\\missing.txt"), S(u"")}), 0);
  // The file exists, but it is a host script and not an applet or document, so the shell refuses
  // it.
  EXPECT_EQ(callInt("shellexec", {S(u"open"), S(u"\\My Documents\\tool"), S(u"")}), 0);
  // The two failed calls never reached the starter. A text document starts the help viewer with a
  // "file:" command line.
  EXPECT_EQ(starter.started,
            (std::vector<std::string>{"applet \\My Documents\\a.app", "help file:\\My Documents\\readme.txt"}));
}

TEST_F(SystemBuiltinsTest, RuntattimeKeepsTheYearAndRefusesImpossibleDates) {
  clock::SYSTEMTIME now;
  clock->GetLocalTime(&now);
  EXPECT_NE(callInt("runattime", {S(u"\\a.app"), I(12), I(31), I(23), I(59)}), 0);
  EXPECT_EQ(callInt("runattime", {S(u"\\b.app"), I(13), I(1), I(0), I(0)}), 0);
  // 30 February exists in no year, so this does not depend on when the test runs.
  EXPECT_EQ(callInt("runattime", {S(u"\\b.app"), I(2), I(30), I(0), I(0)}), 0);
  EXPECT_EQ(callInt("runattime", {S(u"\\b.app"), I(1), I(1), I(25), I(0)}), 0);
  // Cut to 16 bits: 65537 is month 1.
  EXPECT_NE(callInt("runattime", {S(u"\\c.app"), I(65537), I(1), I(0), I(0)}), 0);
  // The date is fine here; it is the empty program name that is refused.
  EXPECT_EQ(callInt("runattime", {S(u""), I(1), I(1), I(0), I(0)}), 0);
  // 1 January of this year has passed (or is now): due at once; 31 December of
  // this year is not due before its day.
  clock::SYSTEMTIME justBeforeNewYear = now;
  // The year and the seconds stay those of now. 23:58 is the minute before the 23:59 set for
  // a.app, so whatever the seconds are, that run is not yet due.
  justBeforeNewYear.wMonth = 12;
  justBeforeNewYear.wDay = 31;
  justBeforeNewYear.wHour = 23;
  justBeforeNewYear.wMinute = 58;
  // takeDue also removes what it returns, so pending() must come after it. The refused b.app is in
  // neither list, which shows that a failed call leaves no entry.
  EXPECT_EQ(schedule->takeDue(justBeforeNewYear), std::vector<std::u16string>{u"\\c.app"});
  EXPECT_EQ(schedule->pending(), std::vector<std::u16string>{u"\\a.app"});
}

TEST_F(SystemBuiltinsTest, ShortcutsAndRecentDocuments) {
  put("My Documents/a.txt");
  result = vm::Value::ofInt(5);
  call("addrecentdoc", {S(u"\\My Documents\\a.txt")});
  EXPECT_EQ(result.asInt(), 5);
  EXPECT_TRUE(stdfs::exists(root / "Windows" / "Recent" / "a.txt.lnk"));
  // The shortcut comes first and its target second. Below, a missing folder is not created for it
  // and an empty target is refused.
  EXPECT_NE(callInt("mkshortcut", {S(u"\\My Documents\\A.lnk"), S(u"\\My Documents\\a.txt")}), 0);
  EXPECT_EQ(shell::readShortcut(*files, u"\\My Documents\\A.lnk")->program, u"\\My Documents\\a.txt");
  EXPECT_EQ(callInt("mkshortcut", {S(u"\\Nowhere\\A.lnk"), S(u"\\My Documents\\a.txt")}), 0);
  EXPECT_EQ(callInt("mkshortcut", {S(u"\\My Documents\\B.lnk"), S(u"")}), 0);
}

TEST_F(SystemBuiltinsTest, ShowhelpStartsTheViewerWithAFileCommandLine) {
  EXPECT_NE(callInt("showhelp", {S(u"\\Windows\\intro.htm")}), 0);
  // The viewer gets "file:" and the path: 5 + 514 = 519 characters, or 520 with a terminator. One
  // more character and nothing is started.
  EXPECT_NE(callInt("showhelp", {S(std::u16string(514, u'a'))}), 0);
  EXPECT_EQ(callInt("showhelp", {S(std::u16string(515, u'a'))}), 0);
  starter.succeed = false;
  EXPECT_EQ(callInt("showhelp", {S(u"\\Windows\\intro.htm")}), 0);
  // Two successful starts and the one that the starter was told to fail, which it records too. The
  // path of 515 characters never got that far.
  ASSERT_EQ(starter.started.size(), 3u);
  EXPECT_EQ(starter.started[0], "help file:\\Windows\\intro.htm");
}

TEST_F(SystemBuiltinsTest, SysparamsReadAndSetTheTimeoutsAndThePlatformType) {
  EXPECT_EQ(callInt("getsysparam", {I(252)}), int(sys::kDefaultBatteryTimeout));
  EXPECT_EQ(callInt("getsysparam", {I(254)}), int(sys::kDefaultExternalTimeout));
  EXPECT_EQ(callString("getsysparam", {I(257)}), u"Palm PC");
  // Setting and reading use different numbers: 251 sets what 252 reads, and 253 sets what 254
  // reads. A timeout of 0 is accepted and kept.
  EXPECT_NE(callInt("setsysparam", {I(251), I(60)}), 0);
  EXPECT_NE(callInt("setsysparam", {I(253), I(0)}), 0);
  EXPECT_EQ(callInt("getsysparam", {I(252)}), 60);
  EXPECT_EQ(callInt("getsysparam", {I(254)}), 0);
  // Other numbers: getsysparam leaves the result, setsysparam gives 0 and changes nothing.
  result = vm::Value::ofString(u"before");
  call("getsysparam", {I(100)});
  EXPECT_EQ(result.text(), u"before");
  for (int n : {252, 254, 257, 100, 250}) EXPECT_EQ(callInt("setsysparam", {I(n), I(60)}), 0) << n;
  // Still the 0 from above; a 60 would mean that one of the refused numbers had been written.
  EXPECT_EQ(callInt("getsysparam", {I(254)}), 0);
  EXPECT_EQ(callInt("proctype"), 2577);
}

TEST_F(SystemBuiltinsTest, PlatformComparesTheTypeTextIgnoringCase) {
  struct Case {
    const char16_t* text;
    int kind;
  } cases[] = {{u"HPC", 1},  {u"hpc", 1}, {u"palm pc", 2},  {u"Palm PC", 2},  {u"JUPITER", 3},
               {u"Palm", 4}, {u"", 4},    {u"Palm PC ", 4}, {u"Palm Top", 4}};
  for (const Case& c : cases) {
    // The text is read from the settings at each call, so a change shows without building the
    // services again. The whole text must match: "Palm" and "Palm PC " with its trailing space
    // both give 4.
    settings->writeText(sys::kPlatformKey, sys::kPlatformTypeName, c.text);
    EXPECT_EQ(callInt("platform"), c.kind) << platform::text::utf16ToUtf8(c.text);
  }
  // Longer than the 31 characters the builtin reads: no text.
  settings->writeText(sys::kPlatformKey, sys::kPlatformTypeName, std::u16string(32, u'x'));
  EXPECT_EQ(callString("getsysparam", {I(257)}), u"");
  EXPECT_EQ(callInt("platform"), 4);
}

TEST_F(SystemBuiltinsTest, WithoutServicesEveryBuiltinFailsQuietly) {
  runtime.state<builtins::data::SystemBuiltinState>() = {};
  runtime.files = nullptr;
  call("beep", {I(1)});
  EXPECT_EQ(callInt("playsound", {S(u"\\x.wav"), I(0)}), 0);
  EXPECT_EQ(callInt("shellexec", {S(u"open"), S(u"\\x.app"), S(u"")}), 0);
  EXPECT_EQ(callInt("runattime", {S(u"\\x.app"), I(1), I(1), I(0), I(0)}), 0);
  call("addrecentdoc", {S(u"\\x.txt")});
  EXPECT_EQ(callInt("mkshortcut", {S(u"\\x.lnk"), S(u"\\x.app")}), 0);
  EXPECT_EQ(callInt("showhelp", {S(u"\\x.htm")}), 0);
  EXPECT_EQ(callInt("getsysparam", {I(252)}), 0);
  EXPECT_EQ(callString("getsysparam", {I(257)}), u"");
  EXPECT_EQ(callInt("setsysparam", {I(251), I(1)}), 0);
  EXPECT_EQ(callInt("platform"), 4);
  // The device, its log and its starter still exist here, so an empty log and no starts show that
  // no builtin got round the emptied state.
  EXPECT_EQ(sounds(), "");
  EXPECT_TRUE(starter.started.empty());
}

}  // namespace
