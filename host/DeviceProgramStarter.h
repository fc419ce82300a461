// The host's side of the shell's program starts (platform/shell/ProgramStarter.h):
// applets start in a new vcshell (or vcshellv2, for older formats, when it is
// installed beside vcshell) of the same device root and display settings, the
// help viewer is vchelp beside vcshell, and the host's opener is xdg-open.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <vector>

#include "host/RuntimeProcess.h"
#include "host/Settings.h"
#include "platform/shell/ProgramStarter.h"

namespace platform::fs {
class FileSystem;
}

namespace host {

inline constexpr char kHelpViewerProgramName[] = "vchelp";
inline constexpr char kHostOpener[] = "xdg-open";

class DeviceProgramStarter : public platform::shell::ProgramStarter {
 public:
  DeviceProgramStarter(const Settings& settings, platform::fs::FileSystem& files)
      : settings_(settings), files_(files) {}

  bool startApplet(std::u16string_view devicePath) override;
  bool startHelpViewer(std::u16string_view commandLine) override;
  bool openOnHost(const std::string& hostPath) override;

 private:
  // Starts the program and reaps those started before that have ended, so that a
  // long run that starts many leaves no ended processes behind.
  bool spawn(const std::string& program, const std::vector<std::string>& args,
             SpawnLookup lookup = SpawnLookup::exactPath);

  const Settings& settings_;
  platform::fs::FileSystem& files_;
  std::mutex mutex_;  // starts come from the applet thread, the host and the schedule
  std::vector<pid_t> running_;
};

}  // namespace host
