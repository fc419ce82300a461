/*
 * Tests the device root, the script and the applet file, and turns the first obstacle found into a
 * one-line message; an empty string means that the check passed. Each function goes from the most
 * basic condition to the most specific, so the message names the real cause and not a later
 * effect. System reasons come from errno. The checks share no state, and rootProblem() may create
 * the folder it is asked about.
 */
#include "host/StartCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "applet/LoadedApplet.h"
#include "platform/automation/Script.h"
#include "platform/automation/Session.h"

namespace host {
namespace {

// errno is overwritten by later calls, so this belongs right after the call that failed.
std::string systemError() { return std::strerror(errno); }

}  // namespace

std::string rootProblem(const std::string& root, const std::string& label) {
  const std::string name = label + root;
  struct stat st;
  if (::stat(root.c_str(), &st) != 0) {
    std::error_code ec;
    // Makes missing parent folders as well. A failure comes back in `ec`, not as an exception.
    std::filesystem::create_directories(root, ec);
    if (ec) return name + ": cannot create the folder: " + ec.message();
    // Fills `st` for the new folder; the type test below depends on it.
    if (::stat(root.c_str(), &st) != 0) return name + ": " + systemError();
  }
  if (!S_ISDIR(st.st_mode)) return name + ": not a folder";
  // On a folder, X is the right to reach the entries inside, which reading its list of names does
  // not give.
  if (::access(root.c_str(), R_OK | X_OK) != 0) return name + ": cannot read: " + systemError();
  if (::access(root.c_str(), W_OK) != 0) return name + ": cannot write: " + systemError();
  return {};
}

std::string scriptProblem(const std::string& script) {
  if (script.empty() || script == "-") return {};
  // Cleared first so that a reason left by some earlier call is not reported when readScript()
  // fails without setting one.
  errno = 0;
  std::optional<std::string> text = platform::automation::Session::readScript(script);
  if (!text) return "--script=" + script + ": cannot read" + (errno ? ": " + systemError() : std::string());
  platform::automation::Script parsed = platform::automation::parseScript(*text);
  if (parsed.errors.empty()) return {};
  // Only the first error is told, to keep the message to one line.
  const auto& first = parsed.errors.front();
  return "script:" + std::to_string(first.line) + ": " + first.message;
}

// Messages show the path as given, while the tests use the host path. They run only for kind
// `unknown` and narrow it down: missing, a folder, unreadable, empty, and last an unrecognised
// format.
std::string notAnAppletProblem(const std::string& given, const std::string& hostPath, const StartupChoice& choice) {
  if (given.empty() || choice.kind != AppletKind::unknown) return {};
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0) return given + ": cannot open: " + systemError();
  if (S_ISDIR(st.st_mode)) return given + ": a folder, not an applet";
  if (::access(hostPath.c_str(), R_OK) != 0) return given + ": cannot open: " + systemError();
  if (st.st_size == 0) return given + ": an empty file, not an applet";
  return given + ": not an applet (no known format version)";
}

std::string loadProblem(const std::string& given, const std::string& hostPath, std::vector<uint8_t>& file) {
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return given + ": cannot open: " + systemError();
  file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return given + ": cannot read: " + systemError();
  // A trial load: its result is only tested, while the bytes stay in `file` for the caller.
  if (!applet::load(file)) return given + ": an applet file that cannot be loaded (damaged or cut short)";
  return {};
}

}  // namespace host
