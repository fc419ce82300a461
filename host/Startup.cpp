/*
 * Turns the start of an applet file into a StartupChoice: the first word picks the kind, and a v3
 * header goes on to its display flags. Each early return in chooseStartup hands back the defaults
 * of StartupChoice, so a file that tells nothing leads to the launcher.
 */
#include "host/Startup.h"

#include <cstring>
#include <fstream>

namespace host {

AppletKind classifyVersion(uint32_t version) {
  switch (version) {
    case 1976: case 1982: case 1999: case 2000: return AppletKind::v2;
    case 3000: return AppletKind::v3;
    default: return AppletKind::unknown;
  }
}

void applyDisplayFlags(uint32_t flags, StartupChoice& c) {
  switch (flags) {
    case 1: c.menuBarWanted = false; c.fullScreen = false; break;
    case 2: c.menuBarWanted = true; c.fullScreen = true; break;
    case 3: c.menuBarWanted = false; c.fullScreen = true; break;
    default: c.menuBarWanted = true; c.fullScreen = false; break;
  }
}

StartupChoice chooseStartup(const std::string& hostPath) {
  StartupChoice c;
  if (hostPath.empty()) return c;
  std::ifstream in(hostPath, std::ios::binary);
  if (!in) return c;
  // The header is read into a zeroed buffer: a file that ends inside it has no
  // display flags.
  unsigned char header[96] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (in.gcount() < 4) return c;
  // Built byte by byte as little-endian, whatever the byte order of the machine: B8 0B 00 00 gives
  // 0x0BB8, which is 3000 and so v3.
  auto word = [&](size_t at) {
    return uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
           uint32_t(header[at + 3]) << 24;
  };
  c.kind = classifyVersion(word(0));
  if (c.kind == AppletKind::v3) {
    applyDisplayFlags(word(64), c);
    c.launcherMode = false;
  }
  return c;
}

}  // namespace host
