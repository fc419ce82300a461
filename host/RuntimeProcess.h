// Other runtime processes that this one starts: vcshell itself on another applet
// (the launcher) and vcshellv2 (older applets). Neither is waited for nor reported,
// as on the device.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/Settings.h"

namespace host {

// The path of the running program, empty when it cannot be told.
std::string ownProgram();
void spawnProgram(const std::string& program, const std::vector<std::string>& args);
// Starts this program with the settings of this run on a device applet path.
void startRuntime(const Settings& settings, std::u16string_view appletPath);

}  // namespace host
