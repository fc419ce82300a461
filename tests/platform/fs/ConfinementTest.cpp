// No device path, link or concurrent swap reaches outside the root; names are
// matched without regard to case, deterministically when the host has several.
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "TempDevice.h"

namespace {

using namespace platform;
using namespace platform::fs;
using fs_test::readHost;
using fs_test::snapshot;
using fs_test::TempDevice;
using fs_test::writeHost;
namespace stdfs = fs_test::stdfs;

// Each test runs with openat2 and with the fallback that older kernels get.
class ConfinementTest : public TempDevice, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    setUseOpenat2(GetParam());
    TempDevice::SetUp();
  }
  void TearDown() override {
    TempDevice::TearDown();
    setUseOpenat2(true);
  }
};

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Every operation that takes a path, tried on one path; returns how many succeeded.
int tryEverything(FileSystem& fs, std::u16string_view path) {
  int succeeded = 0;
  HANDLE h = fs.createFile(path, kReadWrite, kShareAll, OPEN_ALWAYS);
  if (h != INVALID_HANDLE_VALUE) {
    ++succeeded;
    DWORD done;
    fs.writeFile(h, "pwned", 5, &done);
    fs.closeHandle(h);
  }
  succeeded += fs.createFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING) != INVALID_HANDLE_VALUE;
  succeeded += fs.getFileAttributes(path) != INVALID_FILE_ATTRIBUTES;
  succeeded += fs.createDirectory(path) != 0;
  succeeded += fs.copyFile(u"\\seed.txt", path, 0) != 0;
  succeeded += fs.copyFile(path, u"\\temp\\copied", 0) != 0;
  succeeded += fs.moveFile(path, u"\\temp\\moved") != 0;
  succeeded += fs.deleteFile(path) != 0;
  succeeded += fs.removeDirectory(path) != 0;
  FindData d;
  HANDLE find = fs.findFirstFile(path, &d);
  if (find != INVALID_HANDLE_VALUE) {
    ++succeeded;
    fs.findClose(find);
  }
  return succeeded;
}

TEST_P(ConfinementTest, EscapesFailWithTheDevicesErrorAndTouchNothingOutside) {
  put(u"\\seed.txt", "seed");
  stdfs::create_directories(root / "My Documents" / "sub");
  // Links placed in the device folder by someone on the host.
  stdfs::create_directory_symlink(outside, root / "My Documents" / "out");
  stdfs::create_symlink(outside / "secret.txt", root / "My Documents" / "secret.txt");
  stdfs::create_symlink(outside / "absent.txt", root / "My Documents" / "dangling.txt");
  stdfs::create_symlink("../../outside", root / "My Documents" / "relative");
  auto before = snapshot(outside);

  std::string abs = outside.string();
  std::string absWin = abs;
  for (char& c : absWin) if (c == '/') c = '\\';
  struct Case {
    std::u16string path;
    DWORD error;  // of the open
  } cases[] = {
      {u"\\..\\outside\\secret.txt", ERROR_INVALID_NAME},
      {u"..\\outside\\secret.txt", ERROR_INVALID_NAME},
      {u"\\My Documents\\..\\..\\outside\\secret.txt", ERROR_INVALID_NAME},
      {u"\\My Documents\\sub\\..\\..\\..\\outside\\x", ERROR_INVALID_NAME},
      {u"/../outside/secret.txt", ERROR_INVALID_NAME},
      {widen(abs) + u"/secret.txt", ERROR_PATH_NOT_FOUND},      // taken from the root
      {widen(absWin) + u"\\secret.txt", ERROR_PATH_NOT_FOUND},
      {u"\\My Documents\\out\\secret.txt", ERROR_ACCESS_DENIED},
      {u"\\My Documents\\OUT\\new.txt", ERROR_ACCESS_DENIED},
      {u"\\My Documents\\out", ERROR_ACCESS_DENIED},
      {u"\\My Documents\\secret.txt", ERROR_ACCESS_DENIED},
      {u"\\My Documents\\dangling.txt", ERROR_ACCESS_DENIED},
      {u"\\My Documents\\relative\\secret.txt", ERROR_ACCESS_DENIED},
      {u"\\a:b", ERROR_INVALID_NAME},
      {u"\\C:\\x", ERROR_INVALID_NAME},
      {u"\\x|y", ERROR_INVALID_NAME},
      {u"\\x<y", ERROR_INVALID_NAME},
      {u"\\x\"y", ERROR_INVALID_NAME},
      {std::u16string(u"\\x\ty"), ERROR_INVALID_NAME},
      {std::u16string(u"\\bad\xD800name"), ERROR_INVALID_NAME},  // no UTF-8 form
  };
  for (const Case& c : cases) {
    std::string shown(c.path.begin(), c.path.end());
    EXPECT_EQ(fs->createFile(c.path, kReadWrite, kShareAll, OPEN_ALWAYS), INVALID_HANDLE_VALUE) << shown;
    EXPECT_EQ(lastError(), c.error) << shown;
    EXPECT_EQ(tryEverything(*fs, c.path), 0) << shown;
  }
  EXPECT_EQ(snapshot(outside), before);
  EXPECT_EQ(readHost(outside / "secret.txt"), "keep");
  // The links themselves are still there: nothing was deleted through them.
  EXPECT_TRUE(stdfs::is_symlink(root / "My Documents" / "secret.txt"));

  // Links are not listed either.
  FindData d;
  HANDLE find = fs->findFirstFile(u"\\My Documents\\*", &d);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  std::vector<std::u16string> names;
  do names.push_back(d.cFileName);
  while (fs->findNextFile(find, &d));
  fs->findClose(find);
  EXPECT_EQ(names, std::vector<std::u16string>{u"sub"});
}

TEST_P(ConfinementTest, ALinkSwappedInDuringOpensNeverLeadsOutside) {
  // One thread keeps replacing \swap between a real folder and a link to the
  // outside folder; the other keeps creating, writing and deleting files in it.
  auto swap = root / "swap";
  auto link = root / "swap-link";
  auto real = root / "swap-dir";
  stdfs::create_directory(swap);
  stdfs::create_directory_symlink(outside, link);
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    bool toLink = true;
    while (!stop.load()) {
      // rename() replaces atomically: \swap is always either folder or link.
      if (toLink) {
        ::rename(swap.c_str(), real.c_str());
        ::rename(link.c_str(), swap.c_str());
      } else {
        ::rename(swap.c_str(), link.c_str());
        ::rename(real.c_str(), swap.c_str());
      }
      toLink = !toLink;
    }
  });
  int opened = 0;
  for (int i = 0; i < 3000; ++i) {
    std::u16string name = u"\\swap\\f" + widen(std::to_string(i % 7)) + u".txt";
    HANDLE h = fs->createFile(name, kReadWrite, kShareAll, CREATE_ALWAYS);
    if (h != INVALID_HANDLE_VALUE) {
      ++opened;
      DWORD done;
      fs->writeFile(h, "in", 2, &done);
      fs->closeHandle(h);
    }
    fs->getFileAttributes(name);
    fs->deleteFile(name);
    fs->createDirectory(u"\\swap\\d");
    fs->removeDirectory(u"\\swap\\d");
  }
  stop = true;
  swapper.join();
  EXPECT_GT(opened, 0);  // the folder was reachable some of the time
  EXPECT_EQ(snapshot(outside), std::set<std::string>{"secret.txt = keep"});
}

TEST_P(ConfinementTest, NamesMatchWithoutCaseAndKeepTheirCase) {
  put(u"\\My Documents\\Notes.TXT", "notes");
  EXPECT_TRUE(stdfs::exists(root / "My Documents" / "Notes.TXT"));
  EXPECT_EQ(get(u"\\my documents\\notes.txt"), "notes");
  EXPECT_EQ(get(u"\\MY DOCUMENTS\\NOTES.TXT"), "notes");
  // Writing through another case keeps the first one's name.
  put(u"\\My Documents\\NOTES.txt", "again");
  EXPECT_EQ(readHost(root / "My Documents" / "Notes.TXT"), "again");
  EXPECT_FALSE(stdfs::exists(root / "My Documents" / "NOTES.txt"));
  EXPECT_FALSE(fs->createDirectory(u"\\My Documents\\notes.txt"));
  EXPECT_EQ(lastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(fs->createDirectory(u"\\TEMP"));
}

TEST_P(ConfinementTest, HostNamesDifferingOnlyInCaseFollowTheDocumentedRule) {
  // The host can hold both; the device sees one name. An exact-case match wins,
  // otherwise the first in code-unit order ('A' 0x41 before 'a' 0x61).
  writeHost(root / "temp" / "a.txt", "lower");
  writeHost(root / "temp" / "A.txt", "upper");
  writeHost(root / "temp" / "a.TXT", "mixed");
  EXPECT_EQ(get(u"\\temp\\a.txt"), "lower");
  EXPECT_EQ(get(u"\\temp\\A.txt"), "upper");
  EXPECT_EQ(get(u"\\temp\\a.TXT"), "mixed");
  EXPECT_EQ(get(u"\\temp\\A.TXT"), "upper");
  EXPECT_EQ(get(u"\\temp\\a.Txt"), "upper");

  FindData d;
  HANDLE find = fs->findFirstFile(u"\\temp\\*.txt", &d);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.cFileName, u"A.txt");
  EXPECT_FALSE(fs->findNextFile(find, &d));
  fs->findClose(find);

  // Same rule for folders along the way.
  stdfs::create_directories(root / "Data");
  stdfs::create_directories(root / "data");
  writeHost(root / "Data" / "f", "D");
  writeHost(root / "data" / "f", "d");
  EXPECT_EQ(get(u"\\DATA\\f"), "D");
  EXPECT_EQ(get(u"\\data\\f"), "d");
}

TEST_P(ConfinementTest, HostNamesTheDeviceCannotWriteAreInvisible) {
  writeHost(root / "temp" / "a:b", "x");
  writeHost(root / "temp" / std::string("bad\xFF"), "x");
  writeHost(root / "temp" / "ok", "x");
  FindData d;
  HANDLE find = fs->findFirstFile(u"\\temp\\*", &d);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.cFileName, u"ok");
  EXPECT_FALSE(fs->findNextFile(find, &d));
  fs->findClose(find);
}

INSTANTIATE_TEST_SUITE_P(Open, ConfinementTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "openat2" : "openat"; });

}  // namespace
