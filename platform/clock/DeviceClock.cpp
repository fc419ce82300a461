/*
 * Keeps the device clock as a signed millisecond offset in a text file. Reading adds that offset
 * to the host's local time and clamps the sum to the range a file time can hold; setting stores
 * the difference between the wanted time and the host's local time. As the file holds a
 * difference, the device clock goes on running with the host's.
 */
#include "platform/clock/DeviceClock.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/clock/Calendar.h"
#include "platform/clock/FileTime.h"

namespace platform::clock {

namespace {

constexpr int64_t kUnixEpochMs1601 = 11644473600000;  // 1970-01-01 in ms since 1601
// Largest time FileTimeToSystemTime accepts, in milliseconds.
constexpr int64_t kMaxMs1601 = int64_t(uint64_t(INT64_MAX) / 10000);

}  // namespace

DeviceClock::DeviceClock(std::filesystem::path systemFolder) : folder_(std::move(systemFolder)) {}

int64_t DeviceClock::hostLocalMs() {
  using namespace std::chrono;
  const int64_t unixMs =
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  // Rounds down so that times before 1970 land in the right second: -1 ms gives second -1, where
  // plain division would give 0.
  time_t secs = time_t(unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000);
  tm local{};
  long gmtOffset = 0;
  // On failure the offset stays 0 and the result is UTC.
  if (localtime_r(&secs, &local)) gmtOffset = local.tm_gmtoff;
  return unixMs + int64_t(gmtOffset) * 1000 + kUnixEpochMs1601;
}

int64_t DeviceClock::offsetMs() const {
  if (folder_.empty()) return 0;
  std::ifstream in(folder_ / kOffsetFileName);
  std::string text;
  if (!in || !std::getline(in, text)) return 0;
  int64_t offset = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), offset);
  // Only the leading number counts; text without one, or one too large for 64 bits, reads as no
  // offset.
  return ec == std::errc() ? offset : 0;
}

void DeviceClock::GetLocalTime(SYSTEMTIME* out) const {
  if (!out) return;
  int64_t ms = hostLocalMs();
  const int64_t offset = offsetMs();
  // A damaged offset must not push the time outside what the device can show.
  if (offset > 0 && ms > kMaxMs1601 - offset) ms = kMaxMs1601;
  else if (offset < 0 && ms < -offset) ms = 0;
  else ms += offset;
  *out = systemTimeFromMs(ms);
}

BOOL DeviceClock::SetLocalTime(const SYSTEMTIME* in) {
  FILETIME ft;
  if (folder_.empty() || !SystemTimeToFileTime(in, &ft)) return 0;
  const int64_t target = int64_t(fileTimeValue(ft) / 10000);
  return writeOffset(target - hostLocalMs()) ? 1 : 0;
}

bool DeviceClock::writeOffset(int64_t offset) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return false;
  // A process-private temporary name, then an atomic rename: a reader in another
  // process sees either the old offset or the new one, never a partial file.
  const auto finalPath = folder_ / kOffsetFileName;
  const auto tempPath =
      folder_ / (std::string(kOffsetFileName) + "." + std::to_string(getpid()) + ".tmp");
  const std::string text = std::to_string(offset) + "\n";
  const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
  // Forces the contents out before the rename can make them visible; ok comes last so that fsync
  // and close run even after a failed write.
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) {
    std::filesystem::rename(tempPath, finalPath, ec);
    ok = !ec;
  }
  if (!ok) std::filesystem::remove(tempPath, ec);
  return ok;
}

}  // namespace platform::clock
