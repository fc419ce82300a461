#include "platform/automation/Driver.h"

#include <algorithm>
#include <cerrno>  // program_invocation_short_name
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/text/Utf8.h"

namespace platform::automation {

Driver::Driver(Device& device, ModalAnswers& answers, Activity& activity, LineWriter errors)
    : device_(device), answers_(answers), activity_(activity), errors_(std::move(errors)) {}

void Driver::report(int line, const std::string& message) const {
  std::string text = "script:" + std::to_string(line) + ": " + message;
  if (errors_) {
    errors_(text);
    return;
  }
  // As the program's other lines about its run: "vcshell: script:3: ...".
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
  std::fflush(stderr);
}

void Driver::expectAnswers(const Script& script) {
  int ahead[4] = {};
  for (const auto& c : script.commands) {
    if (c.kind == CommandKind::answer) ++ahead[size_t(AnswerKind::button)];
    if (c.kind == CommandKind::input) ++ahead[size_t(AnswerKind::input)];
    if (c.kind == CommandKind::file) ++ahead[size_t(AnswerKind::file)];
    if (c.kind == CommandKind::menu) ++ahead[size_t(AnswerKind::menu)];
  }
  for (size_t k = 0; k < 4; ++k) answers_.setAnswersAhead(AnswerKind(k), ahead[k]);
}

void Driver::run(const Script& script) {
  for (const auto& e : script.errors) report(e.line, e.message);
  expectAnswers(script);
  for (const auto& c : script.commands) {
    if (stopped_) break;
    execute(c);
  }
  answers_.scriptFinished();
}

void Driver::execute(const Command& c) {
  switch (c.kind) {
    case CommandKind::tap: tap(c.x, c.y); break;
    case CommandKind::down: pen(PenAction::down, c.x, c.y); break;
    case CommandKind::move: pen(PenAction::move, c.x, c.y); break;
    case CommandKind::up: pen(PenAction::up, c.x, c.y); break;
    case CommandKind::key: key(c.key); break;
    case CommandKind::type: type(c.text); break;
    case CommandKind::answer: answer(c.button); break;
    case CommandKind::input: input(c.text); break;
    case CommandKind::file: file(c.cancel ? std::nullopt : std::optional(c.text)); break;
    case CommandKind::menu:
      if (!menu(c.path)) {
        std::u16string joined;
        for (const auto& p : c.path) joined += (joined.empty() ? u"" : u">") + p;
        report(c.line, "no menu item " + text::utf16ToUtf8(joined));
      }
      break;
    case CommandKind::wait: pause(c.ms); break;
    case CommandKind::idle:
      if (!idle() && !stopped_) report(c.line, "still busy after 10 s");
      break;
    case CommandKind::screenshot:
      if (!screenshot(c.hostPath)) report(c.line, "cannot write " + c.hostPath);
      break;
    case CommandKind::close: close(); break;
  }
}

// A pen event may make more input (a soft key types, a button posts a command), so
// each one is handled to its end before the script goes on.
void Driver::pen(PenAction action, int x, int y) {
  device_.pen(action, x, y);
  device_.flush();
}

void Driver::tap(int x, int y) {
  pen(PenAction::down, x, y);
  pen(PenAction::up, x, y);
}

void Driver::key(const KeyStroke& k) {
  if (k.vk) device_.key(k.vk, true);
  if (k.ch) device_.character(k.ch);
  if (k.vk) device_.key(k.vk, false);
}

void Driver::type(std::u16string_view text) {
  for (char16_t ch : text) {
    // Each half of a surrogate pair goes as a character of its own.
    bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
    key(surrogate ? KeyStroke{0, ch} : keyStrokeOf(ch));
  }
}

void Driver::file(std::optional<std::u16string> path) {
  ModalAnswer a;
  a.cancelled = !path || path->empty();
  if (path) a.text = *path;
  answers_.provide(AnswerKind::file, a);
}

bool Driver::menu(const std::vector<std::u16string>& path) {
  if (path.empty()) return false;
  if (auto popup = answers_.innermostOpen(AnswerKind::menu)) {
    bool matches = false;
    for (const auto& item : popup->items) matches = matches || (path.size() == 1 && shell::sameMenuText(item.text, path[0]));
    if (matches) {
      answers_.provide(AnswerKind::menu, {0, path[0], false});
      return true;
    }
    // Like a tap beside the pop-up menu: it closes, choosing nothing.
    answers_.answerOpen(AnswerKind::menu, {});
  }
  device_.flush();  // the input before it comes first
  if (device_.pickMenu(path)) {
    answers_.consumeAhead(AnswerKind::menu);
    return true;
  }
  if (path.size() == 1) {
    answers_.provide(AnswerKind::menu, {0, path[0], false});
    return true;
  }
  answers_.consumeAhead(AnswerKind::menu);
  return false;
}

void Driver::close() {
  device_.flush();
  device_.close();
}

// Waits come in slices, so that stop() ends them soon.
constexpr int kSliceMs = 50;

void Driver::pause(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stopped_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, kSliceMs)));
  }
}

bool Driver::idle(int ms) {
  device_.flush();
  for (int waited = 0;; waited += kSliceMs) {
    if (activity_.waitIdle(std::min(kSliceMs, ms - waited > 0 ? ms - waited : 0))) return true;
    if (stopped_ || waited >= ms) return false;
  }
}

bool Driver::waitsInVain() {
  if (!activity_.waitsOnlyForScript(false)) return false;  // busy: no need to look closer
  device_.flush();
  // A window closed meanwhile means the host is ending the run itself.
  return device_.mainWindowOpen() && activity_.waitsOnlyForScript(device_.timersRunning());
}

bool Driver::closeWhenEnded(int ms) {
  for (int waited = 0; !activity_.waitEnded(kSliceMs); waited += kSliceMs) {
    if (stopped_ || (ms >= 0 && waited >= ms)) return false;
    if (waitsInVain()) {
      // Closed before (by the script, as a user would) the applet stayed blocked:
      // this close only completes that one.
      if (!activity_.endWasRequested()) waitedInVain_ = true;
      close();
    }
  }
  close();
  return true;
}

}  // namespace platform::automation
