// The device's settings in its registry: keys named with their root first
// ("HKEY_LOCAL_MACHINE\System\Power"), numbers as REG_DWORD, texts as REG_SZ. The
// values of a new device (NewDevice.h) are written when its registry is made.
#pragma once

#include "platform/sys/DeviceSettings.h"

namespace platform::registry {
class Registry;
}

namespace platform::sys {

class RegistrySettings : public DeviceSettings {
 public:
  // Without a registry every read and write fails.
  explicit RegistrySettings(registry::Registry* registry = nullptr) : registry_(registry) {}
  void setRegistry(registry::Registry* registry) { registry_ = registry; }

  std::optional<uint32_t> readNumber(std::u16string_view key, std::u16string_view name) override;
  std::optional<std::u16string> readText(std::u16string_view key, std::u16string_view name) override;
  bool writeNumber(std::u16string_view key, std::u16string_view name, uint32_t value) override;
  bool writeText(std::u16string_view key, std::u16string_view name, std::u16string_view value) override;

 private:
  registry::Registry* registry_;
};

}  // namespace platform::sys
