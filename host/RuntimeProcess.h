// Other runtime processes that this one starts: vcshell itself on another applet
// (the launcher), which is not waited for, as on the device; and vcshellv2 (older
// applets), whose exit status this process ends with.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/Settings.h"

namespace host {

// The path of the running program, empty when it cannot be told.
std::string ownProgram();
// The started process, or -1 when it cannot start.
pid_t spawnProgram(const std::string& program, const std::vector<std::string>& args);
// Runs the program to its end: its exit status (2 when it cannot start, 1 when a
// signal ended it).
int runToEnd(const std::string& program, const std::vector<std::string>& args);
// Starts this program with the settings of this run on a device applet path.
void startRuntime(const Settings& settings, std::u16string_view appletPath);

}  // namespace host
