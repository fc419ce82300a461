// The device's settings as the system services read and write them: values under
// registry-style keys ("HKEY_LOCAL_MACHINE\System\Power", value "BattPowerOff";
// the empty name is a key's default value). Keys and names match without regard to
// case. The device registry serves it; SettingsStore is the stand-in of this
// folder, so the services never see which one holds the values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::sys {

class DeviceSettings {
 public:
  virtual ~DeviceSettings() = default;
  // nullopt when the value is missing or of the other kind.
  virtual std::optional<uint32_t> readNumber(std::u16string_view key, std::u16string_view name) = 0;
  virtual std::optional<std::u16string> readText(std::u16string_view key, std::u16string_view name) = 0;
  // False when the value could not be stored.
  virtual bool writeNumber(std::u16string_view key, std::u16string_view name, uint32_t value) = 0;
  virtual bool writeText(std::u16string_view key, std::u16string_view name, std::u16string_view value) = 0;
};

}  // namespace platform::sys
