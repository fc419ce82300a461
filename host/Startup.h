// The first decision of vcshell: from the applet file's version word, whether this
// process runs the applet, hands it to vcshellv2, or shows the launcher; and, for
// a v3 applet, which display flags its header asks for.
#pragma once

#include <cstdint>
#include <string>

namespace host {

inline constexpr char16_t kMainClass[] = u"VELMARC_MAIN";
inline constexpr char16_t kInitialTitle[] = u"VelmarCrt";
inline constexpr char kV2ProgramName[] = "vcshellv2";
inline constexpr char kV3ProgramName[] = "vcshell";
inline constexpr char16_t kMissingV2Caption[] = u"Cannot find VelmarCv2.exe runtime";
inline constexpr char16_t kMissingV2Text[] =
    u"Go get the VelmarC runtime installer from https://velmarc.example/download";
inline constexpr char16_t kRenamedText[] = u"VelmarCv3 runtime cannot be renamed to be VelmrCV2 runtime";

enum class AppletKind { unknown, v2, v3 };

struct StartupChoice {
  AppletKind kind = AppletKind::unknown;
  bool launcherMode = true;
  bool menuBarWanted = true;
  bool fullScreen = false;
};

AppletKind classifyVersion(uint32_t version);

// Reads the header of the file at a host path. A missing, unreadable or too short
// file gives `unknown` (the launcher opens). An empty path is the launcher.
StartupChoice chooseStartup(const std::string& hostPath);

// The display flags word of a v3 header.
void applyDisplayFlags(uint32_t flags, StartupChoice& choice);

}  // namespace host
