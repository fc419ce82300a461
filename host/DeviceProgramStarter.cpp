/*
 * Starts sibling programs and the host's opener as child processes. Each request builds an
 * argument list and ends in spawn, which holds the mutex while it reaps ended children, starts the
 * new one and records it. A true result means only that the process started, not that it went on
 * to succeed.
 */
#include "host/DeviceProgramStarter.h"

#include <sys/wait.h>

#include <algorithm>
#include <filesystem>

#include "host/RuntimeProcess.h"
#include "host/Startup.h"
#include "platform/fs/FileSystem.h"
#include "platform/text/Utf8.h"

namespace host {

namespace {

std::string besideThisProgram(const char* name) {
  return (std::filesystem::path(ownProgram()).parent_path() / name).string();
}

}  // namespace

bool DeviceProgramStarter::spawn(const std::string& program, const std::vector<std::string>& args, SpawnLookup lookup) {
  std::lock_guard lock(mutex_);
  // With WNOHANG, waitpid returns 0 for a child still running, which stays listed. A pid (it has
  // ended) or -1 (it can no longer be waited for) drops the entry.
  std::erase_if(running_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
  const pid_t pid = spawnProgram(program, args, lookup);
  if (pid > 0) running_.push_back(pid);
  return pid > 0;
}

bool DeviceProgramStarter::startApplet(std::u16string_view devicePath) {
  if (devicePath.empty()) return spawn(ownProgram(), commandLineFor(settings_, ""));
  // The host path: a child reaches an applet on the \Storage Card of this run too.
  std::optional<std::string> host = files_.toHostPath(devicePath);
  // A device path with no host counterpart fails here, before any process is started.
  if (!host) return false;
  std::string program = ownProgram();
  std::error_code ec;
  // Without the v2 program beside this one, a v2 applet is still started, with this program.
  if (chooseStartup(*host).kind == AppletKind::v2 &&
      std::filesystem::is_regular_file(besideThisProgram(kV2ProgramName), ec))
    program = besideThisProgram(kV2ProgramName);
  return spawn(program, commandLineFor(settings_, *host));
}

bool DeviceProgramStarter::startHelpViewer(std::u16string_view commandLine) {
  std::vector<std::string> args{"--root=" + settings_.root};
  if (settings_.headless) args.push_back("--headless");
  args.push_back("--screen=" + std::to_string(settings_.screenWidth) + "x" + std::to_string(settings_.screenHeight) +
                 "x" + std::to_string(settings_.screenBpp));
  args.push_back("--zoom=" + std::to_string(settings_.zoom));
  args.push_back("--");
  args.push_back(platform::text::utf16ToUtf8(commandLine));
  return spawn(besideThisProgram(kHelpViewerProgramName), args);
}

bool DeviceProgramStarter::openOnHost(const std::string& hostPath) {
  return spawn(kHostOpener, {hostPath}, SpawnLookup::searchPath);
}

}  // namespace host
