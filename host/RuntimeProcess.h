// Other processes that this one starts: runtime processes of the device and its
// help viewer (DeviceProgramStarter.h), which are not waited for, as on the
// device; and vcshellv2 (older applets named on the command line), whose exit
// status this process ends with.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/Settings.h"

namespace host {

// The path of the running program, empty when it cannot be told.
std::string ownProgram();
// How spawnProgram finds the program: at the path given, or (a bare name) on PATH.
enum class SpawnLookup { exactPath, searchPath };
// The started process, or -1 when it cannot start.
pid_t spawnProgram(const std::string& program, const std::vector<std::string>& args,
                   SpawnLookup lookup = SpawnLookup::exactPath);
// Runs the program to its end: its exit status (2 when it cannot start, 1 when a
// signal ended it).
int runToEnd(const std::string& program, const std::vector<std::string>& args);

}  // namespace host
