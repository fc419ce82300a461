/*
 * Checks how TempResources puts byte blocks into \temp as files named from a path sum and an
 * identifier, and removes them on request. Each write adds a name to a list, whether or not the
 * file could be written, and deleteAll works through that list and empties it. The tests write
 * through the object and then look at the host folder directly, so the results do not depend on
 * the device calls being tested.
 */
#include "applet/TempResources.h"

#include "TempDevice.h"
#include "applet/ResourceName.h"

namespace {

using namespace platform;
using namespace platform::fs;
using applet::TempResources;
using fs_test::readHost;
using fs_test::TempDevice;
namespace stdfs = fs_test::stdfs;

using TempResourcesTest = TempDevice;

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST_F(TempResourcesTest, WritesUnderThePathSumAndDeletesAtShutdown) {
  TempResources resources(*fs);
  int32_t sum = applet::pathSum(u"\\a.app");
  // The character codes of \a.app add up to it: 92 + 97 + 46 + 97 + 112 + 112 = 556.
  ASSERT_EQ(sum, 556);
  resources.write(sum, 3, bytes("three"));
  resources.write(sum, 7, {});                 // size 0: an empty file
  resources.write(sum, 3, bytes("again"));     // same identifier: same file, listed twice
  resources.write(sum, 0xFFFFFFFF, bytes("m"));  // identifiers print signed

  EXPECT_EQ(readHost(root / "temp" / "556_3.tmp"), "again");
  EXPECT_TRUE(stdfs::exists(root / "temp" / "556_7.tmp"));
  EXPECT_EQ(stdfs::file_size(root / "temp" / "556_7.tmp"), 0u);
  EXPECT_EQ(readHost(root / "temp" / "556_-1.tmp"), "m");
  // Names stay in the order of the writes and repeats are kept, so four writes give four names for
  // three files.
  EXPECT_EQ(resources.names(), (std::vector<std::u16string>{u"\\temp\\556_3.tmp", u"\\temp\\556_7.tmp",
                                                            u"\\temp\\556_3.tmp", u"\\temp\\556_-1.tmp"}));

  resources.deleteAll();  // the second deletion of 556_3 fails, silently
  EXPECT_TRUE(resources.names().empty());
  EXPECT_TRUE(stdfs::is_empty(root / "temp"));
}

TEST_F(TempResourcesTest, FilesOfARunWithoutShutdownStayAndAreOverwritten) {
  {
    // The inner scope destroys the object without deleteAll; the file found afterwards shows that
    // destruction alone deletes nothing.
    TempResources crashed(*fs);
    crashed.write(556, 3, bytes("first run"));
  }  // gone without deleteAll, as when the process dies
  EXPECT_EQ(readHost(root / "temp" / "556_3.tmp"), "first run");

  TempResources next(*fs);
  // Shorter than the earlier content on purpose: overwriting without truncating would leave "2ndst
  // run".
  next.write(556, 3, bytes("2nd"));
  EXPECT_EQ(readHost(root / "temp" / "556_3.tmp"), "2nd");  // replaced, not merged
  next.deleteAll();
  EXPECT_FALSE(stdfs::exists(root / "temp" / "556_3.tmp"));
}

TEST_F(TempResourcesTest, FailuresAreSilentAndStillListed) {
  // Without \temp nothing can be written; a file held open without sharing
  // cannot be replaced.
  HANDLE held = fs->createFile(u"\\temp\\556_1.tmp", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  TempResources resources(*fs);
  resources.write(556, 1, bytes("x"));
  // CREATE_NEW made the file empty, so a size of 0 means the refused write put nothing in it.
  EXPECT_EQ(stdfs::file_size(root / "temp" / "556_1.tmp"), 0u);
  fs->closeHandle(held);

  stdfs::remove_all(root / "temp");
  resources.write(556, 2, bytes("y"));
  EXPECT_EQ(resources.names().size(), 2u);
  // Neither listed file exists any more, yet the list must still end up empty.
  resources.deleteAll();
  EXPECT_TRUE(resources.names().empty());
}

}  // namespace
