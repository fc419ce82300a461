/*
 * Builds a real folder tree on the host, opens its device folder as a platform FileSystem and
 * checks which device paths scanApplets returns, and in what order. Tests write below root_, while
 * base_, one level above, also serves as the storage card. The item text is checked separately, as
 * string work on a path that needs no files.
 */
#include "host/AppletScan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/fs/FileSystem.h"

namespace fs = std::filesystem;

namespace {

class AppletScan : public testing::Test {
 protected:
  // The process id keeps test processes running side by side apart. Since base_ has just been
  // removed, open must succeed on a root that does not exist yet.
  void SetUp() override {
    base_ = testing::TempDir() + "/scan-" + std::to_string(getpid());
    fs::remove_all(base_);
    root_ = base_ + "/device";
    files_ = platform::fs::FileSystem::open(root_);
    ASSERT_TRUE(files_);
  }
  void TearDown() override {
    // The file system is closed before the folders under it are deleted.
    files_.reset();
    fs::remove_all(base_);
  }
  void put(const std::string& relative) {
    // An ofstream creates no folders, so the parents have to exist first.
    fs::create_directories(fs::path(root_ + "/" + relative).parent_path());
    std::ofstream(root_ + "/" + relative) << "x";
  }

  std::string base_, root_;
  std::unique_ptr<platform::fs::FileSystem> files_;
};

}  // namespace

TEST_F(AppletScan, FindsAppletsOfAnyCaseInNestedFoldersOnly) {
  // A folder named like an applet is not listed itself, but inner.App inside it is.
  fs::create_directories(root_ + "/x.app");
  for (auto name : {"Games/deep/A.APP", "b.app", "notes.app.bak", "x.app/inner.App", "app", "c.appx"}) put(name);
  put(std::string(platform::fs::kSystemFolderName) + "/hidden.app");
  // This file is on the card once base_ is mounted, and like the one in the system folder it must
  // be missing from the result.
  std::ofstream(base_ + "/card.app") << "on the card";
  ASSERT_TRUE(files_->mountStorageCard(base_));

  EXPECT_EQ(host::scanApplets(*files_),
            (std::vector<std::u16string>{u"\\b.app", u"\\Games\\deep\\A.APP", u"\\x.app\\inner.App"}));
  EXPECT_EQ(host::hostPathOf(root_, u"\\Games\\deep\\A.APP"), root_ + "/Games/deep/A.APP");
}

// Folder by folder, in name order without regard to case, whatever order the host
// lists its entries in; the same at every scan.
TEST_F(AppletScan, ListsInNameOrderWithoutRegardToCase) {
  for (auto name : {"zeta.app", "Mid/b.app", "alpha.APP", "Mid/A.app", "Beta.app", "delta.app", "Omega.app",
                    "c.app", "epsilon.app", "Gamma.app", "eta.App", "iota.app", "Kappa.app", "theta.app"}) {
    put(name);
  }
  // Plain byte order would put Beta before alpha. The folder Mid takes its place among the files
  // by its own name, between Kappa and Omega.
  const std::vector<std::u16string> expected{
      u"\\alpha.APP", u"\\Beta.app",   u"\\c.app",     u"\\delta.app", u"\\epsilon.app",
      u"\\eta.App",   u"\\Gamma.app",  u"\\iota.app",  u"\\Kappa.app", u"\\Mid\\A.app",
      u"\\Mid\\b.app", u"\\Omega.app", u"\\theta.app", u"\\zeta.app"};
  EXPECT_EQ(host::scanApplets(*files_), expected);
  EXPECT_EQ(host::scanApplets(*files_), expected);
}

TEST(AppletScanText, ItemTextIsTheNameWithoutFolderAndExtension) {
  EXPECT_EQ(host::appletItemText(u"\\Games\\deep\\A.APP"), u"A");
  // Only the last extension goes, and the dot in the folder name dir.d below does not count as
  // one.
  EXPECT_EQ(host::appletItemText(u"\\my.game.app"), u"my.game");
  EXPECT_EQ(host::appletItemText(u"\\dir.d\\noext"), u"noext");
}

TEST_F(AppletScan, ListsShortcutsToAppletsAsTheAppletsAre) {
  put("Games/a.app");
  fs::create_directories(root_ + "/Windows/Start Menu");
  std::ofstream(root_ + "/Windows/Start Menu/Game.lnk") << "14#\\Games\\a.app";
  std::ofstream(root_ + "/Windows/Start Menu/Notes.lnk") << "15#\\Notes\\a.txt";
  // The name in the text ends in .app, but without the number and # in front it is no shortcut.
  // Notes.lnk is left out because its target is not an applet.
  std::ofstream(root_ + "/Windows/Start Menu/Broken.lnk") << "not a shortcut.app";
  EXPECT_EQ(host::scanApplets(*files_),
            (std::vector<std::u16string>{u"\\Games\\a.app", u"\\Windows\\Start Menu\\Game.lnk"}));
  EXPECT_EQ(host::appletItemText(u"\\Windows\\Start Menu\\Game.lnk"), u"Game");
}
