/*
 * Drives the device file system through its calls and checks both sides: the result and last error
 * the device sees, and the files left in the host folder. The tests share the TempDevice fixture,
 * whose fs is the open device and whose root is its host folder. Many are tables of cases run in
 * order, some of which build on the rows before them. Last errors are read directly after the call
 * they belong to, since a later call may replace them.
 */
#include "platform/fs/FileSystem.h"

#include <sys/stat.h>

#include <functional>

#include "TempDevice.h"

namespace {

using namespace platform;
using namespace platform::fs;
using fs_test::readHost;
using fs_test::TempDevice;
using fs_test::writeHost;

using FileSystemTest = TempDevice;

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

TEST_F(FileSystemTest, NewDeviceHasStandardFoldersAndAHiddenSystemFolder) {
  for (auto folder : {u"\\temp", u"\\My Documents", u"\\Windows", u"\\Program Files"}) {
    EXPECT_EQ(fs->getFileAttributes(folder), FILE_ATTRIBUTE_DIRECTORY);
  }
  EXPECT_TRUE(fs_test::stdfs::is_directory(fs->systemFolder()));
  // The system folder lies inside the device's own root, so only a check on its name keeps device
  // paths out of it.
  EXPECT_EQ(fs->systemFolder(), fs->rootFolder() + "/.velmarc-system");

  fs_test::writeHost(fs_test::stdfs::path(fs->systemFolder()) / "registry.db", "state");
  // Another case, forward slashes and a missing leading separator all name the same folder, and
  // none of them may get past the check.
  for (auto path : {u"\\.velmarc-system", u"\\.VELMARC-System\\registry.db", u".velmarc-system/registry.db"}) {
    EXPECT_EQ(fs->getFileAttributes(path), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
    // OPEN_ALWAYS would create the file if the name were merely treated as missing, so this shows
    // a real refusal.
    EXPECT_EQ(fs->createFile(path, kReadWrite, 0, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(fs->deleteFile(path));
  }
  EXPECT_FALSE(fs->moveFile(u"\\.velmarc-system", u"\\x"));
  EXPECT_FALSE(fs->copyFile(u"\\.velmarc-system\\registry.db", u"\\stolen", 0));
  EXPECT_FALSE(fs->createDirectory(u"\\.Velmarc-System"));
  FindData d;
  HANDLE find = fs->findFirstFile(u"\\*", &d);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  do {
    EXPECT_NE(d.cFileName, u".velmarc-system");
  } while (fs->findNextFile(find, &d));
  fs->findClose(find);
  // The content on the host proves that none of the refused calls changed the file.
  EXPECT_EQ(readHost(fs_test::stdfs::path(fs->systemFolder()) / "registry.db"), "state");
}

// An existing file opened with CREATE_ALWAYS or OPEN_ALWAYS succeeds and still leaves
// ERROR_ALREADY_EXISTS, so the last error alone does not tell failure. Dispositions 0 and 6 lie
// just outside the valid range of 1 to 5 and must leave the file as it was.
TEST_F(FileSystemTest, CreationDispositions) {
  struct Case {
    DWORD disposition;
    bool existsBefore;
    bool opens;
    DWORD error;        // last error after the call
    size_t sizeAfter;   // of the file that held "old!" (npos: absent)
  } cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, 0},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, 4},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, 0},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 0},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, std::string::npos},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, 4},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, 0},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 4},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, std::string::npos},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, 0},
      {0, true, false, ERROR_INVALID_PARAMETER, 4},
      {6, true, false, ERROR_INVALID_PARAMETER, 4},
  };
  auto host = root / "My Documents" / "d.txt";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.existsBefore);
    // Each row starts from no file or from the four bytes "old!". A size of 4 afterwards means
    // untouched, 0 means created or truncated.
    fs_test::stdfs::remove(host);
    if (c.existsBefore) writeHost(host, "old!");
    HANDLE h = fs->createFile(u"\\My Documents\\d.txt", kReadWrite, kShareAll, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(lastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) {
      // A successful open must not return 0 either, so 0 can never be mistaken for a file.
      EXPECT_NE(h, 0u);
      fs->closeHandle(h);
    }
    if (c.sizeAfter == std::string::npos) {
      EXPECT_FALSE(fs_test::stdfs::exists(host));
    } else {
      EXPECT_EQ(readHost(host).size(), c.sizeAfter);
    }
  }
}

TEST_F(FileSystemTest, ReadWritePointerAndEnd) {
  HANDLE h = fs->createFile(u"\\temp\\p.bin", kReadWrite, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD done;
  ASSERT_TRUE(fs->writeFile(h, "hello", 5, &done));
  EXPECT_EQ(done, 5u);
  EXPECT_EQ(fs->setFilePointer(h, 0, FILE_CURRENT), 5u);

  // Before the start: refused, the pointer stays.
  EXPECT_EQ(fs->setFilePointer(h, -6, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(lastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_EQ(fs->setFilePointer(h, -1, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(fs->setFilePointer(h, 0, FILE_CURRENT), 5u);
  // 7 is none of the three move methods.
  EXPECT_EQ(fs->setFilePointer(h, 0, 7), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);

  // Past the end: a write there fills the gap with zeros.
  EXPECT_EQ(fs->setFilePointer(h, 2, FILE_END), 7u);
  ASSERT_TRUE(fs->writeFile(h, "!", 1, &done));
  EXPECT_EQ(fs->getFileSize(h), 8u);
  // The length is given because the string would otherwise end at the first zero byte.
  EXPECT_EQ(readHost(root / "temp" / "p.bin"), std::string("hello\0\0!", 8));

  EXPECT_EQ(fs->setFilePointer(h, 1, FILE_BEGIN), 1u);
  char buf[8] = {};
  // Three bytes from offset 1 are "ell", which leaves the pointer at 4.
  ASSERT_TRUE(fs->readFile(h, buf, 3, &done));
  EXPECT_EQ(std::string(buf, done), "ell");
  EXPECT_EQ(fs->setFilePointer(h, 0, FILE_CURRENT), 4u);
  // The file is cut at the pointer, not at a size passed in: 4 bytes remain, "hell".
  ASSERT_TRUE(fs->setEndOfFile(h));
  EXPECT_EQ(fs->getFileSize(h), 4u);
  // Reading at the end succeeds with nothing.
  ASSERT_TRUE(fs->readFile(h, buf, 3, &done));
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(fs->flushFileBuffers(h));
  EXPECT_TRUE(fs->closeHandle(h));
  EXPECT_EQ(readHost(root / "temp" / "p.bin"), "hell");
}

// The pointer and the size are 32-bit: nothing may move, read or write past
// 0xFFFFFFFF (the files here are sparse on the host).
TEST_F(FileSystemTest, PointerAndSizeStayWithin32Bits) {
  HANDLE h = fs->createFile(u"\\temp\\big.bin", kReadWrite, 0, CREATE_NEW);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The distance is a signed 32-bit value, so one move reaches 0x7FFFFFFF at most. A second one
  // gets to 0xFFFFFFFE, one below the limit.
  EXPECT_EQ(fs->setFilePointer(h, 0x7FFFFFFF, FILE_BEGIN), 0x7FFFFFFFu);
  EXPECT_EQ(fs->setFilePointer(h, 0x7FFFFFFF, FILE_CURRENT), 0xFFFFFFFEu);
  // 0xFFFFFFFE + 2 is 0x100000000, which no longer fits; wrapping round to 0 would be wrong.
  EXPECT_EQ(fs->setFilePointer(h, 2, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(fs->setFilePointer(h, 0, FILE_CURRENT), 0xFFFFFFFEu);  // left where it was

  // A write that would end past the limit is refused whole; one that ends on it fits.
  DWORD done = 7;
  // Two bytes from 0xFFFFFFFE would end at 0x100000000. Not even the one byte that fits is
  // written, and done, preset to 7, must come back as 0.
  EXPECT_FALSE(fs->writeFile(h, "ab", 2, &done));
  EXPECT_EQ(lastError(), ERROR_DISK_FULL);
  EXPECT_EQ(done, 0u);
  DWORD high = 9;
  // Moving the pointer did not make the file longer. The preset 9 shows that the high half is
  // really stored.
  EXPECT_EQ(fs->getFileSize(h, &high), 0u);
  EXPECT_EQ(high, 0u);
  ASSERT_TRUE(fs->writeFile(h, "a", 1, &done));
  EXPECT_EQ(fs->getFileSize(h, &high), 0xFFFFFFFFu);
  EXPECT_EQ(high, 0u);
  // The size is now 0xFFFFFFFF, so one past the end is out of range.
  EXPECT_EQ(fs->setFilePointer(h, 1, FILE_END), INVALID_SET_FILE_POINTER);
  // This valid position has the same value as INVALID_SET_FILE_POINTER, so only the last error
  // tells them apart. A successful move therefore has to clear the error left by the refused one
  // above.
  EXPECT_EQ(fs->setFilePointer(h, 0, FILE_CURRENT), 0xFFFFFFFFu);
  EXPECT_EQ(lastError(), ERROR_SUCCESS);  // a valid pointer of 0xFFFFFFFF
  fs->closeHandle(h);

  // A host file larger than the device can address: reads stop at the limit.
  fs_test::stdfs::resize_file(root / "temp" / "big.bin", 0x140000000ull);
  h = fs->createFile(u"\\temp\\big.bin", GENERIC_READ, kShareAll, OPEN_EXISTING);
  // The end, 0x140000000, cannot be expressed in 32 bits, so the move is refused rather than cut
  // to the low half.
  EXPECT_EQ(fs->setFilePointer(h, 0, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(lastError(), ERROR_INVALID_PARAMETER);
  // Taken as unsigned, -2 would be 0xFFFFFFFE, a reachable position. It must count as a negative
  // distance.
  EXPECT_EQ(fs->setFilePointer(h, -2, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  fs->setFilePointer(h, 0x7FFFFFFF, FILE_BEGIN);
  EXPECT_EQ(fs->setFilePointer(h, 0x7FFFFFFF, FILE_CURRENT), 0xFFFFFFFEu);
  char buf[8];
  // Eight bytes are asked for at 0xFFFFFFFE, but only one lies below the limit. It is the 'a'
  // written there earlier.
  ASSERT_TRUE(fs->readFile(h, buf, 8, &done));
  EXPECT_EQ(done, 1u);
  EXPECT_EQ(buf[0], 'a');
  EXPECT_EQ(fs->setFilePointer(h, 0, FILE_CURRENT), 0xFFFFFFFFu);
  // The host file goes on beyond this point, yet the device sees an ordinary end of file: success
  // with no bytes.
  ASSERT_TRUE(fs->readFile(h, buf, 8, &done));
  EXPECT_EQ(done, 0u);
  fs->closeHandle(h);
}

// Both handles share everything, so the refusals come from the access each one was opened with,
// not from sharing. A refused write also resets the count, which is preset to 7.
TEST_F(FileSystemTest, AccessIsCheckedPerHandle) {
  put(u"\\a.txt", "abc");
  HANDLE r = fs->createFile(u"\\a.txt", GENERIC_READ, kShareAll, OPEN_EXISTING);
  DWORD done = 7;
  EXPECT_FALSE(fs->writeFile(r, "x", 1, &done));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(done, 0u);
  // Changing the size counts as writing, so a read-only handle may not do it.
  EXPECT_FALSE(fs->setEndOfFile(r));
  HANDLE w = fs->createFile(u"\\a.txt", GENERIC_WRITE, kShareAll, OPEN_EXISTING);
  char c;
  EXPECT_FALSE(fs->readFile(w, &c, 1, &done));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  fs->closeHandle(r);
  fs->closeHandle(w);
}

TEST_F(FileSystemTest, HandlesAreSmallTableEntries) {
  put(u"\\a.txt", "abc");
  HANDLE a = fs->createFile(u"\\a.txt", GENERIC_READ, kShareAll, OPEN_EXISTING);
  HANDLE b = fs->createFile(u"\\a.txt", GENERIC_READ, kShareAll, OPEN_EXISTING);
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  fs->closeHandle(a);
  // A closed handle fails cleanly, and its number is reused.
  DWORD done;
  char c;
  EXPECT_FALSE(fs->readFile(a, &c, 1, &done));
  EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
  // Closing twice is an error and must not disturb the other handle, which is still open.
  EXPECT_FALSE(fs->closeHandle(a));
  // These are zero, the first number past the two handed out, and two far beyond the table. Each
  // must be rejected before it is used as an index.
  for (HANDLE wrong : {0u, 3u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
    EXPECT_EQ(fs->getFileSize(wrong), INVALID_FILE_SIZE);
    EXPECT_EQ(fs->setFilePointer(wrong, 0, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_FALSE(fs->writeFile(wrong, "x", 1, &done));
    EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
  }
  // The freed entry 1 is taken before a new one is added, although 2 is still in use.
  EXPECT_EQ(fs->createFile(u"\\a.txt", GENERIC_READ, kShareAll, OPEN_EXISTING), a);
}

// Sharing is checked in both directions: the first handle must share what the second wants to do,
// and the second must share what the first already does. In the last row the first handle allows
// everything, but the second permits only readers beside it while the first has write access.
TEST_F(FileSystemTest, SharingModesAmongTheRuntimesHandles) {
  put(u"\\s.txt", "data");
  struct Case {
    DWORD firstAccess, firstShare, secondAccess, secondShare;
    bool secondOpens;
  } cases[] = {
      {GENERIC_READ, kShareAll, kReadWrite, kShareAll, true},
      {kReadWrite, 0, GENERIC_READ, kShareAll, false},      // opened without sharing
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, kShareAll, true},
      {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, kShareAll, false},
      {GENERIC_WRITE, kShareAll, GENERIC_READ, FILE_SHARE_READ, false},  // second denies the first's write
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstAccess << "/" << c.firstShare << " then " << c.secondAccess << "/"
                                    << c.secondShare);
    HANDLE first = fs->createFile(u"\\s.txt", c.firstAccess, c.firstShare, OPEN_EXISTING);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    // The other spelling shows that the check goes by file and not by the path text. CREATE_ALWAYS
    // would empty the file, so a refusal that came too late would show in its content.
    HANDLE second = fs->createFile(u"\\S.TXT", c.secondAccess, c.secondShare, CREATE_ALWAYS);
    EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.secondOpens);
    if (second == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
      EXPECT_EQ(readHost(root / "s.txt"), "data");  // refused before truncating
    }
    fs->closeHandle(second);
    fs->closeHandle(first);
    // A second open that succeeded has truncated the file, so its content is restored for the next
    // row. Both handles are closed first, because one row opens the file without sharing.
    put(u"\\s.txt", "data");
  }
  // An open file can be neither deleted nor moved.
  HANDLE h = fs->createFile(u"\\s.txt", GENERIC_READ, kShareAll, OPEN_EXISTING);
  // Sharing both reading and writing does not include deleting or renaming.
  EXPECT_FALSE(fs->deleteFile(u"\\s.txt"));
  EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(fs->moveFile(u"\\s.txt", u"\\t.txt"));
  EXPECT_EQ(lastError(), ERROR_SHARING_VIOLATION);
  fs->closeHandle(h);
  EXPECT_TRUE(fs->deleteFile(u"\\s.txt"));
}

// The rows in the table all fail, each for its own reason. A missing last name gives
// ERROR_FILE_NOT_FOUND while a missing folder on the way gives ERROR_PATH_NOT_FOUND, and callers
// can rely on the difference.
TEST_F(FileSystemTest, NameOperationsAndTheirErrors) {
  put(u"\\a.txt", "A");
  put(u"\\b.txt", "B");
  struct Case {
    const char* what;
    std::function<BOOL()> call;
    bool ok;
    DWORD error;
  } cases[] = {
      {"copy fail-if-exists", [&] { return fs->copyFile(u"\\a.txt", u"\\b.txt", 1); }, false, ERROR_FILE_EXISTS},
      {"copy onto itself", [&] { return fs->copyFile(u"\\a.txt", u"\\A.TXT", 0); }, false, ERROR_SHARING_VIOLATION},
      {"copy missing", [&] { return fs->copyFile(u"\\nope", u"\\c.txt", 0); }, false, ERROR_FILE_NOT_FOUND},
      {"copy to missing folder", [&] { return fs->copyFile(u"\\a.txt", u"\\no\\c.txt", 0); }, false, ERROR_PATH_NOT_FOUND},
      {"copy a folder", [&] { return fs->copyFile(u"\\temp", u"\\c", 0); }, false, ERROR_ACCESS_DENIED},
      {"move onto existing", [&] { return fs->moveFile(u"\\a.txt", u"\\b.txt"); }, false, ERROR_ALREADY_EXISTS},
      {"move missing", [&] { return fs->moveFile(u"\\nope", u"\\c.txt"); }, false, ERROR_FILE_NOT_FOUND},
      {"move folder into itself", [&] { return fs->moveFile(u"\\temp", u"\\temp\\inner"); }, false, ERROR_ACCESS_DENIED},
      {"delete missing", [&] { return fs->deleteFile(u"\\nope"); }, false, ERROR_FILE_NOT_FOUND},
      {"delete in missing folder", [&] { return fs->deleteFile(u"\\no\\x"); }, false, ERROR_PATH_NOT_FOUND},
      {"delete a folder", [&] { return fs->deleteFile(u"\\temp"); }, false, ERROR_ACCESS_DENIED},
      {"delete the root", [&] { return fs->deleteFile(u"\\"); }, false, ERROR_ACCESS_DENIED},
      {"mkdir existing", [&] { return fs->createDirectory(u"\\TEMP"); }, false, ERROR_ALREADY_EXISTS},
      {"mkdir missing parent", [&] { return fs->createDirectory(u"\\x\\y"); }, false, ERROR_PATH_NOT_FOUND},
      {"rmdir a file", [&] { return fs->removeDirectory(u"\\a.txt"); }, false, ERROR_DIRECTORY},
      {"rmdir missing", [&] { return fs->removeDirectory(u"\\nope"); }, false, ERROR_FILE_NOT_FOUND},
      {"bad name", [&] { return fs->deleteFile(u"\\a?.txt"); }, false, ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    // Clearing the error first keeps a value left by the previous row from passing as this row's
    // result.
    setLastError(0);
    EXPECT_EQ(c.call() != 0, c.ok) << c.what;
    EXPECT_EQ(lastError(), c.error) << c.what;
  }
  // Neither file may have changed through the refused copies and moves, including the copy of a
  // file onto itself.
  EXPECT_EQ(get(u"\\a.txt"), "A");
  EXPECT_EQ(get(u"\\b.txt"), "B");

  // With the last argument 0 the existing target is replaced; with 1 the same call failed above.
  EXPECT_TRUE(fs->copyFile(u"\\a.txt", u"\\b.txt", 0));
  EXPECT_EQ(get(u"\\b.txt"), "A");
  EXPECT_TRUE(fs->moveFile(u"\\b.txt", u"\\temp\\moved.txt"));
  EXPECT_EQ(get(u"\\temp\\moved.txt"), "A");
  EXPECT_EQ(fs->getFileAttributes(u"\\b.txt"), INVALID_FILE_ATTRIBUTES);

  // A rename that changes only the case.
  EXPECT_TRUE(fs->moveFile(u"\\a.txt", u"\\A.TXT"));
  EXPECT_TRUE(fs_test::stdfs::exists(root / "A.TXT"));
  EXPECT_FALSE(fs_test::stdfs::exists(root / "a.txt"));

  ASSERT_TRUE(fs->createDirectory(u"\\dir"));
  put(u"\\dir\\f", "x");
  // Only an empty folder can be removed; the file inside has to be deleted first.
  EXPECT_FALSE(fs->removeDirectory(u"\\dir"));
  EXPECT_EQ(lastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_TRUE(fs->deleteFile(u"\\DIR\\F"));
  EXPECT_TRUE(fs->removeDirectory(u"\\Dir"));
}

// A trailing separator names a directory: the directory calls take it, the file
// calls and find do not, and nothing is created or lost on the way.
TEST_F(FileSystemTest, TrailingSeparatorNamesADirectory) {
  put(u"\\x.txt", "X");
  // The last four rows depend on their order: the folder \d is made, queried, moved to \e and
  // removed. Find gets a null result pointer because those rows must fail before there is anything
  // to store.
  struct Case {
    const char* what;
    std::function<bool()> call;
    bool ok;
    DWORD error;
  } cases[] = {
      {"open a file", [&] { return fs->createFile(u"\\x.txt\\", GENERIC_READ, kShareAll, OPEN_EXISTING) != INVALID_HANDLE_VALUE; },
       false, ERROR_PATH_NOT_FOUND},
      {"open always", [&] { return fs->createFile(u"\\x.txt/", kReadWrite, kShareAll, OPEN_ALWAYS) != INVALID_HANDLE_VALUE; },
       false, ERROR_PATH_NOT_FOUND},
      {"create a file", [&] { return fs->createFile(u"\\n.txt\\", kReadWrite, kShareAll, CREATE_ALWAYS) != INVALID_HANDLE_VALUE; },
       false, ERROR_PATH_NOT_FOUND},
      {"open a folder", [&] { return fs->createFile(u"\\temp\\", GENERIC_READ, kShareAll, OPEN_EXISTING) != INVALID_HANDLE_VALUE; },
       false, ERROR_ACCESS_DENIED},
      {"delete", [&] { return fs->deleteFile(u"\\x.txt\\") != 0; }, false, ERROR_PATH_NOT_FOUND},
      {"copy from", [&] { return fs->copyFile(u"\\x.txt\\", u"\\c.txt", 0) != 0; }, false, ERROR_PATH_NOT_FOUND},
      {"copy to", [&] { return fs->copyFile(u"\\x.txt", u"\\c.txt\\", 0) != 0; }, false, ERROR_PATH_NOT_FOUND},
      {"move a file to", [&] { return fs->moveFile(u"\\x.txt", u"\\m.txt\\") != 0; }, false, ERROR_PATH_NOT_FOUND},
      {"attributes of a file", [&] { return fs->getFileAttributes(u"\\x.txt\\") != INVALID_FILE_ATTRIBUTES; },
       false, ERROR_PATH_NOT_FOUND},
      {"find", [&] { return fs->findFirstFile(u"\\temp\\", nullptr) != INVALID_HANDLE_VALUE; }, false,
       ERROR_FILE_NOT_FOUND},
      {"find a file", [&] { return fs->findFirstFile(u"\\x.txt\\", nullptr) != INVALID_HANDLE_VALUE; }, false,
       ERROR_FILE_NOT_FOUND},
      {"mkdir", [&] { return fs->createDirectory(u"\\d\\") != 0; }, true, ERROR_SUCCESS},
      {"attributes of a folder", [&] { return fs->getFileAttributes(u"\\d\\") == FILE_ATTRIBUTE_DIRECTORY; }, true,
       ERROR_SUCCESS},
      {"move a folder", [&] { return fs->moveFile(u"\\d\\", u"\\e\\") != 0; }, true, ERROR_SUCCESS},
      {"rmdir", [&] { return fs->removeDirectory(u"\\e\\") != 0; }, true, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    setLastError(0);
    EXPECT_EQ(c.call(), c.ok) << c.what;
    EXPECT_EQ(lastError(), c.error) << c.what;
  }
  EXPECT_EQ(get(u"\\x.txt"), "X");
  // The first three names are targets of refused calls. The folders d and e did exist and were
  // moved away and removed by the last rows.
  for (auto gone : {"n.txt", "c.txt", "m.txt", "d", "e"}) EXPECT_FALSE(fs_test::stdfs::exists(root / gone)) << gone;
}

// Paths are at most MAX_PATH - 1 code units; longer ones fail before any lookup.
TEST_F(FileSystemTest, PathLengthLimit) {
  const std::u16string a(100, u'a'), b(100, u'b');
  ASSERT_TRUE(fs->createDirectory(u"\\" + a));
  ASSERT_TRUE(fs->createDirectory(u"\\" + a + u"\\" + b));
  // 1 + 100 + 1 + 100 + 1 + 56 is 259 code units, the longest path allowed.
  const std::u16string longest = u"\\" + a + u"\\" + b + u"\\" + std::u16string(56, u'c');
  ASSERT_EQ(longest.size(), 259u);
  put(longest, "deep");
  EXPECT_EQ(get(longest), "deep");
  const std::u16string tooLong = longest + u"d";
  EXPECT_EQ(fs->createFile(tooLong, kReadWrite, kShareAll, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
  EXPECT_EQ(lastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_EQ(fs->getFileAttributes(tooLong), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(lastError(), ERROR_FILENAME_EXCED_RANGE);
  // Repeated separators are skipped when names are split, yet they count towards the length, so
  // this does not shrink to \x.
  EXPECT_FALSE(fs->createDirectory(std::u16string(4000, u'\\') + u"x"));
  EXPECT_EQ(lastError(), ERROR_FILENAME_EXCED_RANGE);
  // Patterns obey the same limit as paths; this one has 404 code units.
  EXPECT_EQ(fs->findFirstFile(u"\\" + a + u"\\" + b + u"\\*" + std::u16string(200, u'?'), nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(lastError(), ERROR_FILENAME_EXCED_RANGE);
  // The host is checked directly, since a name cut to fit or a file made before the check would
  // not show in the error.
  EXPECT_FALSE(fs_test::stdfs::exists(root / std::string(100, 'a') / std::string(100, 'b') / (std::string(56, 'c') + "d")));
}

TEST_F(FileSystemTest, AttributesFromTheHost) {
  put(u"\\plain.txt", "x");
  put(u"\\.dotted", "x");
  put(u"\\locked.txt", "x");
  ::chmod((root / "locked.txt").c_str(), 0444);
  EXPECT_EQ(fs->getFileAttributes(u"\\plain.txt"), FILE_ATTRIBUTE_ARCHIVE);
  // A leading dot in the name is what makes a file hidden to the device.
  EXPECT_EQ(fs->getFileAttributes(u"\\.dotted"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
  // Mode 0444 has no write permission, which the device reports as read-only.
  EXPECT_EQ(fs->getFileAttributes(u"\\locked.txt"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(fs->getFileAttributes(u"\\"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(fs->getFileAttributes(u"\\missing"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);

  // Read-only holds even for a runtime whose host rights ignore permissions.
  EXPECT_EQ(fs->createFile(u"\\locked.txt", GENERIC_WRITE, kShareAll, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  EXPECT_FALSE(fs->deleteFile(u"\\locked.txt"));
  EXPECT_EQ(lastError(), ERROR_ACCESS_DENIED);
  // Replacing a read-only file is refused even though overwriting is allowed by the last argument,
  // and its content stays.
  EXPECT_FALSE(fs->copyFile(u"\\plain.txt", u"\\locked.txt", 0));
  EXPECT_EQ(get(u"\\locked.txt"), "x");
  // The read-only attribute does not stop the call that creates the file from getting a write
  // handle; the attribute shows once the file exists.
  HANDLE h = fs->createFile(u"\\new-locked", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  fs->closeHandle(h);
  EXPECT_EQ(fs->getFileAttributes(u"\\new-locked"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
}

TEST_F(FileSystemTest, FindPatterns) {
  for (auto name : {u"\\a.txt", u"\\b.TXT", u"\\readme", u"\\c.dat", u"\\temp\\t1.txt", u"\\temp\\t2.txt"}) {
    put(name, "x");
  }
  // Collects the names in the order they are found, or none if the first search fails. A search
  // that runs out must end with ERROR_NO_MORE_FILES, which is read before findClose can change it.
  auto findAll = [&](std::u16string_view pattern) {
    std::vector<std::u16string> names;
    FindData d;
    HANDLE h = fs->findFirstFile(pattern, &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(d.cFileName);
    while (fs->findNextFile(h, &d));
    EXPECT_EQ(lastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(fs->findClose(h));
    return names;
  };
  using Names = std::vector<std::u16string>;
  EXPECT_EQ(findAll(u"\\*.txt"), (Names{u"a.txt", u"b.TXT"}));
  // A pattern without a leading separator searches the root. The order ignores case, so My
  // Documents comes after c.dat; by code units the capitals would come first. The system folder is
  // absent.
  EXPECT_EQ(findAll(u"*.*"), (Names{u"a.txt", u"b.TXT", u"c.dat", u"My Documents", u"Program Files", u"readme",
                                     u"temp", u"Windows"}));
  EXPECT_EQ(findAll(u"\\?.dat"), (Names{u"c.dat"}));
  EXPECT_EQ(findAll(u"\\TEMP\\t*"), (Names{u"t1.txt", u"t2.txt"}));
  // Without wildcards the search still reports the stored name, t2.txt, not the spelling asked
  // for.
  EXPECT_EQ(findAll(u"/temp/T2.TXT"), (Names{u"t2.txt"}));
  EXPECT_EQ(findAll(u"\\temp\\*.*"), (Names{u"t1.txt", u"t2.txt"}));  // no "." or ".."

  FindData d;
  d.nFileSizeLow = 0;
  ASSERT_NE(fs->findFirstFile(u"\\a.txt", &d), INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.nFileSizeLow, 1u);
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
  EXPECT_GT(d.ftLastWriteTime, 116444736000000000u);

  // No match in an existing folder and a missing folder give different errors.
  EXPECT_EQ(fs->findFirstFile(u"\\*.none", &d), INVALID_HANDLE_VALUE);
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(fs->findFirstFile(u"\\missing\\*", &d), INVALID_HANDLE_VALUE);
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(fs->findNextFile(99, &d));
  EXPECT_EQ(lastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FileSystemTest, StorageCardShowsAHostFolder) {
  auto card = base / "applets";
  fs_test::stdfs::create_directories(card / "games");
  writeHost(card / "games" / "x.app", "app");
  ASSERT_TRUE(fs->mountStorageCard(card.string()));

  EXPECT_EQ(get(u"\\Storage Card\\games\\X.APP"), "app");
  EXPECT_EQ(get(u"\\storage card/games/x.app"), "app");
  // The temporary bit sets the card apart from ordinary folders, which have the directory bit
  // alone.
  EXPECT_EQ(fs->getFileAttributes(u"\\Storage Card"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY);
  // The card's own folder is fixed: it can be neither removed nor renamed, though its contents can
  // change.
  EXPECT_FALSE(fs->removeDirectory(u"\\Storage Card"));
  EXPECT_FALSE(fs->moveFile(u"\\Storage Card", u"\\elsewhere"));
  FindData d;
  // The mounted folder lives outside the root on the host, so the search has to add it to the
  // root's listing.
  ASSERT_NE(fs->findFirstFile(u"\\Stor*", &d), INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.cFileName, u"Storage Card");

  // Between the two roots.
  put(u"\\My Documents\\m.txt", "m");
  EXPECT_TRUE(fs->moveFile(u"\\My Documents\\m.txt", u"\\Storage Card\\m.txt"));
  EXPECT_EQ(readHost(card / "m.txt"), "m");
  EXPECT_TRUE(fs->copyFile(u"\\Storage Card\\m.txt", u"\\temp\\m.txt", 1));
  EXPECT_EQ(get(u"\\temp\\m.txt"), "m");

  // A host path is translated by whichever of the two roots contains it. One outside both gives an
  // empty string, and so does the system folder although it lies within the root.
  EXPECT_EQ(fs->toDevicePath((card / "games" / "x.app").string()), u"\\Storage Card\\games\\x.app");
  EXPECT_EQ(fs->toDevicePath((root / "temp" / "m.txt").string()), u"\\temp\\m.txt");
  EXPECT_EQ(fs->toDevicePath(root.string()), u"\\");
  EXPECT_EQ(fs->toDevicePath((outside / "secret.txt").string()), u"");
  EXPECT_EQ(fs->toDevicePath(fs->systemFolder()), u"");
  // The result carries the names as the host spells them, so Games becomes games.
  EXPECT_EQ(fs->toHostPath(u"\\STORAGE CARD\\Games\\x.app"), (card / "games" / "x.app").string());
  // The file need not exist yet, only its place.
  EXPECT_EQ(fs->toHostPath(u"\\temp\\new.txt"), (root / "temp" / "new.txt").string());
}

// \Storage Card is another volume: files move to it and from it, folders do not.
TEST_F(FileSystemTest, FoldersDoNotMoveBetweenTheRootAndTheStorageCard) {
  auto card = base / "applets";
  fs_test::stdfs::create_directories(card / "games");
  ASSERT_TRUE(fs->mountStorageCard(card.string()));
  ASSERT_TRUE(fs->createDirectory(u"\\My Documents\\sub"));
  put(u"\\My Documents\\sub\\f.txt", "f");
  // The rows build on each other: the fourth moves sub to the root, and the fifth takes the file
  // out of it there. Within one volume a folder may move, and a single file may cross.
  struct Case {
    const char16_t* from;
    const char16_t* to;
    bool ok;
    DWORD error;
  } cases[] = {
      {u"\\My Documents\\sub", u"\\Storage Card\\sub", false, ERROR_NOT_SAME_DEVICE},
      {u"\\Storage Card\\games", u"\\My Documents\\games", false, ERROR_NOT_SAME_DEVICE},
      {u"\\Storage Card\\games", u"\\Storage Card\\play", true, ERROR_SUCCESS},
      {u"\\My Documents\\sub", u"\\sub", true, ERROR_SUCCESS},
      {u"\\sub\\f.txt", u"\\Storage Card\\f.txt", true, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    setLastError(0);
    EXPECT_EQ(fs->moveFile(c.from, c.to) != 0, c.ok) << fs_test::stdfs::path(c.from) << " to " << fs_test::stdfs::path(c.to);
    EXPECT_EQ(lastError(), c.error);
  }
  EXPECT_TRUE(fs_test::stdfs::is_directory(card / "play"));
  EXPECT_TRUE(fs_test::stdfs::is_directory(root / "sub"));
  EXPECT_EQ(readHost(card / "f.txt"), "f");
  // A refused folder move must not leave a partly made copy on the other side.
  EXPECT_FALSE(fs_test::stdfs::exists(card / "sub"));
  EXPECT_FALSE(fs_test::stdfs::exists(root / "My Documents" / "games"));
}

TEST_F(FileSystemTest, WholeFiles) {
  std::vector<uint8_t> bytes = {1, 0, 2, 255};
  ASSERT_TRUE(fs->writeWholeFile(u"\\temp\\w.bin", bytes));
  EXPECT_EQ(fs->readWholeFile(u"\\TEMP\\W.BIN"), bytes);
  // Four bytes are replaced by one, so anything left of the old tail would show in the next read.
  ASSERT_TRUE(fs->writeWholeFile(u"\\temp\\w.bin", std::vector<uint8_t>{9}));  // replaces
  EXPECT_EQ(fs->readWholeFile(u"\\temp\\w.bin"), std::vector<uint8_t>{9});
  // The second argument limits the size: the file has one byte, so a limit of 0 refuses it.
  EXPECT_FALSE(fs->readWholeFile(u"\\temp\\w.bin", 0));
  EXPECT_EQ(lastError(), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_FALSE(fs->readWholeFile(u"\\temp\\none"));
  EXPECT_EQ(lastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(fs->writeWholeFile(u"\\none\\x", bytes));
  EXPECT_EQ(lastError(), ERROR_PATH_NOT_FOUND);
}

TEST_F(FileSystemTest, ReopeningTheDeviceKeepsItsFiles) {
  put(u"\\My Documents\\keep.txt", "kept");
  // The first device is closed before the folder is opened again, so the file can only come from
  // the host folder and not from anything held in memory.
  fs.reset();
  fs = FileSystem::open(root.string());
  ASSERT_TRUE(fs);
  EXPECT_EQ(get(u"\\My Documents\\keep.txt"), "kept");
  std::string error;
  writeHost(base / "plainfile", "x");
  // A regular file cannot serve as the root: open returns nothing and puts the reason into error.
  EXPECT_FALSE(FileSystem::open((base / "plainfile").string(), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
