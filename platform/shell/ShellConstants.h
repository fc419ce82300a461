// Constants and records of the device's shell library: full-screen flags, the menu
// bar's creation record and messages, and the input panel's record and flags.
#pragma once

#include <cstddef>

#include "platform/DeviceTypes.h"

namespace platform::shell {

// SHFullScreen flags.
inline constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
inline constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
inline constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
inline constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
inline constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
inline constexpr DWORD SHFS_HIDESTARTICON = 0x0020;

// Menu bar creation flag and message.
inline constexpr DWORD SHCMBF_HIDDEN = 0x0002;
inline constexpr UINT SHCMBM_GETSUBMENU = 0x0591;  // lParam: a button's command -> its menu

// Menu bar buttons (the tool bar's values).
inline constexpr int I_IMAGENONE = -2;
inline constexpr BYTE TBSTATE_ENABLED = 0x04;
inline constexpr BYTE TBSTYLE_DROPDOWN = 0x08;
inline constexpr BYTE TBSTYLE_AUTOSIZE = 0x10;

// The shell's menu bar creation record, 32 bytes.
struct SHMENUBARINFO {
  DWORD cbSize = sizeof(SHMENUBARINFO);
  HWND hwndParent = 0;
  DWORD dwFlags = 0;
  UINT nToolBarId = 0;
  HINSTANCE hInstRes = 0;
  int nBmpId = 0;
  int cBmpImages = 0;
  HWND hwndMB = 0;  // out: the menu bar window
};
static_assert(sizeof(SHMENUBARINFO) == 32);

// Input panel.
inline constexpr DWORD SIPF_OFF = 0x0000;
inline constexpr DWORD SIPF_ON = 0x0001;
inline constexpr DWORD SIPF_DOCKED = 0x0002;
inline constexpr DWORD SIPF_LOCKED = 0x0004;
inline constexpr UINT SPI_SETSIPINFO = 224;
inline constexpr UINT SPI_GETSIPINFO = 225;

// The input panel record, 48 bytes; pvImData is a device address (always 0 here).
struct SIPINFO {
  DWORD cbSize = sizeof(SIPINFO);
  DWORD fdwFlags = 0;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize = 0;
  DWORD pvImData = 0;
};
static_assert(sizeof(SIPINFO) == 48);
static_assert(offsetof(SIPINFO, fdwFlags) == 4 && offsetof(SIPINFO, rcSipRect) == 24);

}  // namespace platform::shell
