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
  std::erase_if(running_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
  const pid_t pid = spawnProgram(program, args, lookup);
  if (pid > 0) running_.push_back(pid);
  return pid > 0;
}

bool DeviceProgramStarter::startApplet(std::u16string_view devicePath) {
  if (devicePath.empty()) return spawn(ownProgram(), commandLineFor(settings_, ""));
  // The host path: a child reaches an applet on the \Storage Card of this run too.
  std::optional<std::string> host = files_.toHostPath(devicePath);
  if (!host) return false;
  // Each kind in its own runtime when that is installed beside this one, as the
  // device's association does: vcshellv2 (whose schedule and launcher start
  // applets too) hands a newer applet to vcshell as vcshell hands it older ones.
  std::string program = ownProgram();
  const char* runtime = chooseStartup(*host).kind == AppletKind::v2 ? kV2ProgramName : kV3ProgramName;
  std::error_code ec;
  if (std::filesystem::is_regular_file(besideThisProgram(runtime), ec)) program = besideThisProgram(runtime);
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
