/*
 * Checks how a filter argument becomes a dialog's filter list, and where the open and save dialog
 * builtins get the path they return. That path comes from a script run by an automation driver,
 * from a default cancel when no answer is ahead or no hooks are set, or from a dialogs object
 * placed in the runtime's builtin state. For a scripted answer the builtin runs on the test's
 * thread and the driver on a second one, and they meet in the fixture's shared answers object.
 */
#include <thread>

#include "FileHarness.h"
#include "builtins/data/files/FileBuiltinState.h"
#include "builtins/data/files/FileDialogs.h"
#include "platform/automation/Driver.h"
#include "platform/automation/ModalAnswers.h"

namespace {

using namespace files_test;
using builtins::data::dialogFilters;
using builtins::data::FileDialogKind;
using builtins::data::FileDialogRequest;
using builtins::data::FileFilter;
namespace automation = platform::automation;

TEST(FileDialogFilters, PairsUpToTheFirstEmptyDescription) {
  using Filters = std::vector<std::pair<std::u16string, std::u16string>>;
  auto pairs = [](std::u16string_view arg) {
    Filters out;
    for (const FileFilter& f : dialogFilters(arg)) out.emplace_back(f.description, f.pattern);
    return out;
  };
  // One pair in the argument gives two filters, because an All Documents pair follows the caller's
  // own.
  EXPECT_EQ(pairs(u"Text files|*.txt"), (Filters{{u"Text files", u"*.txt"}, {u"All Documents (*.*)", u"*.*"}}));
  EXPECT_EQ(pairs(u"Text|*.txt|Pictures|*.bmp"),
            (Filters{{u"Text", u"*.txt"}, {u"Pictures", u"*.bmp"}, {u"All Documents (*.*)", u"*.*"}}));
  EXPECT_EQ(pairs(u""), Filters{});             // an empty first entry ends the list
  // The trailing bar leaves an empty description after the first pair, which ends the list before
  // the All Documents pair is reached: one filter, not two.
  EXPECT_EQ(pairs(u"Text|*.txt|"), (Filters{{u"Text", u"*.txt"}}));
}

// The automation side of a headless run, with no screen behind it.
class NoScreen : public automation::Device {
 public:
  void pen(automation::PenAction, int, int) override {}
  void key(platform::UINT, bool) override {}
  void character(char16_t) override {}
  void flush() override {}
  bool pickMenu(const std::vector<std::u16string>&) override { return false; }
  void close() override {}
  bool mainWindowOpen() override { return true; }
  bool timersRunning() override { return false; }
  bool screenshot(const std::string&) override { return false; }
  platform::HWND findWindow(std::u16string_view, std::u16string_view) override { return 0; }
  platform::COLORREF pixel(int, int) override { return 0xFFFFFFFF; }
};

class FileDialogBuiltins : public FileBuiltinsFixture {
 protected:
  void SetUp() override {
    FileBuiltinsFixture::SetUp();
    automation::setModalHooks(&answers);
  }
  void TearDown() override {
    // The hooks point at a member of this fixture, so they must be cleared before the fixture is
    // destroyed.
    automation::setModalHooks(nullptr);
    FileBuiltinsFixture::TearDown();
  }
  // Runs the script on its own thread while the applet thread calls the builtin.
  std::u16string dialogWithScript(const char* builtin, const std::string& script, std::u16string filter = u"") {
    automation::Driver driver(screen, answers, activity, [](const std::string&) {});
    automation::Script parsed = automation::parseScript(script);
    // As the host does before the applet starts: a dialog that opens before the
    // script reaches its answer waits for it.
    int files = 0;
    for (const auto& c : parsed.commands) files += c.kind == automation::CommandKind::file;
    // Must come before the thread starts. The builtin may ask first, and with a count of 0 it
    // would take the default cancel instead of waiting.
    answers.setAnswersAhead(automation::AnswerKind::file, files);
    std::thread runner([&] { driver.run(parsed); });
    std::u16string chosen = callString(builtin, {S(filter)});
    // The thread uses the local driver and parsed script by reference, so it has to end before
    // they go out of scope.
    runner.join();
    return chosen;
  }

  automation::Activity activity;
  std::vector<std::string> lines;
  // Built from activity and writing to lines, so it is declared after both.
  automation::ModalAnswers answers{activity, [this](const std::string& l) { lines.push_back(l); }};
  NoScreen screen;
};

TEST_F(FileDialogBuiltins, AHeadlessScriptAnswersTheOpenDialog) {
  writeHost(root / "My Documents" / "a.txt", "chosen text");
  std::u16string path = dialogWithScript("fileopendlg", "file \\My Documents\\a.txt\n", u"Text files|*.txt");
  EXPECT_EQ(path, u"\\My Documents\\a.txt");
  int32_t h = callInt("fileopen", {S(path), I(0), I(0)});
  ASSERT_NE(h, -1);
  EXPECT_EQ(callString("fileread", {I(h), I(100)}), u"chosen text");
  call("fileclose", {I(h)});
}

TEST_F(FileDialogBuiltins, CancelledOrUnansweredDialogsGiveTheEmptyString) {
  // A file command with no path is an answer too: it cancels the dialog.
  EXPECT_EQ(dialogWithScript("filesavedlg", "file\n"), u"");
  // No answer anywhere ahead: the default, a cancel.
  EXPECT_EQ(callString("fileopendlg", {S(u"")}), u"");
  automation::setModalHooks(nullptr);
  EXPECT_EQ(callString("fileopendlg", {S(u"")}), u"");
}

TEST_F(FileDialogBuiltins, TheHostsDialogsAndFullScreen) {
  struct Dialogs : builtins::data::FileDialogs {
    std::u16string show(const FileDialogRequest& r) override {
      requests.push_back(r);
      return answer;
    }
    std::vector<FileDialogRequest> requests;
    std::u16string answer;
  } dialogs;
  int restored = 0;
  runtime.state<builtins::data::FileBuiltinState>().dialogs = &dialogs;
  // Both the dialogs pointer and this lambda refer to locals, so they are valid only until the
  // test body ends.
  runtime.state<builtins::data::FileBuiltinState>().restoreFullScreen = [&] { ++restored; };

  // The folder's 6 characters and the 300 after it make 306, so the builtin has to cut the path.
  dialogs.answer = u"\\temp\\" + std::u16string(300, u'x');
  std::u16string chosen = callString("filesavedlg", {S(u"Text|*.txt")});
  EXPECT_EQ(chosen.size(), 259u);  // what the 260-character buffer holds
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].kind, FileDialogKind::save);
  EXPECT_EQ(dialogs.requests[0].flags, 0x201004u);
  EXPECT_EQ(dialogs.requests[0].filters.size(), 2u);
  EXPECT_EQ(restored, 1);

  dialogs.answer = u"";
  EXPECT_EQ(callString("fileopendlg", {S(u"")}), u"");
  EXPECT_EQ(dialogs.requests[1].kind, FileDialogKind::open);
  // The count rises after a cancelled dialog as well, once for each dialog shown.
  EXPECT_EQ(restored, 2);
}

}  // namespace
