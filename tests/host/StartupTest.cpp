/*
 * Builds small applet files in the test's temporary folder and checks what host::chooseStartup
 * concludes from each. The version word decides runtime kind and launcher mode; the flags word
 * decides menu bar and full screen. Missing, cut and non-file paths go through the same call.
 */
#include "host/Startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

using host::AppletKind;

namespace {

// Stores the words little-endian in exactly `bytes` bytes, zero-padded. A word that does not fit
// whole is dropped: {3000} in 3 bytes gives three zeros.
std::string writeFile(const std::string& name, std::vector<uint32_t> words, size_t bytes) {
  std::string path = testing::TempDir() + "/" + name;
  std::vector<unsigned char> data(bytes, 0);
  for (size_t i = 0; i < words.size() && i * 4 + 4 <= bytes; ++i)
    for (int b = 0; b < 4; ++b) data[i * 4 + b] = (words[i] >> (8 * b)) & 0xFF;
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is used.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
  return path;
}

std::vector<uint32_t> header(uint32_t version, uint32_t flags) {
  std::vector<uint32_t> w(24, 0);
  w[0] = version;
  w[16] = flags;  // offset 64
  return w;
}

}  // namespace

TEST(Startup, VersionsChooseTheMode) {
  struct Case {
    uint32_t version;
    AppletKind kind;
    bool launcher;
  } cases[] = {{1976, AppletKind::v2, true}, {1982, AppletKind::v2, true}, {1999, AppletKind::v2, true},
               {2000, AppletKind::v2, true}, {3000, AppletKind::v3, false}, {2999, AppletKind::unknown, true},
               {0, AppletKind::unknown, true}};
  // 2999 stays unknown right beside 3000, so a near version must not count as v3.
  for (const Case& c : cases) {
    auto choice = host::chooseStartup(writeFile("v.app", header(c.version, 0), 96));
    EXPECT_EQ(choice.kind, c.kind) << c.version;
    EXPECT_EQ(choice.launcherMode, c.launcher) << c.version;
  }
  EXPECT_EQ(host::chooseStartup("").kind, AppletKind::unknown);
  EXPECT_EQ(host::chooseStartup(testing::TempDir() + "/does-not-exist.app").kind, AppletKind::unknown);
  EXPECT_EQ(host::chooseStartup(writeFile("short.app", {3000}, 3)).kind, AppletKind::unknown);
  EXPECT_EQ(host::chooseStartup(testing::TempDir()).kind, AppletKind::unknown);  // a folder
}

TEST(Startup, DisplayFlags) {
  struct Case {
    uint32_t flags;
    bool menuBar, fullScreen;
  } cases[] = {{0, true, false}, {1, false, false}, {2, true, true}, {3, false, true}, {4, true, false}};
  // Bit 0 hides the menu bar and bit 1 asks for full screen, independently: 3 does both, 4
  // neither.
  for (const Case& c : cases) {
    auto choice = host::chooseStartup(writeFile("f.app", header(3000, c.flags), 96));
    EXPECT_EQ(choice.menuBarWanted, c.menuBar) << c.flags;
    EXPECT_EQ(choice.fullScreen, c.fullScreen) << c.flags;
  }
  // A file that ends before the flags has none.
  auto choice = host::chooseStartup(writeFile("cut.app", header(3000, 3), 66));
  // 66 bytes keep the version whole but end inside the flags word at 64 to 67.
  EXPECT_EQ(choice.kind, AppletKind::v3);
  EXPECT_TRUE(choice.menuBarWanted);
  EXPECT_FALSE(choice.fullScreen);
}
