#include "FileHarness.h"

namespace {

using namespace files_test;

using FileBuiltins = FileBuiltinsFixture;

TEST_F(FileBuiltins, OpenFlags) {
  struct Case {
    int32_t flags;
    bool existsBefore;
    bool opens;
    const char* contentAfter;  // nullptr: no file
  } cases[] = {
      {0, true, true, "old"},            // read, existing only
      {0, false, false, nullptr},
      {1, true, true, "old"},            // write, existing only: no truncation
      {2, false, false, nullptr},
      {3, true, false, "old"},           // invalid access
      {0x1003, false, false, nullptr},   // invalid access creates nothing
      {0x1001, true, true, ""},          // create: truncates
      {0x1000, false, true, ""},         // create with read access
      {0x3002, false, true, ""},         // open always: creates
      {0x3002, true, true, "old"},       // ... and keeps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags << " exists " << c.existsBefore);
    stdfs::remove(root / "f.txt");
    if (c.existsBefore) writeHost(root / "f.txt", "old");
    int32_t h = callInt("fileopen", {S(u"\\f.txt"), I(0), I(c.flags)});
    EXPECT_EQ(h != -1, c.opens);
    if (h != -1) {
      EXPECT_NE(h, 0);
      call("fileclose", {I(h)});
    }
    if (c.contentAfter) {
      EXPECT_EQ(readHost(root / "f.txt"), c.contentAfter);
    } else {
      EXPECT_FALSE(stdfs::exists(root / "f.txt"));
    }
  }
  // The handle mode table gets an entry only on success.
  EXPECT_EQ(callInt("fileopen2", {S(u"\\missing"), I(1), I(0)}), -1);
  EXPECT_EQ(callInt("filegetmode", {I(-1)}), 0);
}

TEST_F(FileBuiltins, WritesCountBytesInEachMode) {
  struct Case {
    int32_t mode;
    std::u16string text;
    int32_t n;
    int32_t result;
    std::string bytes;
  } cases[] = {
      {1, u"abc", -1, 6, std::string("a\0b\0c\0", 6)},
      {0, u"abc", -1, 3, "abc"},
      {0, u"abcdef", 2, 2, "ab"},
      {1, u"abcdef", 2, 2, std::string("a\0", 2)},
      {1, u"abcdef", 3, 3, std::string("a\0b", 3)},  // half a character
      {0, u"ab", 100, 2, "ab"},
      {0, u"\u20AC\u00E9\u0100", -1, 3, "\x80\xE9?"},  // the ANSI code page
      {1, u"\u20AC", -1, 2, "\xAC\x20"},
      {0, u"", 5, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " n " << c.n << " result " << c.result);
    int32_t h = callInt("fileopen", {S(u"\\w.bin"), I(c.mode), I(0x1001)});
    ASSERT_NE(h, -1);
    EXPECT_EQ(callInt("filewrite", {I(h), S(c.text), I(c.n)}), c.result);
    EXPECT_EQ(callInt("filesize", {I(h)}), int32_t(c.bytes.size()));
    call("fileclose", {I(h)});
    EXPECT_EQ(readHost(root / "w.bin"), c.bytes);
  }
}

TEST_F(FileBuiltins, ReadsInEachMode) {
  writeHost(root / "u.bin", std::string("h\0e\0l\0l\0o\0", 10));
  int32_t h = callInt("fileopen", {S(u"\\u.bin"), I(1), I(0)});
  EXPECT_EQ(callString("fileread", {I(h), I(5)}), u"he");  // an odd final byte is dropped
  EXPECT_EQ(callInt("filetell", {I(h)}), 5);                // ... but was read
  EXPECT_EQ(callString("fileread", {I(h), I(0)}), u"");
  // The rest, 5 bytes from an odd offset: the pairs come out shifted.
  EXPECT_EQ(callString("fileread", {I(h), I(-1)}), u"\x6C00\x6F00");
  EXPECT_EQ(callString("fileread", {I(h), I(4)}), u"");     // at the end
  call("fileclose", {I(h)});

  // A zero character ends the text, as a zero byte does in the other modes.
  writeHost(root / "z.bin", std::string("a\0\0\0b\0", 6));
  h = callInt("fileopen", {S(u"\\z.bin"), I(1), I(0)});
  EXPECT_EQ(callString("fileread", {I(h), I(6)}), u"a");
  EXPECT_EQ(callInt("filetell", {I(h)}), 6);
  EXPECT_EQ(callInt("fileseek", {I(h), I(2), I(0)}), 2);
  EXPECT_EQ(callString("fileread", {I(h), I(6)}), u"");  // a zero first: nothing
  call("fileclose", {I(h)});

  writeHost(root / "a.bin", std::string("caf\xE9 \x80\0tail", 11));
  h = callInt("fileopen", {S(u"\\a.bin"), I(0), I(0)});
  EXPECT_EQ(callString("fileread", {I(h), I(3)}), u"caf");
  EXPECT_EQ(callString("fileread", {I(h), I(100)}), u"\u00E9 \u20AC");  // stops at the zero byte
  EXPECT_EQ(callInt("filetell", {I(h)}), 11);
  call("fileclose", {I(h)});

  // A read through a handle without read access fails to the empty string.
  h = callInt("fileopen", {S(u"\\a.bin"), I(0), I(1)});
  EXPECT_EQ(callString("fileread", {I(h), I(3)}), u"");
  call("fileclose", {I(h)});
}

TEST_F(FileBuiltins, TheHandleModeTable) {
  int32_t h = callInt("fileopen", {S(u"\\m.txt"), I(1), I(0x1002)});
  ASSERT_NE(h, -1);
  call("filesetmode", {I(h), I(0)});  // does not replace the entry
  EXPECT_EQ(callInt("filegetmode", {I(h)}), 1);
  EXPECT_EQ(callInt("filewrite", {I(h), S(u"ab"), I(-1)}), 4);

  result = I(77);
  call("fileclose", {I(h)});
  EXPECT_EQ(result.asInt(), 77);  // sets no result
  EXPECT_EQ(callInt("filegetmode", {I(h)}), 0);
  call("filesetmode", {I(h), I(5)});  // no entry: recorded
  EXPECT_EQ(callInt("filegetmode", {I(h)}), 5);
  call("filesetmode", {I(h), I(1)});
  EXPECT_EQ(callInt("filegetmode", {I(h)}), 5);
  // A later handle with the same value keeps the old entry, as on the device.
  int32_t again = callInt("fileopen", {S(u"\\m.txt"), I(1), I(0)});
  EXPECT_EQ(again, h);
  EXPECT_EQ(callInt("filegetmode", {I(again)}), 5);
  call("fileclose", {I(again)});
}

TEST_F(FileBuiltins, PositionsAndTheNoFileHandle) {
  int32_t h = callInt("fileopen", {S(u"\\p.txt"), I(0), I(0x1002)});
  callInt("filewrite", {I(h), S(u"0123456789"), I(-1)});
  EXPECT_EQ(callInt("fileseek", {I(h), I(3), I(0)}), 3);
  EXPECT_EQ(callInt("fileseek", {I(h), I(2), I(1)}), 5);
  EXPECT_EQ(callInt("fileseek", {I(h), I(-1), I(2)}), 9);
  EXPECT_EQ(callInt("fileseek", {I(h), I(-10), I(1)}), -1);  // before the start
  EXPECT_EQ(callInt("filetell", {I(h)}), 9);
  EXPECT_EQ(callInt("fileseek", {I(h), I(0), I(3)}), -1);    // no such origin
  EXPECT_EQ(callInt("fileend", {I(h)}), 10);
  EXPECT_EQ(callInt("filesetlen", {I(h), I(4)}), 4);
  EXPECT_EQ(callInt("filetell", {I(h)}), 4);
  EXPECT_EQ(callInt("filesetlen", {I(h), I(6)}), 6);
  EXPECT_EQ(callInt("filelen", {I(h)}), 6);
  call("fileflush", {I(h)});
  call("fileclose", {I(h)});
  EXPECT_EQ(readHost(root / "p.txt"), std::string("0123\0\0", 6));

  struct Case {
    const char* name;
    std::vector<vm::Value> args;
    int32_t result;
  } noFile[] = {
      {"filewrite", {I(-1), S(u"abc"), I(-1)}, -1}, {"filesize", {I(-1)}, 0}, {"filelen", {I(-1)}, 0},
      {"filesetlen", {I(-1), I(5)}, 0},             {"filetell", {I(-1)}, 0}, {"fileseek", {I(-1), I(1), I(0)}, 0},
      {"fileend", {I(-1)}, 0},
  };
  for (const Case& c : noFile) EXPECT_EQ(callInt(c.name, c.args), c.result) << c.name;
  EXPECT_EQ(callString("fileread", {I(-1), I(5)}), u"");
  call("fileclose", {I(-1)});
  call("fileflush", {I(-1)});

  // A value that is not an open handle fails the platform call.
  EXPECT_EQ(callInt("filesize", {I(999)}), -1);
  EXPECT_EQ(callInt("fileseek", {I(999), I(0), I(0)}), -1);
  EXPECT_EQ(callInt("filewrite", {I(999), S(u"abc"), I(-1)}), 3);  // the count, written or not
  EXPECT_EQ(callString("fileread", {I(999), I(0x7FFFFFFF)}), u"");
}

// Positions and sizes are 32-bit: a seek whose result does not fit gives -1 and
// leaves the pointer, and no write lands past 4 GiB (the file is sparse on the host).
TEST_F(FileBuiltins, PositionsStayWithin32Bits) {
  writeHost(root / "keep.txt", "0123456789");
  int32_t h = callInt("fileopen", {S(u"\\keep.txt"), I(0), I(2)});
  ASSERT_NE(h, -1);
  EXPECT_EQ(callInt("fileseek", {I(h), I(0x7FFFFFFF), I(0)}), 0x7FFFFFFF);
  EXPECT_EQ(callInt("fileseek", {I(h), I(0x7FFFFFFF), I(1)}), -2);  // 0xFFFFFFFE still fits
  EXPECT_EQ(callInt("fileseek", {I(h), I(2), I(1)}), -1);
  EXPECT_EQ(callInt("filetell", {I(h)}), -2);
  EXPECT_EQ(callInt("filewrite", {I(h), S(u"ab"), I(-1)}), 2);  // the count, though refused
  EXPECT_EQ(callInt("filesize", {I(h)}), 10);
  EXPECT_EQ(callInt("filetell", {I(h)}), -2);
  EXPECT_EQ(stdfs::file_size(root / "keep.txt"), 10u);

  // A refused move in filesetlen cuts nothing at the old pointer.
  EXPECT_EQ(callInt("fileseek", {I(h), I(4), I(0)}), 4);
  EXPECT_EQ(callInt("filesetlen", {I(h), I(-1)}), 10);
  EXPECT_EQ(callInt("filetell", {I(h)}), 4);
  EXPECT_EQ(callInt("filesetlen", {I(h), I(0x7FFFFFFF)}), 0x7FFFFFFF);
  EXPECT_EQ(callInt("filesetlen", {I(h), I(6)}), 6);
  call("fileclose", {I(h)});
  EXPECT_EQ(readHost(root / "keep.txt"), "012345");
}

// A trailing separator names a directory: files are not opened or created
// through it and find matches nothing, while the directory builtins take it.
TEST_F(FileBuiltins, TrailingSeparatorAndOverlongPaths) {
  writeHost(root / "x.txt", "X");
  EXPECT_EQ(callInt("fileopen", {S(u"\\x.txt\\"), I(0), I(0)}), -1);
  EXPECT_EQ(callInt("fileopen", {S(u"\\x.txt\\"), I(0), I(0x1001)}), -1);
  EXPECT_EQ(callInt("fileopen", {S(u"\\new.txt\\"), I(0), I(0x3002)}), -1);
  EXPECT_EQ(callInt("filedel", {S(u"\\x.txt\\")}), 0);
  EXPECT_EQ(readHost(root / "x.txt"), "X");
  EXPECT_FALSE(stdfs::exists(root / "new.txt"));
  EXPECT_EQ(callString("findfile", {I(1), S(u"\\temp\\")}), u"");
  EXPECT_EQ(callString("findfile", {I(0), S(u"")}), u"");
  EXPECT_EQ(callInt("mkdir", {S(u"\\d\\")}), 1);
  EXPECT_EQ(callInt("fileattr", {S(u"\\d\\")}), 16);
  EXPECT_EQ(callInt("fileattr", {S(u"\\x.txt\\")}), -1);
  EXPECT_EQ(callInt("rmdir", {S(u"\\d\\")}), 1);
  EXPECT_FALSE(stdfs::exists(root / "d"));

  const std::u16string tooLong = u"\\" + std::u16string(300, u'n');
  EXPECT_EQ(callInt("fileopen", {S(tooLong), I(0), I(0x3002)}), -1);
  EXPECT_EQ(callInt("mkdir", {S(tooLong)}), 0);
  EXPECT_EQ(callInt("fileattr", {S(tooLong)}), -1);
  EXPECT_EQ(callString("findfile", {I(1), S(u"\\" + std::u16string(300, u'*'))}), u"");
}

TEST_F(FileBuiltins, FindFile) {
  for (auto name : {"b.txt", "a.txt", "c.dat"}) writeHost(root / "My Documents" / name, "x");
  EXPECT_EQ(callString("findfile", {I(1), S(u"\\My Documents\\*.txt")}), u"a.txt");
  EXPECT_EQ(callString("findfile", {I(0), S(u"ignored")}), u"b.txt");
  EXPECT_EQ(callString("findfile", {I(0), S(u"")}), u"");
  EXPECT_EQ(callString("findfile", {I(0), S(u"")}), u"");
  // A new search replaces an open one.
  EXPECT_EQ(callString("findfile", {I(1), S(u"\\My Documents\\*")}), u"a.txt");
  EXPECT_EQ(callString("findfile", {I(1), S(u"\\My Documents\\c.*")}), u"c.dat");
  EXPECT_EQ(callString("findfile", {I(2), S(u"")}), u"");
  // No match, then the next: both empty.
  EXPECT_EQ(callString("findfile", {I(1), S(u"\\My Documents\\*.none")}), u"");
  EXPECT_EQ(callString("findfile", {I(0), S(u"\\My Documents\\*.none")}), u"");
  EXPECT_EQ(callString("findfile", {I(1), S(u"\\nowhere\\*")}), u"");
}

TEST_F(FileBuiltins, CopyAndMoveArgumentOrders) {
  struct Case {
    const char* name;
    std::vector<vm::Value> args;
    int32_t result;
    const char* aAfter;  // content of \a, nullptr: gone
    const char* bAfter;
  } cases[] = {
      {"filecopy", {S(u"\\b"), S(u"\\a"), I(0)}, 1, "A", "A"},   // target first
      {"copyfile", {S(u"\\a"), S(u"\\b"), I(0)}, 1, "A", "A"},   // source first
      {"filecopy", {S(u"\\b"), S(u"\\a"), I(1)}, 0, "A", "B"},   // fail if exists
      {"copyfile", {S(u"\\a"), S(u"\\b"), I(1)}, 0, "A", "B"},
      {"filemove", {S(u"\\c"), S(u"\\a"), }, 1, nullptr, "B"},    // target first
      {"movefile", {S(u"\\a"), S(u"\\c")}, 1, nullptr, "B"},       // source first
      {"movefile", {S(u"\\a"), S(u"\\b")}, 0, "A", "B"},          // onto an existing file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto n : {"a", "b", "c"}) stdfs::remove(root / n);
    writeHost(root / "a", "A");
    writeHost(root / "b", "B");
    EXPECT_EQ(callInt(c.name, c.args), c.result);
    if (c.aAfter) EXPECT_EQ(readHost(root / "a"), c.aAfter); else EXPECT_FALSE(stdfs::exists(root / "a"));
    EXPECT_EQ(readHost(root / "b"), c.bAfter);
  }
}

TEST_F(FileBuiltins, DirectoriesAttributesAndDelete) {
  EXPECT_EQ(callInt("mkdir", {S(u"\\My Documents\\New")}), 1);
  EXPECT_EQ(callInt("mkdir", {S(u"\\My Documents\\new")}), 0);
  EXPECT_EQ(callInt("fileattr", {S(u"\\my documents\\NEW")}), 16);
  writeHost(root / "My Documents" / "New" / "f", "x");
  EXPECT_EQ(callInt("fileattr", {S(u"\\My Documents\\New\\f")}), 32);
  EXPECT_EQ(callInt("rmdir", {S(u"\\My Documents\\New")}), 0);  // not empty
  EXPECT_EQ(callInt("filedel", {S(u"\\My Documents\\New\\f")}), 1);
  EXPECT_EQ(callInt("filedel", {S(u"\\My Documents\\New\\f")}), 0);
  EXPECT_EQ(callInt("rmdir", {S(u"\\My Documents\\New")}), 1);
  EXPECT_EQ(callInt("fileattr", {S(u"\\My Documents\\New")}), -1);
  EXPECT_EQ(callInt("fileattr", {S(u"\\..\\etc\\passwd")}), -1);
  // A path ends at its first zero character, as a C string does.
  writeHost(root / "z", "x");
  EXPECT_EQ(callInt("fileattr", {S(std::u16string(u"\\z\0junk", 7))}), 32);
}

TEST_F(FileBuiltins, WithoutAFileSystemEverythingFails) {
  runtime.files = nullptr;
  EXPECT_EQ(callInt("fileopen", {S(u"\\x"), I(0), I(0x3002)}), -1);
  EXPECT_EQ(callInt("mkdir", {S(u"\\x")}), 0);
  EXPECT_EQ(callInt("fileattr", {S(u"\\temp")}), -1);
  EXPECT_EQ(callString("findfile", {I(1), S(u"*")}), u"");
  EXPECT_EQ(callString("fileread", {I(1), I(5)}), u"");
  EXPECT_EQ(callInt("filewrite", {I(1), S(u"abc"), I(-1)}), 3);
  EXPECT_EQ(callInt("filesize", {I(1)}), 0);
}

}  // namespace
