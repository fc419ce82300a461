// vcshell as a child process, where one fixture with its expectation lines does not
// say it all (several runs or processes, files, windows, a table of start-ups):
// headless runs on fixture applets, driven by scripts, checked on standard output,
// standard error and the exit code. Single runs are fixtures (tests/fixtures).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/HostFile.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

using test_support::slurp;

class Vcshell : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::TempDir() + "/vcshell-" + std::to_string(getpid()) + "-" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "/root");
    root_ = dir_ + "/root";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `command` (a vcshell with its own redirections) under a virtual X server and
  // gives its exit status. xvfb-run's own status and messages are left out: under
  // load its clean-up can fail after the program has ended.
  int inXvfb(const std::string& command, const std::string& screen = "1024x768x24") {
    std::ofstream(dir_ + "/xvfb.sh") << command << " </dev/null\necho $? >'" << dir_ << "/status'\n";
    fs::remove(dir_ + "/status");
    std::string run = "timeout 60 xvfb-run -a -s '-screen 0 " + screen + "' sh '" + dir_ + "/xvfb.sh' >/dev/null 2>&1";
    std::system(run.c_str());
    std::string status = slurp(dir_ + "/status");
    return status.empty() ? -1 : std::stoi(status);
  }
  static std::string fixture(const std::string& name) { return std::string(FIXTURE_DIR) + "/" + name + ".app"; }

  // The shell command line of a headless vcshell on this test's device root.
  std::string command(const std::string& applet, const std::string& script) {
    std::string cmd = std::string(VCSHELL_PATH) + " --headless --root='" + root_ + "'";
    if (!script.empty()) {
      std::ofstream(dir_ + "/script") << script;
      cmd += " --script='" + dir_ + "/script'";
    }
    if (!applet.empty()) cmd += " '" + applet + "'";
    return cmd;
  }

  Outcome run(const std::string& applet, const std::string& script = "") {
    std::string cmd = "timeout 60 " + command(applet, script) + " >'" + dir_ + "/out' 2>'" + dir_ + "/err' </dev/null";
    int status = std::system(cmd.c_str());
    Outcome r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir_ + "/out");
    r.err = slurp(dir_ + "/err");
    return r;
  }

  // As run, with the output read through a pipe to its end: once every process
  // that writes to it, the runtimes that this one started too, has ended.
  Outcome runWithStartedOnes(const std::string& applet, const std::string& script) {
    std::string cmd = "{ timeout 60 " + command(applet, script) + " 2>'" + dir_ + "/err' </dev/null; echo $? >'" +
                      dir_ + "/status'; } | cat >'" + dir_ + "/out'";
    std::system(cmd.c_str());
    Outcome r;
    r.exitCode = std::stoi("0" + slurp(dir_ + "/status"));
    r.out = slurp(dir_ + "/out");
    r.err = slurp(dir_ + "/err");
    return r;
  }

  std::string dir_, root_;
};

}  // namespace

TEST_F(Vcshell, HelpAndVersion) {
  std::string cmd = std::string(VCSHELL_PATH) + " --help >'" + dir_ + "/out'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_NE(slurp(dir_ + "/out").find("--script=FILE"), std::string::npos);
  EXPECT_NE(slurp(dir_ + "/out").find("Exit status:\n  0 "), std::string::npos);
  // What a script writer needs to reach a wait and to aim a tap.
  EXPECT_NE(slurp(dir_ + "/out").find("'type ab'\nfeeds one waitkey and queues the rest"), std::string::npos);
  EXPECT_NE(slurp(dir_ + "/out").find("below the 26-pixel task bar"), std::string::npos);
  cmd = std::string(VCSHELL_PATH) + " -h >'" + dir_ + "/out2'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(slurp(dir_ + "/out2"), slurp(dir_ + "/out"));
  cmd = std::string(VCSHELL_PATH) + " --bogus 2>'" + dir_ + "/err'";
  EXPECT_NE(std::system(cmd.c_str()), 0);
  EXPECT_NE(slurp(dir_ + "/err").find("unknown option --bogus"), std::string::npos);
}

namespace {

// One run of vcshell and what it must end with. In `args`, ROOT stands for the
// test's device root and DIR for its folder.
struct StatusCase {
  const char* what;
  std::vector<std::string> args;
  std::string script;       // written to DIR/script (for --script=DIR/script) or piped in
  int status;
  std::string err;          // the whole of standard error
  bool dropsPrivileges = false;  // needs file permissions that bind the caller
};

std::string shellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

}  // namespace

TEST_F(Vcshell, ExitStatusAndTheOneLineThatSaysWhyARunCouldNotStart) {
  // The permission cases need a caller that file modes bind: root without the
  // capabilities that override them.
  const bool asRoot = geteuid() == 0;
  const bool canDrop = !asRoot || std::system("command -v setpriv >/dev/null 2>&1") == 0;
  const std::string noEntry = std::strerror(ENOENT), denied = std::strerror(EACCES);
  fs::create_directories(dir_ + "/folder");
  std::ofstream(dir_ + "/empty.app").close();
  std::ofstream(dir_ + "/text.app") << "not an applet";
  std::ofstream(dir_ + "/file") << "a file";
  std::string whole = slurp(fixture("console"));
  std::ofstream(dir_ + "/cut.app", std::ios::binary) << whole.substr(0, 120);
  fs::create_directories(dir_ + "/readonly");
  fs::permissions(dir_ + "/readonly", fs::perms::owner_read | fs::perms::owner_exec);
  fs::create_directories(dir_ + "/unreadable");
  fs::permissions(dir_ + "/unreadable", fs::perms::owner_write | fs::perms::owner_exec);
  const std::string console = fixture("console"), error = fixture("error");

  const StatusCase cases[] = {
      {"ends normally", {console}, "", 0, ""},
      // Once the applet waits: a close before its run has begun would be lost.
      {"the script closes it", {fixture("waitpen")}, "idle\nclose\nclose\n", 0, ""},
      {"a runtime error ends it", {error}, "", 1,
       "msgbox \"VelmarC Runtime\": There is no builtin in slot 176\nmsgbox -> OK\n"
       "msgbox \"VelmarC Runtime\": runtime error at 3 LibraryCall\nmsgbox -> OK\n"},
      {"missing file", {"DIR/missing.app"}, "", 2, "vcshell: DIR/missing.app: cannot open: " + noEntry + "\n"},
      {"folder", {"DIR/folder"}, "", 2, "vcshell: DIR/folder: a folder, not an applet\n"},
      {"empty file", {"DIR/empty.app"}, "", 2, "vcshell: DIR/empty.app: an empty file, not an applet\n"},
      {"file of another kind", {"DIR/text.app"}, "", 2,
       "vcshell: DIR/text.app: not an applet (no known format version)\n"},
      {"a script can use the launcher instead", {"DIR/text.app"}, "menu File>Exit\n", 0, ""},
      {"file the loader refuses", {"DIR/cut.app"}, "", 2,
       "vcshell: DIR/cut.app: an applet file that cannot be loaded (damaged or cut short)\n"},
      {"the loader refuses it with a script too", {"DIR/cut.app"}, "idle\n", 2,
       "vcshell: DIR/cut.app: an applet file that cannot be loaded (damaged or cut short)\n"},
      {"root is a file", {"--root=DIR/file", console}, "", 2, "vcshell: --root=DIR/file: not a folder\n"},
      {"root cannot be made", {"--root=DIR/file/device", console}, "", 2,
       "vcshell: --root=DIR/file/device: cannot create the folder: " + std::string(std::strerror(ENOTDIR)) + "\n"},
      {"root is read-only", {"--root=DIR/readonly", console}, "", 2,
       "vcshell: --root=DIR/readonly: cannot write: " + denied + "\n", true},
      {"root is unreadable", {"--root=DIR/unreadable", console}, "", 2,
       "vcshell: --root=DIR/unreadable: cannot read: " + denied + "\n", true},
      {"missing script", {"--script=DIR/nothing", console}, "", 2,
       "vcshell: --script=DIR/nothing: cannot read: " + noEntry + "\n"},
      {"option after the path", {console, "--zoom=3"}, "", 2,
       "vcshell: option --zoom=3 after the applet path " + console +
           ": options go first (or put -- before a path with such words)\n"},
      {"unknown option", {"--bogus", console}, "", 2, "vcshell: unknown option --bogus (see --help)\n"},
      {"a value as the next word", {"--root", "DIR/file", console}, "", 2, "vcshell: --root=DIR/file: not a folder\n"},
      {"a script as the next word", {"--script", "DIR/nothing", console}, "", 2,
       "vcshell: --script=DIR/nothing: cannot read: " + noEntry + "\n"},
      {"script line that is no command", {console}, "idle\njump 1 2\nfly\n", 2,
       "vcshell: script:2: unknown command 'jump'\n"},
      {"the same from standard input", {"--script=-", console}, "idle\njump 1 2\n", 2,
       "vcshell: script:2: unknown command 'jump'\n"},
  };
  for (const StatusCase& c : cases) {
    if (c.dropsPrivileges && !canDrop) continue;
    std::string cmd = "timeout 60 ";
    if (c.dropsPrivileges && asRoot) cmd += "setpriv --bounding-set=-dac_override,-dac_read_search ";
    cmd += std::string(VCSHELL_PATH) + " --headless";
    bool rootGiven = false, fromInput = false;
    for (const std::string& a : c.args) {
      rootGiven = rootGiven || a.rfind("--root=", 0) == 0;
      fromInput = fromInput || a == "--script=-";
    }
    if (!rootGiven) cmd += " --root=" + shellQuoted(root_);
    if (!c.script.empty() && !fromInput) {
      std::ofstream(dir_ + "/script") << c.script;
      cmd += " --script=" + shellQuoted(dir_ + "/script");
    }
    for (const std::string& a : c.args) cmd += " " + shellQuoted(replaced(a, "DIR", dir_));
    if (fromInput) std::ofstream(dir_ + "/input") << c.script;
    cmd += " >" + shellQuoted(dir_ + "/out") + " 2>" + shellQuoted(dir_ + "/err") + " <" +
           shellQuoted(fromInput ? dir_ + "/input" : "/dev/null");
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.what;
    EXPECT_EQ(slurp(dir_ + "/err"), replaced(c.err, "DIR", dir_)) << c.what;
  }
  fs::permissions(dir_ + "/unreadable", fs::perms::owner_all);

  // A root from the environment is named by its variable.
  std::string cmd = "VELMARC_ROOT=" + shellQuoted(dir_ + "/file") + " timeout 60 " + std::string(VCSHELL_PATH) +
                    " --headless " + shellQuoted(console) + " >/dev/null 2>" + shellQuoted(dir_ + "/err") + " </dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(slurp(dir_ + "/err"), "vcshell: VELMARC_ROOT=" + dir_ + "/file: not a folder\n");
}

TEST_F(Vcshell, TheMemoryBudgetStopsAnAppletThatDoublesAText) {
  setenv("VELMARC_MEMORY", "4", 1);
  Outcome r = run(fixture("doubling"));
  unsetenv("VELMARC_MEMORY");
  EXPECT_EQ(r.out, "1048576\n");  // 2 MiB of UTF-16
  EXPECT_NE(r.err.find("msgbox \"VelmarC Runtime\": Out of Memory !!!\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("msgbox \"VelmarC Runtime\": runtime error at 8 Add\n"), std::string::npos) << r.err;
}

TEST_F(Vcshell, PenEventsCarryClientPositions) {
  // The client area starts below the 26-pixel task bar.
  Outcome r = run(fixture("pen"), "idle\ndown 10 40\nmove 12 42\nmove 13 43\nup 14 44\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "4 10 14\n2 12 16\n2 13 17\n5 14 18\n");
  r = run(fixture("pen"), "idle\ntap 100 126\n");
  EXPECT_EQ(r.out, "4 100 100\n5 100 100\n");
}

TEST_F(Vcshell, WaitKeyTakesTheCharacterWhichIsNotQueued) {
  // The repaint that idle asks for does not end a wait for a key: idle does not
  // run into its limit ("still busy after 10 s").
  Outcome r = run(fixture("waitkey"), "idle\ntype a\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "a\n9\n10\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(Vcshell, EachWaitKeyTakesOneCharacter) {
  Outcome r = run(fixture("twokeys"), "idle\ntype a\nidle\ntype b\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "a\nb\n");
  EXPECT_EQ(r.err, "");
}

// Headless, once the script has ended, an applet blocked in a wait that nothing
// else can end is closed: exit status 3 and one line. A timer that still runs
// keeps a wait for events alive until the applet stops it.
TEST_F(Vcshell, AnAppletWaitingInVainAfterTheScriptEndsWithStatus3) {
  const struct {
    const char* fixture;
    const char* script;
    const char* out;
  } cases[] = {
      {"waitkey", "", ""},
      {"waitpen", "", ""},
      {"twokeys", "idle\ntype a\n", "a\n"},
      {"events", "", "ended with 4\n"},
      {"ticks", "", "tick\ntick\ntick\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    Outcome r = run(fixture(c.fixture), c.script);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "vcshell: the applet waits for input and the script has ended\n");
  }
}

TEST_F(Vcshell, OneCloseOfTheScriptEndsAnAppletBlockedInAWaitWithStatus0) {
  // The applet does not see the close; the end of the run closes it once more, as a
  // user would tap Exit again.
  for (const char* fixtureName : {"waitkey", "waitpen"}) {
    for (const char* script : {"idle\nclose\n", "idle\nmenu File>Exit\n"}) {
      SCOPED_TRACE(std::string(fixtureName) + ": " + script);
      Outcome r = run(fixture(fixtureName), script);
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST_F(Vcshell, AHiddenMenuBarTakesNoCommandsFromTheScript) {
  Outcome r = run(fixture("hiddenbar"), "idle\nmenu File>About\ntype x\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "vcshell: script:2: no menu item File>About\n");
}

TEST_F(Vcshell, ScriptCommandsThatFailAreSaidAsTheProgramsOwnLinesAndTheRunGoesOn) {
  Outcome r = run(fixture("console"), "screenshot " + dir_ + "/none/x.png\nmenu Nope>Item\nidle\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "one two\nx\ny \u00fc\u20ac\n");
  EXPECT_EQ(r.err, "vcshell: script:1: cannot write " + dir_ + "/none/x.png\nvcshell: script:2: no menu item Nope>Item\n");
}

TEST_F(Vcshell, NineRecordsFillTheQueueAndTheTenthIsDropped) {
  // Ten pen records, then a character without a key of its own: it comes alone, so
  // no key-up can follow it into the queue once waitkey has returned.
  Outcome r = run(fixture("full"), "idle\ntap 1 30\ntap 2 30\ntap 3 30\ntap 4 30\ntap 5 30\ntype #\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "9\n");
}

TEST_F(Vcshell, CloseWhileWaitingForAnEventGivesCode4AndQuits) {
  // The run stops right after nextevent has returned: the close record's code, or
  // that of a repaint queued just before it.
  Outcome r = run(fixture("events"), "idle\ntap 1 30\nidle\nclose\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(r.out == "4\n5\nended with 4\n" || r.out == "4\n5\nended with 7\n") << r.out;
}

TEST_F(Vcshell, TwoClosesQuitAnAppletBlockedInWaitPen) {
  Outcome r = run(fixture("waitpen"), "idle\nclose\nclose\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
}

TEST_F(Vcshell, AppletPathIsTheDevicePath) {
  fs::create_directories(root_ + "/My Apps");
  fs::copy_file(fixture("named"), root_ + "/My Apps/Named.app");
  Outcome r = run(root_ + "/My Apps/Named.app");
  EXPECT_EQ(r.out, "\\My Apps\\Named.app\n");
  // Outside the root: through the storage card mount of its folder.
  fs::copy_file(fixture("named"), dir_ + "/outside.app");
  r = run(dir_ + "/outside.app");
  EXPECT_EQ(r.out, "\\Storage Card\\outside.app\n");
}

TEST_F(Vcshell, UnknownFilesOpenTheLauncher) {
  std::ofstream(dir_ + "/text.app") << "not an applet";
  Outcome r = run(dir_ + "/text.app", "menu File>Exit\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(Vcshell, OlderAppletsNeedTheV2Runtime) {
  std::ofstream f(dir_ + "/old.app", std::ios::binary);
  const unsigned char header[8] = {0xCF, 0x07, 0, 0, 0, 0, 0, 0};  // 1999
  f.write(reinterpret_cast<const char*>(header), sizeof header);
  f.close();
  // A vcshell without a vcshellv2 beside it.
  fs::create_directories(dir_ + "/alone");
  fs::copy_file(VCSHELL_PATH, dir_ + "/alone/vcshell");
  Outcome r;
  {
    std::string cmd = "timeout 60 '" + dir_ + "/alone/vcshell' --headless --root='" + root_ + "' '" + dir_ +
                      "/old.app' 2>'" + dir_ + "/err' </dev/null";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    r.exitCode = WEXITSTATUS(status);
    r.err = slurp(dir_ + "/err");
  }
  EXPECT_EQ(r.exitCode, 2);
  const std::string box = "msgbox \"Cannot find VelmarCv2.exe runtime\": Go get the VelmarC runtime installer from ";
  EXPECT_EQ(r.err.rfind(box, 0), 0u) << r.err;
  const std::string v2 = fs::canonical(dir_ + "/alone").string() + "/vcshellv2";
  EXPECT_NE(r.err.find("\nmsgbox -> OK\nvcshell: " + dir_ + "/old.app: the older runtime vcshellv2 was not found (looked for " +
                       v2 + ")\n"),
            std::string::npos)
      << r.err;
  // Beside a vcshellv2, the applet goes to it, and its status is the run's.
  fs::create_directories(dir_ + "/bin");
  fs::copy_file(VCSHELL_PATH, dir_ + "/bin/vcshell");
  std::ofstream(dir_ + "/bin/vcshellv2") << "#!/bin/sh\necho \"v2 ran\" >&2\nexit 5\n";
  fs::permissions(dir_ + "/bin/vcshellv2", fs::perms::owner_all);
  std::string cmd = "timeout 60 '" + dir_ + "/bin/vcshell' --headless --root='" + root_ + "' '" + dir_ +
                    "/old.app' 2>'" + dir_ + "/err' </dev/null";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 5);
  EXPECT_EQ(slurp(dir_ + "/err"), "v2 ran\n");
}

namespace {

// Waits (bounded) until a file holds all the texts.
bool waitForTexts(const std::string& path, const std::vector<std::string>& texts) {
  for (int i = 0; i < 400; ++i) {
    std::string s = slurp(path);
    bool all = true;
    for (const auto& t : texts) all = all && s.find(t) != std::string::npos;
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

TEST_F(Vcshell, LauncherListsEveryAppletAndStartsATappedOneInANewProcess) {
  fs::create_directories(root_ + "/Games/deep");
  fs::create_directories(root_ + "/x.app");
  fs::copy_file(fixture("named"), root_ + "/Games/deep/A.APP");
  fs::copy_file(fixture("named"), root_ + "/b.app");
  fs::copy_file(fixture("named"), root_ + "/notes.app.bak");
  std::ofstream(root_ + "/x.app/readme.txt") << "a folder, not an applet";
  // Rows of the list begin below the task bar: one tap on a row starts its applet.
  // Below the rows there is nothing to start.
  Outcome r = runWithStartedOnes("", "tap 10 34\ntap 10 50\ntap 10 200\n");
  EXPECT_EQ(r.exitCode, 0);
  // The started applets write their device paths to the same output (their line
  // breaks, written separately, may interleave), and nothing else ran.
  EXPECT_NE(r.out.find("\\Games\\deep\\A.APP"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\\b.app"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.size(), std::string("\\Games\\deep\\A.APP\n\\b.app\n").size()) << r.out;
}

TEST_F(Vcshell, LauncherErasesAnAppletAfterYes) {
  fs::create_directories(root_ + "/Games");
  fs::copy_file(fixture("named"), root_ + "/Games/A.APP");
  fs::copy_file(fixture("named"), root_ + "/b.app");
  Outcome r = run("", "menu File>Remove\nmenu A\nanswer No\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "msgbox \"Delete File\": \\Games\\A.APP\nmsgbox -> No\n");
  EXPECT_TRUE(fs::exists(root_ + "/Games/A.APP"));
  r = run("", "menu File>Remove\nmenu b\nanswer Yes\n");
  EXPECT_EQ(r.err, "msgbox \"Delete File\": \\b.app\nmsgbox -> Yes\n");
  EXPECT_FALSE(fs::exists(root_ + "/b.app"));
  EXPECT_TRUE(fs::exists(root_ + "/Games/A.APP"));
}

TEST_F(Vcshell, ASecondLauncherBringsTheFirstToTheFrontAndEnds) {
  std::ofstream(dir_ + "/script") << "wait 60000\n";
  std::string first = command("", "") + " --script='" + dir_ + "/script' >'" + dir_ + "/out1' 2>'" + dir_ +
                      "/err1' </dev/null & echo $! >'" + dir_ + "/pid'";
  ASSERT_EQ(std::system(first.c_str()), 0);
  std::string instances = root_ + "/.velmarc-system/instances";
  bool listed = false;
  for (int i = 0; i < 400 && !listed; ++i) {
    std::error_code ec;
    listed = fs::exists(instances, ec) && !fs::is_empty(instances, ec);
    if (!listed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(listed);
  // Headless, the second one says what it did; with a script, which it cannot run,
  // it ends with status 2.
  const std::string said = "vcshell: a launcher already runs on this device; it was asked to come forward\n";
  Outcome second = run("");
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.err, said);
  EXPECT_TRUE(waitForTexts(dir_ + "/err1", {"foreground\n"}));
  second = run("", "menu File>Exit\n");
  EXPECT_EQ(second.exitCode, 2);
  EXPECT_EQ(second.err, said);
  EXPECT_TRUE(waitForTexts(dir_ + "/err1", {"foreground\nforeground\n"}));
  pid_t pid = std::stoi(slurp(dir_ + "/pid"));
  kill(pid, SIGTERM);
}

TEST_F(Vcshell, ClaimTitleRaisesTheRunningAppletWithThatTitleAndEnds) {
  // The script keeps the first one running while it waits for a pen-up.
  std::string first = command(fixture("title"), "wait 60000\n") + " >'" + dir_ + "/out1' 2>'" + dir_ +
                      "/err1' </dev/null & echo $! >'" + dir_ + "/pid'";
  ASSERT_EQ(std::system(first.c_str()), 0);
  ASSERT_TRUE(waitForTexts(dir_ + "/out1", {"claimed\n"}));
  EXPECT_EQ(slurp(dir_ + "/err1"), "debugout: claiming\n");
  Outcome second = run(fixture("title"));
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out, "");  // ended inside claimtitle
  EXPECT_TRUE(waitForTexts(dir_ + "/err1", {"foreground\n"}));
  kill(std::stoi(slurp(dir_ + "/pid")), SIGTERM);
}

// Console text is gathered before it is written; what the applet wrote is out before
// the lines that follow it on standard error, and before the applet waits for input.
TEST_F(Vcshell, ConsoleTextIsOutBeforeWhatFollowsItAndBeforeAWait) {
  std::string cmd = "timeout 60 " + command(fixture("conorder"), "") + " >'" + dir_ + "/both' 2>&1 </dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(slurp(dir_ + "/both"),
            "before\nmsgbox \"ALERT\": box\nmsgbox -> OK\nafter\ndebugout: trace\nend\n");

  // The script holds the run open while the applet waits for a key.
  std::string waiting = command(fixture("prompt"), "wait 60000\n") + " >'" + dir_ + "/out' 2>/dev/null </dev/null & echo $! >'" +
                        dir_ + "/pid'";
  ASSERT_EQ(std::system(waiting.c_str()), 0);
  EXPECT_TRUE(waitForTexts(dir_ + "/out", {"name?\n"}));
  kill(std::stoi(slurp(dir_ + "/pid")), SIGTERM);
}

TEST_F(Vcshell, OpensItsWindowUnderXvfbTakesAScreenshotAndCloses) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the system's GL renderer behind the window is not built for the thread sanitizer";
#endif
  std::ofstream(dir_ + "/script") << "idle\nscreenshot " << dir_ << "/shot.png\nclose\n";
  EXPECT_EQ(inXvfb(std::string(VCSHELL_PATH) + " --root='" + root_ + "' --script='" + dir_ + "/script' '" +
                   fixture("console") + "' >'" + dir_ + "/out' 2>'" + dir_ + "/err'"),
            0);
  EXPECT_EQ(slurp(dir_ + "/err"), "");  // no fall-back to headless
  EXPECT_EQ(slurp(dir_ + "/out"), "one two\nx\ny \u00fc\u20ac\n");
  // A PNG of the device screen: 240 by 320.
  std::string png = slurp(dir_ + "/shot.png");
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
           uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 240u);
  EXPECT_EQ(be32(20), 320u);
}

TEST_F(Vcshell, InAWindowANonAppletOpensTheLauncherAndARefusedFileAnEmptyWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the system's GL renderer behind the window is not built for the thread sanitizer";
#endif
  std::ofstream(dir_ + "/cut.app", std::ios::binary) << slurp(fixture("console")).substr(0, 120);
  struct Case {
    std::string applet, script;
    int status;
    std::string err;
  } cases[] = {
      // The launcher's menu has Remove; an applet's window would have no such item.
      {dir_ + "/missing.app", "menu File>Remove\nmenu File>Exit\n", 0, ""},
      {dir_ + "/cut.app", "close\n", 2,
       "vcshell: " + dir_ + "/cut.app: an applet file that cannot be loaded (damaged or cut short)\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir_ + "/script") << c.script;
    EXPECT_EQ(inXvfb(std::string(VCSHELL_PATH) + " --root='" + root_ + "' --script='" + dir_ + "/script' '" + c.applet +
                     "' >/dev/null 2>'" + dir_ + "/err'"),
              c.status)
        << c.applet;
    EXPECT_EQ(slurp(dir_ + "/err"), c.err) << c.applet;
  }
}

TEST_F(Vcshell, AZoomTooLargeForTheDisplayIsMadeToFitAndSaid) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the system's GL renderer behind the window is not built for the thread sanitizer";
#endif
  std::ofstream(dir_ + "/script") << "close\n";
  // Every zoom the options take reaches the window as asked.
  for (int zoom : {4, 16}) {
    EXPECT_EQ(inXvfb(std::string(VCSHELL_PATH) + " --zoom=" + std::to_string(zoom) + " --root='" + root_ + "' --script='" +
                         dir_ + "/script' '" + fixture("console") + "' >/dev/null 2>'" + dir_ + "/err'",
                     "640x480x24"),
              0);
    EXPECT_EQ(slurp(dir_ + "/err"), "vcshell: zoom " + std::to_string(zoom) +
                                        " does not fit the display's usable area of 640x480: zoom 1\n");
  }
}

TEST_F(Vcshell, SettimeIsSeenByLaterRunsOnTheSameDeviceRootOnly) {
  Outcome r = run(fixture("settime"));
  EXPECT_EQ(r.out, "1\n2031\n");
  EXPECT_EQ(run(fixture("year")).out, "2031\n");
  root_ = dir_ + "/other";
  fs::create_directories(root_);
  EXPECT_NE(run(fixture("year")).out, "2031\n");
}
