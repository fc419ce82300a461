// Shortcut files, the command lines in them, and the recent-documents folder.
#include "platform/shell/RecentDocs.h"
#include "platform/shell/Shortcut.h"
#include "tests/platform/fs/TempDevice.h"
#include "tests/platform/shell/ShellServicesFixture.h"

namespace {

using namespace platform::shell;
using shell_test::ShellDevice;
namespace stdfs = std::filesystem;

// Spaces before the program and between it and the parameters are dropped, but those inside the
// parameters stay. Quotes are taken off the program and left on the parameters; without a closing
// quote the rest of the line is the program.
TEST(CommandLineTest, SplitsAProgramFromItsParameters) {
  struct Case {
    const char16_t* line;
    const char16_t* program;
    const char16_t* parameters;
  } cases[] = {
      {u"\\Windows\\a.exe", u"\\Windows\\a.exe", u""},
      {u"  \\Windows\\a.exe   -x  y", u"\\Windows\\a.exe", u"-x  y"},
      {u"\"\\My Documents\\a b.app\" \"%1\"", u"\\My Documents\\a b.app", u"\"%1\""},
      {u"\"\\unclosed quote", u"\\unclosed quote", u""},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    CommandLine l = splitCommandLine(c.line);
    EXPECT_EQ(l.program, c.program);
    EXPECT_EQ(l.parameters, c.parameters);
  }
  // The program is quoted when it holds a space, since splitting would otherwise end it there:
  // "\My" would be the program.
  EXPECT_EQ(joinCommandLine(u"\\My Documents\\a.app", u""), u"\"\\My Documents\\a.app\"");
  EXPECT_EQ(joinCommandLine(u"\\a.app", u"-x"), u"\\a.app -x");
}

class ShortcutTest : public ShellDevice {};

TEST_F(ShortcutTest, AShortcutIsOneCountedLineAndReadsBack) {
  ASSERT_TRUE(files->createDirectory(u"\\Windows\\Start Menu"));
  ASSERT_TRUE(SHCreateShortcut(*files, u"\\Windows\\Start Menu\\Notes.lnk", u"\\My Documents\\n\u00f6tes.app"));
  EXPECT_EQ(fs_test::readHost(root / "Windows" / "Start Menu" / "Notes.lnk"),
            "25#\"\\My Documents\\n\xc3\xb6tes.app\"");
  // The path is given in another case on purpose: device names are found without regard to it.
  std::optional<CommandLine> back = readShortcut(*files, u"\\windows\\start menu\\notes.LNK");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->program, u"\\My Documents\\n\u00f6tes.app");
  EXPECT_EQ(back->parameters, u"");
  // A second shortcut at the same place replaces the first.
  ASSERT_TRUE(SHCreateShortcut(*files, u"\\Windows\\Start Menu\\Notes.lnk", u"\\Windows\\vchelp.exe"));
  // The new line is shorter than the old one, so the exact comparison also shows that no tail of
  // the old text is left.
  EXPECT_EQ(fs_test::readHost(root / "Windows" / "Start Menu" / "Notes.lnk"), "19#\\Windows\\vchelp.exe");
}

TEST_F(ShortcutTest, ShortcutsThatCannotBeMadeOrReadFail) {
  // Refused in turn: an empty target, a parent folder that does not exist and is not created, and
  // a path that climbs above the device's root.
  EXPECT_FALSE(SHCreateShortcut(*files, u"\\Windows\\x.lnk", u""));
  EXPECT_FALSE(SHCreateShortcut(*files, u"\\No Such Folder\\x.lnk", u"\\a.app"));
  EXPECT_FALSE(SHCreateShortcut(*files, u"\\..\\x.lnk", u"\\a.app"));
  // In order: an empty file, no number before the #, no # at all, a number with no text after it,
  // a number that starts with a letter, and bytes that are not UTF-8.
  for (const char* bytes : {"", "#\\a.app", "12\\a.app", "3#", "x3#\\a.app", "5#\xff\xfe"}) {
    put("Windows/bad.lnk", bytes);
    EXPECT_FALSE(readShortcut(*files, u"\\Windows\\bad.lnk")) << bytes;
  }
  // The count of 6 covers exactly \a.app, so the line end and what follows it are ignored.
  put("Windows/crlf.lnk", "6#\\a.app\r\nmore");
  EXPECT_EQ(readShortcut(*files, u"\\Windows\\crlf.lnk")->program, u"\\a.app");
  EXPECT_FALSE(readShortcut(*files, u"\\Windows\\missing.lnk"));
  // Begins with the same counted text as the file above, but is 10008 bytes long and is refused.
  put("Windows/big.lnk", "6#\\a.app" + std::string(10000, ' '));
  EXPECT_FALSE(readShortcut(*files, u"\\Windows\\big.lnk"));
}

TEST_F(ShortcutTest, RecentDocumentsAreShortcutsInTheirFolder) {
  put("My Documents/a.txt");
  put("My Documents/Sub/b.txt");
  SHAddToRecentDocs(*files, SHARD_PATH, u"\\My Documents\\a.txt");
  SHAddToRecentDocs(*files, SHARD_PATH, u"\\My Documents\\Sub\\b.txt");
  SHAddToRecentDocs(*files, SHARD_PATH, u"\\My Documents\\a.txt");  // again: replaces
  // This call and the next two name a missing file, a folder and nothing; none of them may leave
  // an entry.
  SHAddToRecentDocs(*files, SHARD_PATH, u"\\My Documents\\missing.txt");
  SHAddToRecentDocs(*files, SHARD_PATH, u"\\My Documents");
  SHAddToRecentDocs(*files, SHARD_PATH, u"");
  SHAddToRecentDocs(*files, 1, u"\\My Documents\\a.txt");
  // A set, because the order in which a directory is listed is not fixed.
  std::set<std::string> listed;
  for (auto& e : stdfs::directory_iterator(root / "Windows" / "Recent")) listed.insert(e.path().filename().string());
  EXPECT_EQ(listed, (std::set<std::string>{"a.txt.lnk", "b.txt.lnk"}));
  EXPECT_EQ(readShortcut(*files, u"\\Windows\\Recent\\b.txt.lnk")->program, u"\\My Documents\\Sub\\b.txt");
  // A null path clears the list. The folder itself has to stay, as is_empty would throw if it were
  // gone.
  SHAddToRecentDocs(*files, SHARD_PATH, nullptr);
  EXPECT_TRUE(stdfs::is_empty(root / "Windows" / "Recent"));
}

}  // namespace
