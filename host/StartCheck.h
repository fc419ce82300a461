// Why a run cannot start, told before any window opens: as one line for standard
// error ("FILE: reason", with the system's error text where there is one), or an
// empty string when nothing stands in the way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/Settings.h"
#include "host/Startup.h"

namespace host {

// A launcher started while another of the same device runs asks that one to come
// forward and ends; headless (or with a script, which cannot run) it says so.
inline constexpr char kOtherLauncherRuns[] = "a launcher already runs on this device; it was asked to come forward";

// The device root: a folder (made when missing) that can be read and written.
// `label` names it before its folder ("--root=", "VELMARC_ROOT=").
std::string rootProblem(const std::string& root, const std::string& label);

// The script file (not standard input): readable, every line a command.
std::string scriptProblem(const std::string& script);

// The applet path as given, its host file and the start-up choice made from it,
// for a run where nothing could use the launcher (headless without a script):
// everything but a v2 or v3 applet is refused.
std::string notAnAppletProblem(const std::string& given, const std::string& hostPath, const StartupChoice& choice);

// A v3 applet file that the loader refuses. The bytes read are left in `file`, so
// that the run loads them instead of reading the file a second time.
std::string loadProblem(const std::string& given, const std::string& hostPath, std::vector<uint8_t>& file);

}  // namespace host
