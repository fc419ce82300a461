/*
 * Routes the power time-outs and the platform type through the device settings, while the
 * processor facts are fixed and need no settings object. Each action is looked up first in the
 * time-out table and then as the platform type.
 */
#include "platform/sys/SystemInfo.h"

#include <cstring>

#include "platform/sys/NewDevice.h"

namespace platform::sys {

namespace {

struct TimeoutSetting {
  UINT set, get;
  std::u16string_view name;
};
constexpr TimeoutSetting kTimeouts[] = {
    {SPI_SETBATTERYIDLETIMEOUT, SPI_GETBATTERYIDLETIMEOUT, kBatteryTimeoutName},
    {SPI_SETEXTERNALIDLETIMEOUT, SPI_GETEXTERNALIDLETIMEOUT, kExternalTimeoutName},
};

}  // namespace

BOOL SystemInfo::SystemParametersInfoW(UINT uiAction, UINT uiParam, void* pvParam, UINT) {
  if (!settings_) return 0;
  for (const TimeoutSetting& t : kTimeouts) {
    if (uiAction == t.set) return settings_->writeNumber(kPowerKey, t.name, uiParam);
    if (uiAction == t.get) {
      if (!pvParam) return 0;
      // A time-out that was never stored makes the call fail and leaves the caller's buffer
      // untouched.
      std::optional<uint32_t> v = settings_->readNumber(kPowerKey, t.name);
      if (!v) return 0;
      const DWORD d = *v;
      std::memcpy(pvParam, &d, sizeof d);
      return 1;
    }
  }
  if (uiAction == SPI_GETPLATFORMTYPE) {
    std::optional<std::u16string> text = settings_->readText(kPlatformKey, kPlatformTypeName);
    // uiParam counts bytes: eight characters need (8 + 1) * 2 = 18, so a 16-byte buffer fails with
    // nothing written.
    if (!pvParam || !text || (text->size() + 1) * sizeof(char16_t) > uiParam) return 0;
    std::memcpy(pvParam, text->c_str(), (text->size() + 1) * sizeof(char16_t));
    return 1;
  }
  return 0;
}

void SystemInfo::GetSystemInfo(SYSTEM_INFO* out) {
  out->dwProcessorType = PROCESSOR_STRONGARM;
  out->dwNumberOfProcessors = 1;
  out->dwPageSize = 4096;
}

}  // namespace platform::sys
