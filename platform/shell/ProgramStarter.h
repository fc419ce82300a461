// How the shell starts programs: the host gives it this seam, so that the device
// layer never starts a host program of its own accord. Each call starts a process
// and does not wait for it.
#pragma once

#include <string>
#include <string_view>

namespace platform::shell {

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // A runtime process of this device on the applet at that device path (the
  // launcher for the empty path); false when it could not start.
  virtual bool startApplet(std::u16string_view devicePath) = 0;
  // The help viewer with its command line ("file:PATH").
  virtual bool startHelpViewer(std::u16string_view commandLine) = 0;
  // Hands a host file to the host's opener.
  virtual bool openOnHost(const std::string& hostPath) = 0;
};

}  // namespace platform::shell
