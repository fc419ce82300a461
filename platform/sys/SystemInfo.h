// System facts and power settings under the device's names: the idle time-outs
// and the platform type text of SystemParametersInfoW, kept per device in its
// settings, and the processor of GetSystemInfo.
#pragma once

#include "platform/DeviceTypes.h"
#include "platform/sys/DeviceSettings.h"

namespace platform::sys {

inline constexpr UINT SPI_SETBATTERYIDLETIMEOUT = 251;
inline constexpr UINT SPI_GETBATTERYIDLETIMEOUT = 252;
inline constexpr UINT SPI_SETEXTERNALIDLETIMEOUT = 253;
inline constexpr UINT SPI_GETEXTERNALIDLETIMEOUT = 254;
inline constexpr UINT SPI_GETPLATFORMTYPE = 257;

// The device's processor: a StrongARM, as the handhelds the applets were written
// for had, whatever the host runs on.
inline constexpr DWORD PROCESSOR_STRONGARM = 2577;

struct SYSTEM_INFO {
  DWORD dwProcessorType = 0;
  DWORD dwNumberOfProcessors = 0;
  DWORD dwPageSize = 0;
};

class SystemInfo {
 public:
  // Without settings every setting call fails.
  explicit SystemInfo(DeviceSettings* settings) : settings_(settings) {}

  // The SET actions take the time-out in `uiParam` (pvParam unused); the GET
  // actions write a DWORD to pvParam; SPI_GETPLATFORMTYPE writes the text and its
  // terminator to pvParam, a buffer of uiParam bytes (FALSE when it does not fit).
  // FALSE for any other action, a null buffer, or settings that cannot be read
  // or written.
  BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);
  static void GetSystemInfo(SYSTEM_INFO* out);

 private:
  DeviceSettings* settings_;
};

}  // namespace platform::sys
