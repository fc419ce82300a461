/*
 * Brings modal boxes and scripted answers together, whichever comes first. An answer goes to the
 * innermost waiting box of its kind or is queued for the next one; a box without an answer is held
 * while one is still expected or a person may give it, and otherwise gets a default. State changes
 * happen under mutex_, while finish callbacks are gathered there and run after it is released.
 * Boxes that wait are also counted in Activity, so each must be counted out once.
 */
#include "platform/automation/ModalAnswers.h"

#include <chrono>
#include <cstdio>

#include "platform/automation/Script.h"
#include "platform/text/Utf8.h"

namespace platform::automation {

AnswerKind answerKindOf(ModalKind kind) {
  switch (kind) {
    case ModalKind::messageBox: return AnswerKind::button;
    case ModalKind::inputDialog: return AnswerKind::input;
    case ModalKind::fileOpen:
    case ModalKind::fileSave: return AnswerKind::file;
    case ModalKind::popupMenu: return AnswerKind::menu;
  }
  return AnswerKind::button;
}

// Keeps a log entry on one line: a CR LF pair becomes a single \n mark, as does a lone CR or LF.
std::string oneLine(std::u16string_view text) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out += u"\\n";
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += c;
    }
  }
  return text::utf16ToUtf8(out);
}

namespace {
// Callers have left their locked block by now, so a callback that comes back into this object
// doesn't find mutex_ held by its own thread.
void runAll(ModalAnswers::Finishes& finishes) {
  for (auto& [finish, answer] : finishes)
    if (finish) finish(answer);
}
}  // namespace

ModalAnswers::ModalAnswers(Activity& activity, LineWriter lines) : activity_(activity), lines_(std::move(lines)) {}

void ModalAnswers::write(const std::string& line) const {
  if (lines_) {
    lines_(line);
    return;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

ModalAnswer ModalAnswers::defaultAnswer(const OpenModal& box) {
  ModalAnswer a;
  switch (answerKindOf(box.kind)) {
    case AnswerKind::button: a.button = firstButton(box.style); break;
    // An unanswered file box counts as cancelled; input and menu boxes get an empty answer.
    case AnswerKind::file: a.cancelled = true; break;
    case AnswerKind::input:
    case AnswerKind::menu: break;
  }
  return a;
}

ModalAnswer ModalAnswers::fitted(const OpenModal& box, ModalAnswer answer) {
  // A button the box doesn't have would be meaningless to its caller, so the first one replaces
  // it.
  if (box.kind == ModalKind::messageBox && !hasButton(box.style, answer.button)) answer.button = firstButton(box.style);
  if (box.kind == ModalKind::fileOpen || box.kind == ModalKind::fileSave) {
    if (answer.text.empty()) answer.cancelled = true;
  }
  // A menu answer carries the item's text, and the first matching item supplies the id. Without a
  // match the button stays 0; with an empty text the given button is kept.
  if (box.kind == ModalKind::popupMenu && !answer.text.empty()) {
    answer.button = 0;
    for (const auto& item : box.items)
      if (shell::sameMenuText(item.text, answer.text)) {
        answer.button = int(item.id);
        break;
      }
  }
  return answer;
}

ModalTicket ModalAnswers::opened(ModalRequest request) {
  ModalTicket ticket;
  {
    std::lock_guard lock(mutex_);
    Entry entry;
    entry.box = {nextTicket_++, request.kind, std::move(request.caption), std::move(request.text), request.style,
                 std::move(request.items)};
    entry.finish = std::move(request.finish);
    ticket.id = entry.box.ticket;
    if (entry.box.kind == ModalKind::messageBox)
      write("msgbox \"" + oneLine(entry.box.caption) + "\": " + oneLine(entry.box.text));
    else if (entry.box.kind == ModalKind::inputDialog)
      write("input \"" + oneLine(entry.box.caption) + "\"");

    auto k = size_t(answerKindOf(entry.box.kind));
    // A queued answer wins, even in interactive mode. With none queued, the default is given only
    // if no answer is ahead and no person can reply; otherwise ticket.answer stays empty and the
    // box waits for its finish callback.
    if (!queued_[k].empty()) {
      ticket.answer = fitted(entry.box, queued_[k].front());
      queued_[k].pop_front();
    } else if (ahead_[k] == 0 && !interactive_) {
      ticket.answer = defaultAnswer(entry.box);
    }
    // Answered boxes stay listed until closed, but nothing may answer them again.
    // Only a box that waits for its answer makes the runtime idle.
    entry.finishing = ticket.answer.has_value();
    // Counted while mutex_ is held, so no answer can count the box out first. Activity ignores a
    // close at zero, and the late open would then leave the runtime idle for good.
    if (!entry.finishing) activity_.modalOpened();
    open_.push_back(std::move(entry));
  }
  changed_.notify_all();
  return ticket;
}

void ModalAnswers::closed(int ticket, const ModalAnswer& answer) {
  bool waited = false;
  {
    std::lock_guard lock(mutex_);
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      if (it->box.ticket != ticket) continue;
      if (it->box.kind == ModalKind::messageBox) write(std::string("msgbox -> ") + buttonName(answer.button));
      if (it->box.kind == ModalKind::inputDialog) write("input -> " + oneLine(answer.text));
      // A finishing box was counted out when its answer was given, or never counted in. Counting
      // it out again here would take away the count of another box still waiting. An unknown
      // ticket leaves this false.
      waited = !it->finishing;  // a person answered it
      open_.erase(it);
      break;
    }
  }
  if (waited) activity_.modalClosed();
  changed_.notify_all();
}

// The box stops waiting once its answer is on the way: the runtime is busy again
// until the box's thread has acted on it.
void ModalAnswers::markFinishingLocked(Entry& e) {
  // Needs mutex_ held and an entry not yet finishing, or the box would be counted out twice.
  e.finishing = true;
  activity_.modalClosed();
}

ModalAnswers::Entry* ModalAnswers::innermostLocked(AnswerKind kind) {
  // New boxes are appended, so searching from the back finds the innermost. The pointer holds only
  // while mutex_ is held and open_ is unchanged.
  for (auto it = open_.rbegin(); it != open_.rend(); ++it)
    if (!it->finishing && answerKindOf(it->box.kind) == kind) return &*it;
  return nullptr;
}

void ModalAnswers::releaseHeldLocked(
    Finishes& out) {
  if (interactive_) return;
  for (auto& e : open_) {
    // A box stays held while its own kind has answers ahead: with one input and no button ahead, a
    // message box is released and an input dialog is kept.
    if (e.finishing || ahead_[size_t(answerKindOf(e.box.kind))] > 0) continue;
    markFinishingLocked(e);
    // The callback is copied because closed() may erase the entry once the lock is gone.
    out.emplace_back(e.finish, defaultAnswer(e.box));
  }
}

void ModalAnswers::setInteractive(bool on) {
  Finishes release;
  {
    std::lock_guard lock(mutex_);
    interactive_ = on;
    // Only switching interactive mode off can release boxes here.
    releaseHeldLocked(release);
  }
  runAll(release);
}

void ModalAnswers::setAnswersAhead(AnswerKind kind, int count) {
  Finishes release;
  {
    std::lock_guard lock(mutex_);
    ahead_[size_t(kind)] = count < 0 ? 0 : count;
    releaseHeldLocked(release);
  }
  runAll(release);
}

void ModalAnswers::scriptFinished() {
  Finishes release;
  {
    std::lock_guard lock(mutex_);
    // All kinds are cleared first, since a count left above zero would keep its boxes held.
    for (int& a : ahead_) a = 0;
    releaseHeldLocked(release);
  }
  runAll(release);
}

void ModalAnswers::provide(AnswerKind kind, const ModalAnswer& answer) {
  std::function<void(const ModalAnswer&)> finish;
  ModalAnswer given;
  Finishes release;
  {
    std::lock_guard lock(mutex_);
    int& ahead = ahead_[size_t(kind)];
    // This answer is no longer ahead. If it was the last of its kind, other boxes of that kind
    // have nothing to wait for and get defaults below.
    if (ahead > 0) --ahead;
    if (Entry* e = innermostLocked(kind)) {
      // Marking comes before releaseHeldLocked(), which would otherwise give this box a default as
      // well. With one answer ahead and two boxes open, the inner gets the answer and the outer
      // its default.
      markFinishingLocked(*e);
      finish = e->finish;
      given = fitted(e->box, answer);
    } else {
      queued_[size_t(kind)].push_back(answer);
    }
    releaseHeldLocked(release);
  }
  if (finish) finish(given);
  runAll(release);
}

// For an expected answer that turned out not to go to a box, such as a menu command that picked a
// menu bar item.
void ModalAnswers::consumeAhead(AnswerKind kind) {
  Finishes release;
  {
    std::lock_guard lock(mutex_);
    int& ahead = ahead_[size_t(kind)];
    if (ahead > 0) --ahead;
    releaseHeldLocked(release);
  }
  runAll(release);
}

// Leaves ahead_ and the queue alone, so Driver::menu can dismiss a pop-up and still account for
// its command afterwards. False means no box of this kind was waiting.
bool ModalAnswers::answerOpen(AnswerKind kind, const ModalAnswer& answer) {
  std::function<void(const ModalAnswer&)> finish;
  ModalAnswer given;
  {
    std::lock_guard lock(mutex_);
    Entry* e = innermostLocked(kind);
    if (!e) return false;
    markFinishingLocked(*e);
    finish = e->finish;
    given = fitted(e->box, answer);
  }
  if (finish) finish(given);
  return true;
}

std::optional<OpenModal> ModalAnswers::innermostOpen() const {
  std::lock_guard lock(mutex_);
  for (auto it = open_.rbegin(); it != open_.rend(); ++it)
    if (!it->finishing) return it->box;
  return std::nullopt;
}

std::optional<OpenModal> ModalAnswers::innermostOpen(AnswerKind kind) const {
  std::lock_guard lock(mutex_);
  for (auto it = open_.rbegin(); it != open_.rend(); ++it)
    if (!it->finishing && answerKindOf(it->box.kind) == kind) return it->box;
  return std::nullopt;
}

std::optional<OpenModal> ModalAnswers::waitOpen(AnswerKind kind, int ms) const {
  std::unique_lock lock(mutex_);
  std::optional<OpenModal> found;
  // Boxes already open are found without waiting, and opened() wakes the search for later ones. A
  // box answered at its opening is finishing from the start and is not found.
  changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      if (!it->finishing && answerKindOf(it->box.kind) == kind) {
        found = it->box;
        return true;
      }
    return false;
  });
  return found;
}

}  // namespace platform::automation
