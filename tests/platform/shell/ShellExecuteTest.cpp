// What ShellExecuteEx starts for applets, documents, shortcuts and device
// programs, and what it refuses.
#include "platform/shell/ShellExecute.h"
#include "platform/shell/Shortcut.h"
#include "platform/threads/ErrorCodes.h"
#include "platform/threads/LastError.h"
#include "tests/platform/shell/ShellServicesFixture.h"

namespace {

using namespace platform::shell;
using platform::DWORD;
using shell_test::ShellDevice;

// A starter that records what it is asked to start takes the place of the host, so the tests
// compare texts such as "applet ..." or "help ..." and launch nothing.
class ShellExecuteTest : public ShellDevice {
 protected:
  void SetUp() override {
    ShellDevice::SetUp();
    put("My Documents/game.app");
    put("My Documents/notes.txt");
    put("My Documents/page.HTM");
    put("My Documents/photo.jpg");
    put("My Documents/tool.sh", "#!/bin/sh\n", true);
    put("My Documents/run.desktop", "[Desktop Entry]\n");
  }
  // The result of ShellExecuteEx, and the last error when it failed.
  std::pair<platform::BOOL, DWORD> run(const char16_t* verb, const char16_t* file, const char16_t* params = u"",
                                       bool hostOpen = false, DWORD size = kShellExecuteInfoSize) {
    // A new executor for each call, so nothing is carried over from one call to the next except
    // what the device's files, its settings and the starter hold.
    ShellExecutor shell({files.get(), settings.get(), &starter, hostOpen});
    SHELLEXECUTEINFO info;
    info.cbSize = size;
    info.lpVerb = verb;
    info.lpFile = file;
    info.lpParameters = params;
    // Cleared first, so an error left by an earlier call cannot pass for this one's.
    platform::threads::SetLastError(0);
    const platform::BOOL ok = shell.ShellExecuteEx(&info);
    return {ok, ok ? 0 : platform::threads::GetLastError()};
  }
};

TEST_F(ShellExecuteTest, ProgramsAndDocumentsStartWhatTheDeviceServes) {
  // The started text shows who gets the file: an applet starts under its device path, while a text
  // or HTML document goes to the help viewer with "file:" put in front. Parameters given to
  // vchelp.exe itself pass unchanged, and the quotes around the applet's path for VCSHELL.EXE are
  // taken off. Case does not matter in verbs, paths and extensions.
  struct Case {
    const char16_t* verb;
    const char16_t* file;
    const char16_t* params;
    const char* started;
  } cases[] = {
      {u"open", u"\\My Documents\\game.app", u"", "applet \\My Documents\\game.app"},
      {u"", u"\\my documents\\GAME.APP", u"", "applet \\my documents\\GAME.APP"},  // no verb is open
      {u"OPEN", u"\\My Documents\\notes.txt", u"", "help file:\\My Documents\\notes.txt"},
      {u"open", u"\\My Documents\\page.HTM", u"", "help file:\\My Documents\\page.HTM"},
      // The device programs by their paths or bare names.
      {u"open", u"\\Windows\\vchelp.exe", u"file:\\x.htm", "help file:\\x.htm"},
      {u"open", u"vchelp.exe", u"file:\\x.htm", "help file:\\x.htm"},
      {u"open", u"\\Windows\\VCSHELL.EXE", u"\"\\My Documents\\game.app\"", "applet \\My Documents\\game.app"},
  };
  for (const Case& c : cases) {
    // The starter keeps its list between calls, so it is emptied to leave exactly one entry for
    // each case.
    starter.started.clear();
    EXPECT_EQ(run(c.verb, c.file, c.params), std::make_pair(1, DWORD(0)));
    EXPECT_EQ(starter.started, std::vector<std::string>{c.started});
  }
}

TEST_F(ShellExecuteTest, WhatCannotStartReturnsZeroAndStartsNothing) {
  using platform::ERROR_ACCESS_DENIED;
  using platform::ERROR_FILE_NOT_FOUND;
  using platform::ERROR_INVALID_PARAMETER;
  // The error tells which step refused. A missing file is ERROR_FILE_NOT_FOUND; an existing one
  // with no command for the verb is ERROR_NO_ASSOCIATION. With hostOpen set, tool.sh gets as far
  // as the host's opener and is turned down there with ERROR_ACCESS_DENIED. The print case shows
  // that other verbs are not passed on to the host.
  struct Case {
    const char16_t* verb;
    const char16_t* file;
    bool hostOpen;
    DWORD error;
  } cases[] = {
      {u"open", u"\\My Documents\\missing.txt", false, ERROR_FILE_NOT_FOUND},
      {u"open", u"", false, ERROR_FILE_NOT_FOUND},
      {u"open", u"\\Windows\\other.exe", false, ERROR_FILE_NOT_FOUND},
      {u"open", u"\\My Documents", false, ERROR_NO_ASSOCIATION},
      {u"open", u"\\My Documents\\photo.jpg", false, ERROR_NO_ASSOCIATION},
      {u"print", u"\\My Documents\\notes.txt", false, ERROR_NO_ASSOCIATION},
      // Host programs never start, not even through the host's opener.
      {u"open", u"\\My Documents\\tool.sh", false, ERROR_NO_ASSOCIATION},
      {u"open", u"\\My Documents\\tool.sh", true, ERROR_ACCESS_DENIED},
      {u"open", u"\\My Documents\\run.desktop", true, ERROR_ACCESS_DENIED},
      {u"open", u"\\..\\outside.txt", true, ERROR_FILE_NOT_FOUND},
      {u"print", u"\\My Documents\\photo.jpg", true, ERROR_NO_ASSOCIATION},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.verb, c.file, u"", c.hostOpen), std::make_pair(0, c.error)) << platform::text::utf16ToUtf8(c.file);
  }
  // The applet itself could start; the wrong structure size alone makes the call fail.
  EXPECT_EQ(run(u"open", u"\\My Documents\\game.app", u"", false, 64), std::make_pair(0, ERROR_INVALID_PARAMETER));
  // Nothing has emptied the list since the test began, so this covers every call above.
  EXPECT_TRUE(starter.started.empty());
}

TEST_F(ShellExecuteTest, ADocumentWithoutAssociationGoesToTheHostOnlyWhenAllowed) {
  EXPECT_EQ(run(u"open", u"\\My Documents\\photo.jpg", u"", true).first, 1);
  // The host knows nothing of device paths, so it gets the real path below root.
  EXPECT_EQ(starter.started, std::vector<std::string>{"host " + (root / "My Documents" / "photo.jpg").string()});
}

TEST_F(ShellExecuteTest, AssociationsAreTheDevicesOwnAndCanBeChanged) {
  // An association takes two steps: the extension names a class, and the class holds a command
  // under each verb. Both keys are needed for .jpg, while notes.txt needs just a Print command,
  // because .txt already leads to txtfile.
  settings->writeText(u"HKEY_CLASSES_ROOT\\.jpg", u"", u"jpegfile");
  // %1 is replaced by the document's path as it stands, and the rest of the line is kept, giving
  // "\My Documents\photo.jpg -x".
  settings->writeText(u"HKEY_CLASSES_ROOT\\jpegfile\\Shell\\Open\\Command", u"", u"vchelp.exe %1 -x");
  // The quotes keep the space from ending the program's path. There is no %1, so the applet starts
  // without the document.
  settings->writeText(u"HKEY_CLASSES_ROOT\\txtfile\\Shell\\Print\\Command", u"", u"\"\\My Documents\\game.app\"");
  settings->writeText(u"HKEY_CLASSES_ROOT\\.sh", u"", u"shfile");
  // An association cannot widen what may run: the command names a host program, so the open is
  // still refused.
  settings->writeText(u"HKEY_CLASSES_ROOT\\shfile\\Shell\\Open\\Command", u"", u"/bin/sh %1");
  EXPECT_EQ(run(u"open", u"\\My Documents\\photo.jpg").first, 1);
  EXPECT_EQ(run(u"print", u"\\My Documents\\notes.txt").first, 1);
  EXPECT_EQ(run(u"open", u"\\My Documents\\tool.sh"), std::make_pair(0, platform::ERROR_ACCESS_DENIED));
  EXPECT_EQ(starter.started,
            (std::vector<std::string>{"help \\My Documents\\photo.jpg -x", "applet \\My Documents\\game.app"}));
}

TEST_F(ShellExecuteTest, ShortcutsAreFollowedWithTheirParameters) {
  ASSERT_TRUE(files->createDirectory(u"\\Windows\\Desktop"));
  ASSERT_TRUE(SHCreateShortcut(*files, u"\\Windows\\Desktop\\Game.lnk", u"\\My Documents\\game.app"));
  // A shortcut to a shortcut: both have to be followed to reach the applet.
  ASSERT_TRUE(SHCreateShortcut(*files, u"\\Windows\\Desktop\\Again.lnk", u"\\Windows\\Desktop\\Game.lnk"));
  // The closing quote ends the target, and everything after the space is its parameters, so
  // "file:\a b.htm" arrives whole despite its own space.
  ASSERT_TRUE(SHCreateShortcut(*files, u"\\Windows\\Desktop\\Help.lnk", u"\"\\Windows\\vchelp.exe\" file:\\a b.htm"));
  // Points to itself. Following has to give up at some point, and the result is
  // ERROR_FILE_NOT_FOUND, as for a missing target.
  ASSERT_TRUE(SHCreateShortcut(*files, u"\\Windows\\Desktop\\Loop.lnk", u"\\Windows\\Desktop\\Loop.lnk"));
  // Creating a shortcut does not require its target to exist; the failure comes when it is opened.
  ASSERT_TRUE(SHCreateShortcut(*files, u"\\Windows\\Desktop\\Gone.lnk", u"\\My Documents\\gone.app"));
  EXPECT_EQ(run(u"open", u"\\Windows\\Desktop\\Game.lnk").first, 1);
  EXPECT_EQ(run(u"open", u"\\Windows\\Desktop\\Again.lnk").first, 1);
  EXPECT_EQ(run(u"open", u"\\Windows\\Desktop\\Help.lnk").first, 1);
  EXPECT_EQ(run(u"open", u"\\Windows\\Desktop\\Loop.lnk"), std::make_pair(0, platform::ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(run(u"open", u"\\Windows\\Desktop\\Gone.lnk"), std::make_pair(0, platform::ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(starter.started, (std::vector<std::string>{"applet \\My Documents\\game.app",
                                                       "applet \\My Documents\\game.app", "help file:\\a b.htm"}));
}

TEST_F(ShellExecuteTest, AStartTheHostRefusesFails) {
  // Makes the starter report failure, which has to reach the caller as a zero result with
  // ERROR_ACCESS_DENIED, although the file and its type are fine.
  starter.succeed = false;
  EXPECT_EQ(run(u"open", u"\\My Documents\\game.app"), std::make_pair(0, platform::ERROR_ACCESS_DENIED));
}

TEST_F(ShellExecuteTest, CreateProcessStartsOnlyTheDevicesPrograms) {
  // Opening through the host is allowed here, yet tool.sh and /bin/sh are still refused:
  // CreateProcessW does not fall back on the host.
  ShellExecutor shell({files.get(), settings.get(), &starter, true});
  EXPECT_TRUE(shell.CreateProcessW(u"\\Windows\\vchelp.exe", u"file:\\My Documents\\notes.txt"));
  EXPECT_FALSE(shell.CreateProcessW(u"\\My Documents\\tool.sh", u""));
  EXPECT_FALSE(shell.CreateProcessW(u"/bin/sh", u"-c true"));
  EXPECT_EQ(starter.started, std::vector<std::string>{"help file:\\My Documents\\notes.txt"});
}

TEST(ShellExecuteWithoutDevice, Fails) {
  // Without files, settings or a starter the call has to fail before it uses any of them. The size
  // is set correctly below so that it is not the reason.
  ShellExecutor shell({});
  SHELLEXECUTEINFO info;
  info.cbSize = kShellExecuteInfoSize;
  info.lpFile = u"\\x.app";
  EXPECT_FALSE(shell.ShellExecuteEx(&info));
  EXPECT_FALSE(shell.ShellExecuteEx(nullptr));
}

}  // namespace
