// Device settings kept in a SQLite file of the device's system folder, written
// transactionally; a store made afresh holds the values of a new device
// (NewDevice.h).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/sys/DeviceSettings.h"
#include "platform/sys/Sqlite.h"

namespace platform::sys {

class SettingsStore : public DeviceSettings {
 public:
  static constexpr const char* kFileName = "settings.db";

  // Null, with a reason, when the file cannot be opened or made.
  static std::unique_ptr<SettingsStore> open(const std::string& systemFolder, std::string* error = nullptr);

  std::optional<uint32_t> readNumber(std::u16string_view key, std::u16string_view name) override;
  std::optional<std::u16string> readText(std::u16string_view key, std::u16string_view name) override;
  bool writeNumber(std::u16string_view key, std::u16string_view name, uint32_t value) override;
  bool writeText(std::u16string_view key, std::u16string_view name, std::u16string_view value) override;

 private:
  SettingsStore() = default;
  struct Read;
  Read read(std::u16string_view key, std::u16string_view name);
  template <class Bind>
  bool write(std::u16string_view key, std::u16string_view name, Bind bindValue);

  std::mutex mutex_;  // one statement at a time on the connection
  SqliteDb db_;
};

}  // namespace platform::sys
