// The system builtins in a real headless vcshell: programs and documents that it
// starts (their output is seen), scheduled runs, the help viewer, and settings
// that last from one run to the next.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/clock/DeviceClock.h"
#include "platform/fs/FileSystem.h"
#include "platform/shell/RunSchedule.h"
#include "platform/sound/Wav.h"
#include "tests/HostFile.h"

namespace {

namespace stdfs = std::filesystem;

using test_support::slurp;

// Each test runs the vcshell program as a process of its own on a fresh device folder. What the
// test learns comes from exit statuses, from the files "out" and "err", and from what is left
// under the root.
class VcshellSystem : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time apart.
    dir = stdfs::path(testing::TempDir()) / ("vcshell-system-" + std::to_string(getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
    // Output is appended, so leftovers of an earlier run under the same name would spoil the
    // counts.
    stdfs::remove_all(dir);
    root = dir / "root";
    stdfs::create_directories(root / "My Documents");
    stdfs::create_directories(root / "Windows");
    install("hello");
  }
  void TearDown() override { stdfs::remove_all(dir); }

  // May be called again for the same applet, as a second runApplet does; without
  // overwrite_existing the copy would throw.
  void install(const std::string& fixture) {
    stdfs::copy_file(stdfs::path(FIXTURE_DIR) / (fixture + ".app"), root / "My Documents" / (fixture + ".app"),
                     stdfs::copy_options::overwrite_existing);
  }

  // Runs vcshell with the words after it; its exit status. Standard output goes to
  // `out`, where the processes it starts write too.
  int vcshell(const std::string& words) {
    // Appending lets the output of several runs add up, which tests that compare two runs rely on.
    // The time limit ends a run that hangs, and the quotes are needed for the space in "My
    // Documents".
    std::string cmd = "timeout 60 " + std::string(VCSHELL_PATH) + " --headless --root='" + root.string() + "' " +
                      words + " >>'" + (dir / "out").string() + "' 2>>'" + (dir / "err").string() + "' </dev/null";
    return WEXITSTATUS(std::system(cmd.c_str()));
  }
  int runApplet(const std::string& fixture) {
    install(fixture);
    return vcshell("'" + (root / "My Documents" / (fixture + ".app")).string() + "'");
  }
  // Waits until the output holds `text` (the started processes run on their own).
  bool outputHas(const std::string& text) {
    // 600 rounds of 50 ms: up to about 30 seconds, but it returns as soon as the text is there.
    for (int i = 0; i < 600; ++i) {
      if (slurp(dir / "out").find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  size_t count(const std::string& text) {
    const std::string out = slurp(dir / "out");
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  }
  // The applet's own result lines among those of the processes it started.
  std::vector<std::string> results() {
    std::vector<std::string> out;
    std::istringstream lines(slurp(dir / "out"));
    for (std::string line; std::getline(lines, line);)
      if (line == "0" || line == "1") out.push_back(line);
    return out;
  }
  // Opens the schedule again from the root, so it shows what the finished processes left on disk.
  std::vector<std::u16string> pending() {
    auto files = platform::fs::FileSystem::open(root.string());
    return platform::shell::RunSchedule::open(files->systemFolder())->pending();
  }

  // `root` is the device's file system. The output files lie beside it in `dir`, where the device
  // does not see them.
  stdfs::path dir, root;
};

constexpr char kHello[] = "hello from a started applet\n";

TEST_F(VcshellSystem, ShellexecStartsAppletsAndDocumentsButNoHostProgram) {
  std::ofstream(root / "My Documents" / "readme.txt") << "Read me first.\n";
  // Only the script could create this file, so its absence later shows that the script did not
  // run.
  const stdfs::path marker = dir / "host-program-ran";
  std::ofstream(root / "My Documents" / "tool.sh") << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
  // With the execute permission set, nothing but vcshell's own refusal can keep the script from
  // running.
  stdfs::permissions(root / "My Documents" / "tool.sh", stdfs::perms::owner_all);
  EXPECT_EQ(runApplet("launch"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas(kHello)) << slurp(dir / "out");
  EXPECT_TRUE(outputHas("help \\My Documents\\readme.txt\nRead me first.\n")) << slurp(dir / "out");
  EXPECT_EQ(results(), (std::vector<std::string>{"1", "1", "0", "0"}));
  EXPECT_FALSE(stdfs::exists(marker));
}

TEST_F(VcshellSystem, AShortcutMadeByAnAppletStartsItsTarget) {
  EXPECT_EQ(runApplet("shortcut"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas(kHello)) << slurp(dir / "out");
  // The number is the length of the quoted target: 13 characters for \My Documents, 10 for
  // \hello.app and 2 quotes make 25.
  EXPECT_EQ(slurp(root / "My Documents" / "Hello.lnk"), "25#\"\\My Documents\\hello.app\"");
}

TEST_F(VcshellSystem, ARunDueWhenARuntimeStartsRunsOnce) {
  EXPECT_EQ(runApplet("schedule"), 0) << slurp(dir / "err");
  EXPECT_EQ(results(), std::vector<std::string>{"1"});
  // The applet's own process may have started it already; --run-due starts it if not.
  EXPECT_EQ(vcshell("--run-due"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas(kHello)) << slurp(dir / "out");
  EXPECT_TRUE(pending().empty());
  // The entry was used up by the first run, so this one has nothing to start and the greeting
  // stays at one.
  EXPECT_EQ(vcshell("--run-due"), 0);
  EXPECT_EQ(count(kHello), 1u);
}

TEST_F(VcshellSystem, RunDueStartsWhatIsDueAndLeavesWhatIsNot) {
  {
    // The inner block closes this file system and schedule before vcshell opens the same root.
    auto files = platform::fs::FileSystem::open(root.string());
    auto schedule = platform::shell::RunSchedule::open(files->systemFolder());
    // The third field is the day of the week and the fourth the day, so these are 1 January 2001
    // and 1 January 30000.
    platform::clock::SYSTEMTIME past{2001, 1, 0, 1, 0, 0, 0, 0}, future{30000, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(schedule->CeRunAppAtTime(u"\\My Documents\\hello.app", &past));
    ASSERT_TRUE(schedule->CeRunAppAtTime(u"\\My Documents\\later.app", &future));
  }
  EXPECT_EQ(vcshell("--run-due"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas(kHello));
  EXPECT_EQ(pending(), std::vector<std::u16string>{u"\\My Documents\\later.app"});
}

TEST_F(VcshellSystem, ARuntimeStartsWhatIsDueWhenItStarts) {
  {
    auto files = platform::fs::FileSystem::open(root.string());
    platform::clock::SYSTEMTIME past{2001, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(
        platform::shell::RunSchedule::open(files->systemFolder())->CeRunAppAtTime(u"\\My Documents\\hello.app", &past));
  }
  // There is no --run-due here: an ordinary applet run picks up the due entry as well.
  EXPECT_EQ(runApplet("idle"), 0) << slurp(dir / "err");
  EXPECT_TRUE(outputHas(kHello)) << slurp(dir / "out");
  EXPECT_TRUE(pending().empty());
}

TEST_F(VcshellSystem, RunDueRefusesAnAppletAndAnUnusableRoot) {
  EXPECT_EQ(vcshell("--run-due x.app"), 2);
  EXPECT_NE(slurp(dir / "err").find("vcshell: --run-due: takes no applet"), std::string::npos);
  std::ofstream(dir / "file") << "";
  // Built by hand, because vcshell() always passes the fixture's own root. A regular file cannot
  // serve as the device's folder.
  std::string cmd = std::string(VCSHELL_PATH) + " --root='" + (dir / "file").string() + "' --run-due 2>/dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 2);
}

TEST_F(VcshellSystem, IdleTimeoutsLastFromOneRunToTheNext) {
  EXPECT_EQ(runApplet("idle"), 0);
  EXPECT_EQ(runApplet("idle"), 0);
  // The second run prints one more than the first, so what the first run set was kept under the
  // root.
  EXPECT_EQ(slurp(dir / "out"), "180\n181\n");
}

TEST_F(VcshellSystem, ThePlatformTypeIsTheRegistrysAndAnAppletMayChangeIt) {
  EXPECT_EQ(runApplet("platformtype"), 0);
  EXPECT_EQ(runApplet("platformtype"), 0);
  // Three lines from each run. They differ only in the first, 2 and then 1: the second run finds
  // what the first one changed.
  EXPECT_EQ(slurp(dir / "out"), "2\n0\n1\n1\n0\n1\n");
}

TEST_F(VcshellSystem, ShowhelpStartsTheHelpViewer) {
  std::ofstream(root / "Windows" / "intro.htm")
      << "<title>Intro</title><h1>Welcome</h1><p>See <a href=\"more.htm\">more</a>.</p>";
  EXPECT_EQ(runApplet("help"), 0) << slurp(dir / "err");
  // The relative link is resolved against the page's own folder, so more.htm becomes
  // \Windows\more.htm.
  EXPECT_TRUE(outputHas("help \\Windows\\intro.htm\ntitle: Intro\n# Welcome\nSee [more](\\Windows\\more.htm).\n"))
      << slurp(dir / "out");
}

// One sound of a recording: where it starts and its pitch by zero crossings.
struct Heard {
  double startSeconds;
  double hz;
};

// Runs of samples above a threshold; a pause over 30 ms ends a sound.
std::vector<Heard> soundsIn(const std::string& raw, int rate) {
  // Two bytes make a sample, and an odd last byte is dropped.
  std::vector<int16_t> s(raw.size() / 2);
  std::memcpy(s.data(), raw.data(), s.size() * 2);
  std::vector<Heard> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::abs(s[i]) <= 500) ++i;
    if (i == s.size()) break;
    const size_t start = i;
    size_t last = i, crossings = 0;
    // Goes on until 30 ms have passed since the last loud sample; at 22050 Hz that is 661 samples.
    // Without this allowance each zero crossing of the wave would end the sound.
    for (; i < s.size() && i - last < size_t(rate) * 30 / 1000; ++i) {
      if (std::abs(s[i]) > 500) last = i;
      if (i > start && (s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    // Counts up to the last loud sample only, so the pause behind it does not lower the pitch.
    const double seconds = double(last - start + 1) / rate;
    // A wave crosses zero twice a period: 352 crossings in 0.4 seconds give 352 / 2 / 0.4 = 440
    // Hz.
    out.push_back({double(start) / rate, crossings / 2.0 / seconds});
  }
  return out;
}

TEST_F(VcshellSystem, AWindowRunPlaysTheSystemSoundsAndAFileOnTheSoundDevice) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the system's GL renderer behind the window is not built for the thread sanitizer";
#endif
  // A 440 Hz tone at 44100 Hz: the sound device converts it to its own rate.
  std::vector<int16_t> samples(44100 * 4 / 10);
  // 17640 samples, which is 0.4 seconds. The amplitude of 8000 is far above the 500 that soundsIn
  // takes for silence.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / 44100));
  std::vector<uint8_t> wav = platform::sound::makeWav(samples, 44100);
  std::ofstream(root / "My Documents" / "a440.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
  install("sounds");
  // SDL's disk driver writes what the device plays to a file, as 16-bit samples
  // at the rate the runtime asks for.
  const stdfs::path recording = dir / "played.raw";
  // A script, so that the redirections and the exit status belong to vcshell and not to xvfb-run.
  // There is no --headless, since this run needs its window and sound device.
  std::ofstream(dir / "run.sh") << "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" << recording.string() << "' "
                                << VCSHELL_PATH << " --root='" << root.string() << "' '"
                                << (root / "My Documents" / "sounds.app").string() << "' >'" << (dir / "out").string()
                                << "' 2>/dev/null </dev/null\necho $? >'" << (dir / "status").string() << "'\n";
  std::system(("timeout 60 xvfb-run -a sh '" + (dir / "run.sh").string() + "' >/dev/null 2>&1").c_str());
  EXPECT_EQ(slurp(dir / "status"), "0\n");
  EXPECT_EQ(slurp(dir / "out"), "1\n");
  // Default, information (two notes), exclamation (twice), stop (two notes), the file.
  const double expected[] = {880, 845, 1175, 1175, 308, 440};
  std::vector<Heard> heard = soundsIn(slurp(recording), 22050);
  // Must stop the test on a mismatch, because the loop indexes `expected` by the number of sounds
  // heard.
  ASSERT_EQ(heard.size(), std::size(expected)) << slurp(recording).size();
  for (size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i].hz, expected[i], expected[i] * 0.05) << i;
}

}  // namespace
