// Where the system services keep their settings, and the values a new device
// starts with: the idle time-outs, the platform type text, and the document
// associations of the programs this runtime serves.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/sys/DeviceSettings.h"

namespace platform::sys {

inline constexpr std::u16string_view kPowerKey = u"HKEY_LOCAL_MACHINE\\System\\Power";
inline constexpr std::u16string_view kBatteryTimeoutName = u"BattPowerOff";
inline constexpr std::u16string_view kExternalTimeoutName = u"ExtPowerOff";
inline constexpr std::u16string_view kPlatformKey = u"HKEY_LOCAL_MACHINE\\Platform";
inline constexpr std::u16string_view kPlatformTypeName = u"Type";
inline constexpr std::u16string_view kClassesRoot = u"HKEY_CLASSES_ROOT";

inline constexpr uint32_t kDefaultBatteryTimeout = 180;   // seconds
inline constexpr uint32_t kDefaultExternalTimeout = 300;  // seconds
inline constexpr std::u16string_view kDefaultPlatformType = u"Palm PC";

// The device programs of this runtime, by the names that open commands use.
inline constexpr std::u16string_view kRuntimeProgram = u"\\Windows\\vcshell.exe";
inline constexpr std::u16string_view kHelpProgram = u"\\Windows\\vchelp.exe";

// One document association: extension -> class -> open command ("%1" stands for
// the document).
struct Association {
  std::u16string_view extension;  // ".txt"
  std::u16string_view className;  // "txtfile"
  std::u16string_view openCommand;
};
std::span<const Association> newDeviceAssociations();

// Writes every value above into a fresh store.
void writeNewDeviceSettings(DeviceSettings& settings);

}  // namespace platform::sys
