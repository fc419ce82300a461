/*
 * Switches the input panel by reading the shell's whole SIPINFO, changing the SIPF_ON bit and
 * writing it back, so the other settings stay as they were; a failed read writes nothing.
 */
#include "host/InputPanel.h"

#include "platform/shell/ShellApi.h"

namespace host {

namespace shell = platform::shell;

bool setInputPanel(bool on) {
  shell::SIPINFO info;  // zeroed, its size field 48
  if (!shell::SHSipInfo(shell::SPI_GETSIPINFO, 0, &info, 0)) return false;
  if (on) info.fdwFlags |= shell::SIPF_ON;
  else info.fdwFlags &= ~shell::SIPF_ON;
  return shell::SHSipInfo(shell::SPI_SETSIPINFO, 0, &info, 0) != 0;
}

int32_t inputPanelFlags() {
  shell::SIPINFO info;
  if (!shell::SHSipInfo(shell::SPI_GETSIPINFO, 0, &info, 0)) return -1;
  return int32_t(info.fdwFlags);
}

}  // namespace host
