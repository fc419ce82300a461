// The system folder stays out of reach when \Storage Card shows a folder that holds
// the device root (an applet run from the root's parent sees the root there).
#include <functional>
#include <optional>

#include "TempDevice.h"

namespace {

using namespace platform;
using namespace platform::fs;
using fs_test::readHost;
using fs_test::snapshot;
using fs_test::TempDevice;
using fs_test::writeHost;
namespace stdfs = fs_test::stdfs;

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
// Sharing in both directions keeps a sharing conflict from being the reason an open fails, so a
// refusal comes from the path itself.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The card is the root's parent folder, so \Storage Card\device is the device root.
class SystemFolderTest : public TempDevice {
 protected:
  // The base SetUp has to run first, since it creates the temporary folder and opens fs. The
  // system folder is filled from the host side because device calls are expected to refuse it.
  // m.txt gives the copy and move cases a source that does exist, so they cannot fail merely for
  // want of one.
  void SetUp() override {
    TempDevice::SetUp();
    system = fs->systemFolder();
    stdfs::create_directories(system / "instances");
    writeHost(system / "registry.db", "state");
    writeHost(system / "instances" / "123", "socket");
    put(u"\\My Documents\\m.txt", "m");
    ASSERT_TRUE(fs->mountStorageCard(base.string()));
  }

  // Collects the matches in the order the search returns them, so comparing with a vector checks
  // the order too. A search that fails at once yields an empty list, whatever the error was.
  std::vector<std::u16string> findAll(std::u16string_view pattern) {
    std::vector<std::u16string> names;
    FindData d;
    HANDLE h = fs->findFirstFile(pattern, &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    // findFirstFile has already filled d with the first match, so the name is stored before
    // findNextFile overwrites it.
    do names.push_back(d.cFileName);
    while (fs->findNextFile(h, &d));
    fs->findClose(h);
    return names;
  }

  stdfs::path system;
};

// Tells whether createFile succeeds. The handle is closed at once so that it cannot affect a later
// case, and on failure nothing runs after createFile, which leaves its error for the caller to
// read.
bool opens(FileSystem& fs, std::u16string_view path, DWORD access, DWORD disposition) {
  HANDLE h = fs.createFile(path, access, kShareAll, disposition);
  if (h == INVALID_HANDLE_VALUE) return false;
  fs.closeHandle(h);
  return true;
}

TEST_F(SystemFolderTest, NoOperationReachesItThroughTheStorageCard) {
  const std::u16string sys = u"\\Storage Card\\device\\.velmarc-system";
  const std::u16string other = u"\\storage card\\DEVICE\\.Velmarc-System";  // the same, in other cases
  // Taken over the whole base folder, so it covers the device root, the system folder and the
  // folder beside the root, with file contents.
  const auto before = snapshot(base);
  struct Case {
    const char* what;
    std::function<bool()> call;
    // Used by every case that names no error of its own. Only "find it" does: searching for the
    // folder by name must look like no match, while listing inside it is denied.
    DWORD error = ERROR_ACCESS_DENIED;
  } cases[] = {
      {"attributes of the folder", [&] { return fs->getFileAttributes(sys) != INVALID_FILE_ATTRIBUTES; }},
      {"attributes of a file in it", [&] { return fs->getFileAttributes(sys + u"\\registry.db") != INVALID_FILE_ATTRIBUTES; }},
      {"read a file", [&] { return opens(*fs, other + u"\\registry.db", GENERIC_READ, OPEN_EXISTING); }},
      {"write a file", [&] { return opens(*fs, sys + u"\\registry.db", GENERIC_WRITE, TRUNCATE_EXISTING); }},
      {"create a file", [&] { return opens(*fs, sys + u"\\new.txt", kReadWrite, CREATE_NEW); }},
      {"open the folder", [&] { return opens(*fs, sys, GENERIC_READ, OPEN_EXISTING); }},
      {"list it", [&] { return fs->findFirstFile(sys + u"\\*", nullptr) != INVALID_HANDLE_VALUE; }},
      {"find it", [&] { return fs->findFirstFile(sys, nullptr) != INVALID_HANDLE_VALUE; }, ERROR_FILE_NOT_FOUND},
      {"delete a file", [&] { return fs->deleteFile(sys + u"\\registry.db") != 0; }},
      {"copy a file out", [&] { return fs->copyFile(sys + u"\\registry.db", u"\\stolen", 0) != 0; }},
      {"copy onto a file in it", [&] { return fs->copyFile(u"\\My Documents\\m.txt", sys + u"\\registry.db", 0) != 0; }},
      {"copy into it", [&] { return fs->copyFile(u"\\My Documents\\m.txt", sys + u"\\m.txt", 0) != 0; }},
      {"copy onto the folder", [&] { return fs->copyFile(u"\\My Documents\\m.txt", sys, 0) != 0; }},
      {"move it out", [&] { return fs->moveFile(sys, u"\\Storage Card\\moved") != 0; }},
      {"rename it", [&] { return fs->moveFile(other, sys + u"2") != 0; }},
      {"move the registry out", [&] { return fs->moveFile(sys + u"\\instances", u"\\Storage Card\\instances") != 0; }},
      {"move a file into it", [&] { return fs->moveFile(u"\\My Documents\\m.txt", sys + u"\\m.txt") != 0; }},
      {"move onto the folder", [&] { return fs->moveFile(u"\\My Documents\\m.txt", sys) != 0; }},
      {"move the device root", [&] { return fs->moveFile(u"\\Storage Card\\device", u"\\Storage Card\\moved") != 0; }},
      {"make the folder", [&] { return fs->createDirectory(other) != 0; }},
      {"make a folder in it", [&] { return fs->createDirectory(sys + u"\\sub") != 0; }},
      {"remove a folder in it", [&] { return fs->removeDirectory(sys + u"\\instances") != 0; }},
      {"host path of a file in it", [&] { return fs->toHostPath(sys + u"\\registry.db").has_value(); }},
  };
  for (const Case& c : cases) {
    // Clears the error left by the previous case, which would otherwise satisfy the check below
    // even if this call set none.
    setLastError(0);
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(lastError(), c.error) << c.what;
  }
  // A call can report failure and still do damage. Had the TRUNCATE_EXISTING case emptied
  // registry.db, its entry would end in " = " instead of " = state" and the sets would differ.
  EXPECT_EQ(snapshot(base), before);
  EXPECT_EQ(fs->toDevicePath((system / "registry.db").string()), u"");
  EXPECT_EQ(fs->toDevicePath((root / "temp").string()), u"\\temp");  // the root's own path wins
}

TEST_F(SystemFolderTest, TheRootSeenOnTheCardListsWithoutIt) {
  // The order ignores case: by plain character codes "Windows" (W is 0x57) would come before
  // "temp" (t is 0x74).
  const std::vector<std::u16string> deviceFolders{u"My Documents", u"Program Files", u"temp", u"Windows"};
  EXPECT_EQ(findAll(u"\\Storage Card\\device\\*"), deviceFolders);
  // This pattern fits the system folder's own name, so the empty result shows that wildcards do
  // not reveal it either.
  EXPECT_EQ(findAll(u"\\Storage Card\\device\\.v*"), std::vector<std::u16string>{});
  EXPECT_EQ(findAll(u"\\Storage Card\\*"), (std::vector<std::u16string>{u"device", u"outside"}));
  // The rest of the root is an ordinary folder of the card.
  EXPECT_EQ(get(u"\\Storage Card\\device\\My Documents\\m.txt"), "m");
  // Made through the card but checked on the host under root, which shows that both device paths
  // lead to the same folder.
  EXPECT_TRUE(fs->createDirectory(u"\\Storage Card\\device\\temp\\made"));
  EXPECT_TRUE(stdfs::is_directory(root / "temp" / "made"));
}

TEST_F(SystemFolderTest, FoldersAboveItStayWhereTheyAre) {
  // The card two levels up: the folder holding the root holds the system folder too.
  stdfs::create_directories(base / "up");
  // The system folder lies inside the root and moves along with it. The fixture's fs was opened on
  // the old location, so the rest of the test goes through a second FileSystem.
  stdfs::rename(root, base / "up" / "device");
  auto moved = FileSystem::open((base / "up" / "device").string());
  ASSERT_TRUE(moved);
  ASSERT_TRUE(moved->mountStorageCard(base.string()));
  // The path names neither the root nor the system folder, but moving this folder would carry both
  // away, so every folder above the system folder has to be refused.
  EXPECT_FALSE(moved->moveFile(u"\\Storage Card\\up", u"\\Storage Card\\down"));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  // Windows lies beside the system folder and does not contain it, so moving it out of the root is
  // allowed.
  EXPECT_TRUE(moved->moveFile(u"\\Storage Card\\up\\device\\Windows", u"\\Storage Card\\Windows"));
  EXPECT_TRUE(stdfs::is_directory(base / "Windows"));
  EXPECT_TRUE(stdfs::is_directory(moved->systemFolder()));
}

// Uses a second device so that the folder offered as a card is that device's own system folder,
// spelled exactly, with a trailing slash, and as a folder below it.
TEST_F(SystemFolderTest, ACardInsideItIsRefused) {
  auto other = FileSystem::open((base / "second").string());
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->mountStorageCard(other->systemFolder()));
  EXPECT_FALSE(other->mountStorageCard(other->systemFolder() + "/"));
  // Created first so that the refusal cannot be put down to a missing folder.
  stdfs::create_directories(stdfs::path(other->systemFolder()) / "inner");
  EXPECT_FALSE(other->mountStorageCard(other->systemFolder() + "/inner"));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
