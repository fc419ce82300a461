/*
 * Checks how command-line words and environment variables become host settings. Each test hands
 * parseCommandLine a word list, without the program name, and a lookup built from a map, then
 * reads either the settings or the error text, which is empty on success. Several tests also turn
 * the settings back into words with commandLineFor and parse those under a different environment,
 * which shows what a newly started instance would receive. The tests share no state, so their
 * order does not matter.
 */
#include "host/Settings.h"

#include <gtest/gtest.h>

#include <map>

using host::parseCommandLine;

namespace {

// The returned lookup holds its own copy of the map, so it outlives the argument. A name missing
// from the map gives nullopt, which stays distinct from a variable set to an empty string.
host::EnvLookup envOf(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    // Both branches need a common type, and nullopt and a plain std::string have none, hence the
    // explicit optional.
    return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
}

TEST(Settings, MemoryBudgetInMiB) {
  EXPECT_EQ(parseCommandLine({}, envOf({})).settings.memoryMiB, 512);
  EXPECT_EQ(parseCommandLine({}, envOf({{"VELMARC_MEMORY", "64"}})).settings.memoryMiB, 64);
  // The option beats the environment, which beats the default: 32 over 64 over 512.
  auto r = parseCommandLine({"--memory=32", "a.app"}, envOf({{"VELMARC_MEMORY", "64"}}));
  EXPECT_EQ(r.settings.memoryMiB, 32);
  // The environment is empty here, so 32 can only come from the words commandLineFor wrote; had it
  // dropped the value, the default 512 would return.
  EXPECT_EQ(parseCommandLine(host::commandLineFor(r.settings, "a.app"), envOf({})).settings.memoryMiB, 32);
  for (const char* bad : {"--memory=0", "--memory=", "--memory=1G"})
    EXPECT_NE(parseCommandLine({bad}, envOf({})).error, "") << bad;
  EXPECT_NE(parseCommandLine({}, envOf({{"VELMARC_MEMORY", "lots"}})).error, "");
}

}  // namespace

TEST(Settings, InfraredLink) {
  EXPECT_EQ(parseCommandLine({}, envOf({})).settings.irda, "loopback");
  EXPECT_EQ(parseCommandLine({}, envOf({{"VELMARC_IRDA", "none"}})).settings.irda, "none");
  auto r = parseCommandLine({"--irda=a:5000,b:5001", "a.app"}, envOf({{"VELMARC_IRDA", "none"}}));
  EXPECT_EQ(r.settings.irda, "a:5000,b:5001");
  EXPECT_EQ(parseCommandLine(host::commandLineFor(r.settings, "a.app"), envOf({})).settings.irda, "a:5000,b:5001");
  // A port must fit its range: 5000 and 5001 pass above, 0 and 70000 do not. After loopback even
  // 65530 is refused. A trailing comma, a missing host and a missing port are errors too.
  for (const char* bad : {"--irda=", "--irda=loopback:0", "--irda=loopback:65530", "--irda=host", "--irda=:5",
                          "--irda=a:1,", "--irda=a:70000"})
    EXPECT_NE(parseCommandLine({bad}, envOf({})).error, "") << bad;
  EXPECT_NE(parseCommandLine({}, envOf({{"VELMARC_IRDA", "loopback:x"}})).error, "");
}

TEST(Settings, DefaultsFollowTheEnvironment) {
  auto r = parseCommandLine({}, envOf({{"HOME", "/home/u"}}));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.settings.root, "/home/u/.local/share/velmarc/device");
  EXPECT_TRUE(r.settings.headless);  // no display
  EXPECT_EQ(r.settings.screenWidth, 240);
  EXPECT_EQ(r.settings.screenHeight, 320);
  EXPECT_EQ(r.settings.screenBpp, 16);
  EXPECT_EQ(r.settings.zoom, 2);
  EXPECT_EQ(r.settings.appletPath, "");

  // XDG_DATA_HOME stands in for the HOME/.local/share part of the root. The serial list splits at
  // the comma, and each port name keeps its colon, so COM3:=/dev/b gives port COM3: and target
  // /dev/b.
  r = parseCommandLine({}, envOf({{"XDG_DATA_HOME", "/x"}, {"DISPLAY", ":1"}, {"VELMARC_SCREEN", "480x640"},
                                  {"VELMARC_ZOOM", "3"}, {"VELMARC_SERIAL", "COM1:=/dev/a,COM3:=/dev/b"}}));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.settings.root, "/x/velmarc/device");
  EXPECT_FALSE(r.settings.headless);
  EXPECT_EQ(r.settings.screenWidth, 480);
  EXPECT_EQ(r.settings.zoom, 3);
  // This has to stop the test on a wrong size, since indexing a shorter vector below would be
  // undefined.
  ASSERT_EQ(r.settings.serial.size(), 2u);
  EXPECT_EQ(r.settings.serial[1].port, "COM3:");
  EXPECT_EQ(r.settings.serial[1].target, "/dev/b");

  // VELMARC_HEADLESS wins even though a display is present, and VELMARC_ROOT is used whole, with
  // no velmarc/device added.
  r = parseCommandLine({}, envOf({{"DISPLAY", ":1"}, {"VELMARC_HEADLESS", "1"}, {"VELMARC_ROOT", "/r"}}));
  EXPECT_TRUE(r.settings.headless);
  EXPECT_EQ(r.settings.root, "/r");
}

TEST(Settings, OptionsOverrideAndTheRestIsThePathJoinedWithSpaces) {
  // The environment disagrees on purpose: /env must lose to /dev1, and the display must not cancel
  // --headless.
  auto r = parseCommandLine({"--root=/dev1", "--screen=320x240x24", "--zoom=1", "--script=-", "--headless",
                             "--serial=COM2:=/dev/pts/4", "/my", "apps/Hello", "World.app"},
                            envOf({{"VELMARC_ROOT", "/env"}, {"DISPLAY", ":0"}}));
  ASSERT_EQ(r.error, "");
  const auto& s = r.settings;
  EXPECT_EQ(s.root, "/dev1");
  EXPECT_EQ(s.screenWidth, 320);
  EXPECT_EQ(s.screenHeight, 240);
  EXPECT_EQ(s.screenBpp, 24);
  EXPECT_EQ(s.zoom, 1);
  EXPECT_EQ(s.script, "-");
  EXPECT_TRUE(s.headless);
  ASSERT_EQ(s.serial.size(), 1u);
  EXPECT_EQ(s.serial[0].port, "COM2:");
  EXPECT_EQ(s.appletPath, "/my apps/Hello World.app");
}

TEST(Settings, AValueMayBeTheNextWordAndDashHIsHelp) {
  // Each option consumes the word after it, even a lone dash, so only a.app remains for the path.
  auto r = parseCommandLine({"--root", "/dev1", "--screen", "320x240", "--zoom", "16", "--memory", "64", "--script", "-",
                             "--serial", "COM2:=/dev/pts/4", "a.app"},
                            envOf({}));
  ASSERT_EQ(r.error, "");
  const auto& s = r.settings;
  EXPECT_EQ(s.root, "/dev1");
  EXPECT_EQ(s.screenWidth, 320);
  EXPECT_EQ(s.zoom, 16);
  EXPECT_EQ(s.memoryMiB, 64);
  EXPECT_EQ(s.script, "-");
  ASSERT_EQ(s.serial.size(), 1u);
  EXPECT_EQ(s.appletPath, "a.app");
  // With no word left to take as the value, the message is compared exactly, so rewording it means
  // changing these two lines.
  EXPECT_EQ(parseCommandLine({"--script"}, envOf({})).error, "--script needs a file (or - for standard input)");
  EXPECT_EQ(parseCommandLine({"--root"}, envOf({})).error, "--root needs a folder");
  r = parseCommandLine({"-h"}, envOf({}));
  EXPECT_EQ(r.error, "");
  EXPECT_TRUE(r.settings.help);
  EXPECT_EQ(r.settings.appletPath, "");
}

TEST(Settings, MessagesNameTheRootAsItWasGiven) {
  EXPECT_EQ(parseCommandLine({}, envOf({{"VELMARC_ROOT", "/r"}})).settings.rootLabel, "VELMARC_ROOT=");
  // Both sources are set; the label must follow the one that supplied the root, here the option.
  EXPECT_EQ(parseCommandLine({"--root", "/o"}, envOf({{"VELMARC_ROOT", "/r"}})).settings.rootLabel, "--root=");
  EXPECT_EQ(parseCommandLine({}, envOf({{"HOME", "/h"}})).settings.rootLabel, "device root ");
}

TEST(Settings, AnOptionAfterThePathIsAnErrorUnlessDashesMarkThePath) {
  auto r = parseCommandLine({"a.app", "--headless"}, envOf({}));
  EXPECT_EQ(r.error, "option --headless after the applet path a.app: options go first (or put -- before a path with such words)");
  // Before the double dash --headless is still an option; after it --odd is just part of the path.
  r = parseCommandLine({"--headless", "--", "my", "--odd", "name.app"}, envOf({}));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.settings.appletPath, "my --odd name.app");
}

TEST(Settings, BadValuesAreErrors) {
  // The first entry spells out its type because the loop deduces the list's element type from it;
  // bare nested braces give nothing to deduce from. Zoom 0 and 17 fail while 1 and 16 pass in
  // other tests, which pins both ends of the range.
  for (std::vector<std::string> args : {std::vector<std::string>{"--screen=240"}, {"--screen=0x320"},
                                        {"--screen=240x320x7"}, {"--zoom=0"}, {"--zoom=17"}, {"--zoom=x"}, {"--serial=COM1"}, {"--serial=COM1:=ttyS0"},
                                        {"--serial=COMX:=pty"}, {"--serial=COM1:=tcp:h"},
                                        {"--root="}, {"--script="}, {"--frobnicate"}}) {
    auto r = parseCommandLine(args, envOf({}));
    EXPECT_NE(r.error, "") << args[0];
  }
  EXPECT_NE(parseCommandLine({}, envOf({{"VELMARC_SCREEN", "big"}})).error, "");
}

TEST(Settings, HelpVersionAndTheCommandLineOfAnotherInstance) {
  auto r = parseCommandLine({"--help", "--version"}, envOf({}));
  EXPECT_TRUE(r.settings.help);
  EXPECT_TRUE(r.settings.version);
  EXPECT_NE(host::helpText().find("--root=DIR"), std::string::npos);

  host::Settings s;
  s.root = "/d";
  s.headless = true;
  s.serial.push_back({"COM1:", "/dev/x"});
  auto line = host::commandLineFor(s, "\\A B.app");
  // The display is set so that headless survives only if commandLineFor wrote it out. The space
  // and the backslash in the path must also come back unchanged.
  auto back = parseCommandLine(line, envOf({{"DISPLAY", ":0"}}));
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.settings.root, "/d");
  EXPECT_TRUE(back.settings.headless);
  EXPECT_EQ(back.settings.serial.size(), 1u);
  EXPECT_EQ(back.settings.appletPath, "\\A B.app");
}

TEST(Settings, HostOpenAndRunDue) {
  EXPECT_FALSE(parseCommandLine({}, envOf({})).settings.hostOpen);
  // The value counts, not mere presence: 0 leaves it off.
  EXPECT_FALSE(parseCommandLine({}, envOf({{"VELMARC_HOST_OPEN", "0"}})).settings.hostOpen);
  EXPECT_TRUE(parseCommandLine({}, envOf({{"VELMARC_HOST_OPEN", "1"}})).settings.hostOpen);
  auto r = parseCommandLine({"--host-open", "--run-due"}, envOf({}));
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.settings.hostOpen);
  EXPECT_TRUE(r.settings.runDue);
  // A started runtime may open documents on the host as this one may; it runs its applet.
  auto back = parseCommandLine(host::commandLineFor(r.settings, "\\a.app"), envOf({}));
  EXPECT_TRUE(back.settings.hostOpen);
  EXPECT_FALSE(back.settings.runDue);
  EXPECT_FALSE(parseCommandLine(host::commandLineFor(host::Settings{}, "\\a.app"), envOf({})).settings.hostOpen);
  // A plain switch given a value is an error rather than being read as on.
  EXPECT_NE(parseCommandLine({"--host-open=yes"}, envOf({})).error, "");
}
