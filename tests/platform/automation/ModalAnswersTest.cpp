/*
 * Checks which answer a modal box ends with and what is written about it. runModal opens a box and
 * hands back a future, so the test can act while the box is held. An answer can be queued early
 * with provide, announced with setAnswersAhead and given later, or passed to an open box with
 * answerOpen; scriptFinished ends held boxes with their defaults. A test that must act on an open
 * box calls waitOpen first, as the box may not be open when runModal returns.
 */
#include "platform/automation/ModalAnswers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "FakeModal.h"

namespace platform::automation {
namespace {

using namespace std::chrono_literals;
using testing::messageBox;
using testing::request;
using testing::runModal;

struct Fixture : ::testing::Test {
  Activity activity;
  std::mutex linesMutex;
  std::vector<std::string> lines;
  // The callback may run on another thread than the test's, so it and written() share linesMutex.
  // The mutex and the vector stand before this member so that they are built earlier and destroyed
  // later than the callback that uses them.
  ModalAnswers answers{activity, [this](const std::string& l) {
                         std::lock_guard lock(linesMutex);
                         lines.push_back(l);
                       }};
  std::vector<std::string> written() {
    std::lock_guard lock(linesMutex);
    return lines;
  }
};

using ModalAnswersTest = Fixture;

TEST_F(ModalAnswersTest, DefaultsWithoutAnyScriptedAnswer) {
  // Style 4 is a Yes/No box, so its first button is Yes. Style 0x40 adds only an icon and leaves
  // OK as the sole button.
  EXPECT_EQ(runModal(answers, messageBox(u"Quit?", u"Sure\r\nreally\nnow", 4)).get().button, IDYES);
  EXPECT_EQ(runModal(answers, messageBox(u"Note", u"Saved", 0x40)).get().button, IDOK);
  EXPECT_EQ(runModal(answers, request(ModalKind::inputDialog, u"Name?")).get().text, u"");
  EXPECT_TRUE(runModal(answers, request(ModalKind::fileSave)).get().cancelled);
  EXPECT_EQ(runModal(answers, request(ModalKind::popupMenu)).get().button, 0);
  // The file and menu requests add no lines: two boxes and one input dialog make all six.
  EXPECT_EQ(written(), (std::vector<std::string>{"msgbox \"Quit?\": Sure\\nreally\\nnow", "msgbox -> Yes",
                                                  "msgbox \"Note\": Saved", "msgbox -> OK", "input \"Name?\"",
                                                  "input -> "}));
  EXPECT_FALSE(answers.innermostOpen());
}

TEST_F(ModalAnswersTest, AnswersGivenEarlyGoToTheNextBoxesInOrder) {
  answers.provide(AnswerKind::button, {IDCANCEL, {}, false});
  answers.provide(AnswerKind::button, {IDNO, {}, false});  // not a button of an OK box: its first button
  answers.provide(AnswerKind::input, {0, u"Ann\r\nLee", false});
  answers.provide(AnswerKind::file, {0, u"\\My Documents\\a.txt", false});
  EXPECT_EQ(runModal(answers, messageBox(u"C", u"T", 1)).get().button, IDCANCEL);
  EXPECT_EQ(runModal(answers, messageBox(u"C", u"T", 0)).get().button, IDOK);
  EXPECT_EQ(runModal(answers, request(ModalKind::inputDialog)).get().text, u"Ann\r\nLee");
  auto f = runModal(answers, request(ModalKind::fileOpen)).get();
  EXPECT_FALSE(f.cancelled);
  EXPECT_EQ(f.text, u"\\My Documents\\a.txt");
  // The answer is written as one line, whatever breaks it holds.
  EXPECT_EQ(runModal(answers, request(ModalKind::inputDialog)).get().text, u"");
  auto lines = written();
  ASSERT_GE(lines.size(), 4u);
  // Only the last four lines are compared, because the message boxes wrote theirs earlier. The
  // break \r\n stays whole in the result but is written as one \n mark.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"input \"\"", "input -> Ann\\nLee", "input \"\"", "input -> "}));
}

TEST_F(ModalAnswersTest, BoxWaitsForAnAnswerTheScriptStillHasAhead) {
  activity.appletStarted();  // the applet's thread opens the box
  // One answer is announced but not yet given, so the box must hold instead of taking its default
  // at once.
  answers.setAnswersAhead(AnswerKind::button, 1);
  auto box = runModal(answers, messageBox(u"Delete", u"All?", 3));
  auto open = answers.waitOpen(AnswerKind::button, 5000);
  ASSERT_TRUE(open);
  EXPECT_EQ(open->caption, u"Delete");
  EXPECT_TRUE(activity.idle());  // a box waiting for its answer counts as idle
  EXPECT_EQ(box.wait_for(50ms), std::future_status::timeout);
  answers.provide(AnswerKind::button, {IDNO, {}, false});
  // Read right after provide, so the change to busy must happen inside that call. Otherwise an
  // idle step could pass before the applet has reacted to its answer.
  EXPECT_FALSE(activity.idle());  // busy again as soon as the answer is on its way
  EXPECT_EQ(box.get().button, IDNO);
  EXPECT_EQ(written().back(), "msgbox -> No");
}

TEST_F(ModalAnswersTest, ScriptEndGivesHeldBoxesTheirDefaults) {
  answers.setAnswersAhead(AnswerKind::input, 1);
  // Two answers are announced for a single box, so one is still outstanding when the script ends.
  answers.setAnswersAhead(AnswerKind::button, 2);
  auto dialog = runModal(answers, request(ModalKind::inputDialog, u"Age"));
  auto box = runModal(answers, messageBox(u"C", u"T", 4));
  ASSERT_TRUE(answers.waitOpen(AnswerKind::input, 5000));
  ASSERT_TRUE(answers.waitOpen(AnswerKind::button, 5000));
  answers.scriptFinished();
  EXPECT_EQ(dialog.get().text, u"");
  EXPECT_EQ(box.get().button, IDYES);
}

TEST_F(ModalAnswersTest, InteractiveBoxesWaitForThePerson) {
  // Without this flag the box would end at once with its default, as no answer is queued or
  // announced.
  answers.setInteractive(true);
  auto box = runModal(answers, messageBox(u"C", u"T", 1));
  ASSERT_TRUE(answers.waitOpen(AnswerKind::button, 5000));
  EXPECT_TRUE(answers.answerOpen(AnswerKind::button, {IDCANCEL, {}, false}));
  EXPECT_EQ(box.get().button, IDCANCEL);
  EXPECT_FALSE(answers.answerOpen(AnswerKind::button, {IDOK, {}, false}));  // nothing open any more
}

TEST_F(ModalAnswersTest, PopupMenusAreAnsweredByItemText) {
  auto popup = [] {
    auto r = request(ModalKind::popupMenu);
    // The answer "exit" has to match "E&xit\tCtrl+Q": case, the & mark and the text after the tab
    // don't count. The result is the item's id, 99.
    r.items = {{u"&Open", 1}, {u"", 0}, {u"E&xit\tCtrl+Q", 99}};
    return r;
  };
  answers.provide(AnswerKind::menu, {0, u"exit", false});
  EXPECT_EQ(runModal(answers, popup()).get().button, 99);
  // No item has this text, so the menu ends with 0, the same result as without an answer.
  answers.provide(AnswerKind::menu, {0, u"Close", false});
  EXPECT_EQ(runModal(answers, popup()).get().button, 0);
}

TEST(ModalText, OneLineAndMenuText) {
  EXPECT_EQ(oneLine(u"a\r\nb\rc\nd\n\n"), "a\\nb\\nc\\nd\\n\\n");
  EXPECT_EQ(oneLine(u"\u00E9"), "\xC3\xA9");
  EXPECT_TRUE(shell::sameMenuText(u"&Console", u"console"));
  EXPECT_TRUE(shell::sameMenuText(u"E&xit\tCtrl+Q", u"Exit"));
  // Empty text doesn't even match itself, so an empty answer can't pick a separator.
  EXPECT_FALSE(shell::sameMenuText(u"", u""));
  EXPECT_FALSE(shell::sameMenuText(u"Con", u"Console"));
}

}  // namespace
}  // namespace platform::automation
