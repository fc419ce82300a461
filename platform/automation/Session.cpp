#include "platform/automation/Session.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace platform::automation {

Session::Session(SessionOptions options, Activity& activity)
    : options_(std::move(options)),
      activity_(activity),
      answers_(activity),
      device_(options_.menus),
      driver_(device_, answers_, activity) {
  answers_.setInteractive(!options_.headless);
  setModalHooks(&answers_);
}

Session::~Session() {
  driver_.stop();
  device_.cancel();
  answers_.scriptFinished();
  if (thread_.joinable()) thread_.join();
  if (modalHooks() == &answers_) setModalHooks(nullptr);
}

namespace {

// Standard input to its end, looking every so often whether to give up.
std::string readStandardInput(const Driver& driver) {
  std::string text;
  char buffer[4096];
  while (!driver.stopped()) {
    pollfd p{0, POLLIN, 0};
    int ready = ::poll(&p, 1, 50);
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    ssize_t n = ::read(0, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, size_t(n));
  }
  return text;
}

}  // namespace

std::optional<std::string> Session::readScript(const std::string& path) {
  std::stringstream text;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  text << in.rdbuf();
  return text.str();
}

bool Session::start() {
  // Standard input is read on the script's thread: it may come slowly from a pipe.
  std::optional<std::string> text;
  if (!options_.scriptPath.empty() && options_.scriptPath != "-") {
    text = readScript(options_.scriptPath);
    if (!text) {
      std::fprintf(stderr, "cannot read script %s\n", options_.scriptPath.c_str());
      return false;
    }
  }
  // Boxes that open before the script thread gets going wait for its answers; a
  // script still to be read from standard input may answer anything.
  Script script;
  if (text) {
    script = parseScript(*text);
    driver_.expectAnswers(script);
  } else if (options_.scriptPath == "-") {
    for (int k = 0; k < 4; ++k) answers_.setAnswersAhead(AnswerKind(k), 1);
  }
  thread_ = std::thread([this, script = std::move(script)]() mutable {
    if (options_.scriptPath == "-") script = parseScript(readStandardInput(driver_));
    if (badScript_ && !script.errors.empty()) {
      const ScriptError& first = script.errors.front();
      badScript_("script:" + std::to_string(first.line) + ": " + first.message);
      return;
    }
    driver_.run(script);
    if (options_.headless) driver_.closeWhenEnded();
  });
  return true;
}

}  // namespace platform::automation
