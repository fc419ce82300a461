// The automation's side of the modal hooks: writes the message-box and input-dialog
// lines to standard error, and answers each modal box with an answer given in
// advance, one the script will give later, the answer of a test, or its default.
//
// A box that opens with no answer waiting is held open while the script still has an
// answer of its kind ahead (so "answer" may come before or after the tap that opens
// the box); otherwise it gets its default at once (first button, empty text,
// cancelled file dialog, no menu item) unless a person is at the screen, who then
// answers it.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/Activity.h"
#include "platform/shell/MenuText.h"
#include "platform/ui/ControlConstants.h"
#include "platform/ui/Modal.h"
#include "platform/ui/controls/MessageBox.h"

namespace platform::automation {

// The window system's modal seam, which this implements, and the message box facts.
using ui::MenuChoice;
using ui::ModalAnswer;
using ui::ModalHooks;
using ui::ModalKind;
using ui::ModalRequest;
using ui::ModalTicket;
using ui::modalHooks;
using ui::setModalHooks;
using ui::controls::firstButton;
using ui::controls::hasButton;
using ui::IDABORT;
using ui::IDCANCEL;
using ui::IDIGNORE;
using ui::IDNO;
using ui::IDOK;
using ui::IDRETRY;
using ui::IDYES;

// What answers a box of a kind: message boxes take "answer", input dialogs "input",
// both file dialogs "file", pop-up menus "menu".
enum class AnswerKind { button, input, file, menu };
AnswerKind answerKindOf(ModalKind kind);

struct OpenModal {
  int ticket = 0;
  ModalKind kind = ModalKind::messageBox;
  std::u16string caption;
  std::u16string text;
  UINT style = 0;
  std::vector<MenuChoice> items;
};

class ModalAnswers : public ModalHooks {
 public:
  // Answers to hand to modal loops once the lock is released.
  using Finishes = std::vector<std::pair<std::function<void(const ModalAnswer&)>, ModalAnswer>>;
  using LineWriter = std::function<void(const std::string& line)>;
  // `lines` receives each line without its line end; the default writes to stderr.
  explicit ModalAnswers(Activity& activity, LineWriter lines = {});

  ModalTicket opened(ModalRequest request) override;
  void closed(int ticket, const ModalAnswer& answer) override;

  // A person at the screen answers boxes that nobody else answers.
  void setInteractive(bool on);
  // How many answers of each kind the running script still has ahead; 0 for all when
  // it is exhausted, which gives each box held open for one its default.
  void setAnswersAhead(AnswerKind kind, int count);
  void scriptFinished();

  // Answers the innermost open box of that kind, or keeps the answer for the next one.
  // Pop-up menus are answered by item text (`text`), matched as shell::sameMenuText; no
  // match chooses nothing. A pending "answers ahead" count of the kind goes down by one.
  void provide(AnswerKind kind, const ModalAnswer& answer);
  // One answer of the kind ahead was used elsewhere (a menu command that went to
  // the menu bar).
  void consumeAhead(AnswerKind kind);
  // Answers the innermost open box of that kind; false when none is open.
  bool answerOpen(AnswerKind kind, const ModalAnswer& answer);

  std::optional<OpenModal> innermostOpen() const;
  std::optional<OpenModal> innermostOpen(AnswerKind kind) const;
  // Waits until a box of that kind is open.
  std::optional<OpenModal> waitOpen(AnswerKind kind, int ms) const;

  static ModalAnswer defaultAnswer(const OpenModal& box);
  // The answer fitted to the box: a button it does not have becomes its first one.
  static ModalAnswer fitted(const OpenModal& box, ModalAnswer answer);

 private:
  struct Entry {
    OpenModal box;
    std::function<void(const ModalAnswer&)> finish;
    bool finishing = false;
  };

  void write(const std::string& line) const;
  // Takes the innermost open entry of the kind that is not already being finished.
  Entry* innermostLocked(AnswerKind kind);
  void markFinishingLocked(Entry& e);
  void releaseHeldLocked(Finishes& out);

  Activity& activity_;
  LineWriter lines_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Entry> open_;
  std::deque<ModalAnswer> queued_[4];
  int ahead_[4] = {};
  bool interactive_ = false;
  int nextTicket_ = 1;
};

// "\r\n", "\r" and "\n" as the two characters '\' 'n', for one-line output.
std::string oneLine(std::u16string_view text);

}  // namespace platform::automation
