#include "host/AppletScan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(AppletScan, FindsAppletsOfAnyCaseInNestedFoldersOnly) {
  std::string root = testing::TempDir() + "/scan-" + std::to_string(getpid());
  fs::remove_all(root);
  fs::create_directories(root + "/Games/deep");
  fs::create_directories(root + "/x.app");
  fs::create_directories(root + "/.velmarc-system");
  std::ofstream(root + "/Games/deep/A.APP") << "a";
  std::ofstream(root + "/b.app") << "b";
  std::ofstream(root + "/notes.app.bak") << "c";
  std::ofstream(root + "/x.app/inner.App") << "d";
  std::ofstream(root + "/.velmarc-system/hidden.app") << "e";
  std::ofstream(root + "/app") << "f";

  auto found = host::scanApplets(root);
  std::sort(found.begin(), found.end());  // listing order is the platform's
  EXPECT_EQ(found, (std::vector<std::u16string>{u"\\Games\\deep\\A.APP", u"\\b.app", u"\\x.app\\inner.App"}));
  EXPECT_EQ(host::hostPathOf(root, u"\\Games\\deep\\A.APP"), root + "/Games/deep/A.APP");
  EXPECT_TRUE(host::scanApplets(root + "/missing").empty());
}

TEST(AppletScan, ItemTextIsTheNameWithoutFolderAndExtension) {
  EXPECT_EQ(host::appletItemText(u"\\Games\\deep\\A.APP"), u"A");
  EXPECT_EQ(host::appletItemText(u"\\my.game.app"), u"my.game");
  EXPECT_EQ(host::appletItemText(u"\\dir.d\\noext"), u"noext");
}
