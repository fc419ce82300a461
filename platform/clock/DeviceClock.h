// The device's local time: the host's local time plus the device's own offset.
// Setting the clock changes only the offset, kept in a small file of the device's
// system folder, so every runtime process of that device root sees the new time,
// the host clock stays untouched and no privilege is needed.
#pragma once

#include <cstdint>
#include <filesystem>

#include "platform/clock/SystemTime.h"

namespace platform::clock {

class DeviceClock {
 public:
  // `systemFolder` is created when the clock is first set. An empty path gives a
  // clock without device state: the host's local time, and SetLocalTime fails.
  explicit DeviceClock(std::filesystem::path systemFolder);

  // Read afresh on every call, so a time set by another process shows at once.
  void GetLocalTime(SYSTEMTIME* out) const;
  // FALSE for fields out of range (as SystemTimeToFileTime checks them; the day of
  // week is ignored) or when the offset cannot be written; the clock is then
  // unchanged.
  BOOL SetLocalTime(const SYSTEMTIME* in);

  // Milliseconds added to the host's local time (0 when none was set or the file
  // is unreadable).
  int64_t offsetMs() const;

  // The host's local time in milliseconds since 1601-01-01.
  static int64_t hostLocalMs();

  static constexpr const char* kOffsetFileName = "clock-offset";

 private:
  bool writeOffset(int64_t offset);

  std::filesystem::path folder_;
};

}  // namespace platform::clock
