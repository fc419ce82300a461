// The input panel's device functions over the soft keyboard of InputPanel.cpp.
#include "platform/shell/InputPanel.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/WindowSystem.h"

namespace platform::shell {

// Fails without touching the record when its size is wrong or the panel does not exist, so a
// caller may rely on the fields only after a nonzero answer.
BOOL SipGetInfo(SIPINFO* info) {
  if (!info || info->cbSize != sizeof(SIPINFO) || !inputPanelWindow()) return 0;
  bool on = inputPanelShown();
  RECT panel = inputPanelRect();
  RECT desktop = ui::workArea();
  // Only a shown panel takes space: with a work area ending at 294 and the panel's top at 214, the
  // visible desktop ends at 214.
  if (on && panel.top < desktop.bottom) desktop.bottom = panel.top;
  info->fdwFlags = SIPF_DOCKED | (on ? SIPF_ON : 0);
  info->rcVisibleDesktop = desktop;
  info->rcSipRect = panel;
  info->dwImDataSize = 0;
  info->pvImData = 0;
  return 1;
}

// Reads nothing but the SIPF_ON bit; the rectangles in the record move nothing.
BOOL SipSetInfo(const SIPINFO* info) {
  if (!info || info->cbSize != sizeof(SIPINFO) || !inputPanelWindow()) return 0;
  return showInputPanel((info->fdwFlags & SIPF_ON) != 0) ? 1 : 0;
}

BOOL SipShowIM(DWORD flags) { return showInputPanel((flags & SIPF_ON) != 0) ? 1 : 0; }

BOOL SHSipInfo(UINT action, UINT param, void* pvParam, UINT winIni) {
  auto* info = static_cast<SIPINFO*>(pvParam);
  if (action == SPI_GETSIPINFO) return SipGetInfo(info);
  if (action == SPI_SETSIPINFO) return SipSetInfo(info);
  return 0;
}

}  // namespace platform::shell
