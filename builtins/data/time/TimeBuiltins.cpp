#include "builtins/data/time/TimeBuiltins.h"

#include "builtins/Runtime.h"
#include "platform/clock/DeviceClock.h"
#include "platform/clock/FileTime.h"
#include "platform/clock/TickCount.h"
#include "platform/clock/VariantTime.h"

namespace builtins::data {

namespace {

using namespace platform::clock;
using platform::BOOL;
using platform::WORD;

// Applets exchange time parts as ints in consecutive cells in this order: year,
// month, day of week, day, hour, minute, second, milliseconds and, for automation
// dates, day of year.
constexpr int kTimeParts = 8;
constexpr int kDateParts = 9;
using Parts = WORD[kDateParts];

void toParts(const UDATE& u, Parts p) {
  const SYSTEMTIME& s = u.st;
  const WORD all[kDateParts] = {s.wYear,   s.wMonth,  s.wDayOfWeek,    s.wDay,       s.wHour,
                                s.wMinute, s.wSecond, s.wMilliseconds, u.wDayOfYear};
  for (int i = 0; i < kDateParts; ++i) p[i] = all[i];
}

UDATE fromParts(const Parts p) {
  UDATE u;
  u.st = SYSTEMTIME{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]};
  u.wDayOfYear = p[8];
  return u;
}

// Reads `count` ints from consecutive cells, each cut to 16 bits; false at the
// first address that names nothing.
bool loadParts(Call& call, uint32_t address, Parts p, int count) {
  vm::Value v;
  for (int i = 0; i < count; ++i) {
    if (!call.load(address + uint32_t(i), v)) return false;
    p[i] = WORD(v.asInt());
  }
  return true;
}

// Stores `count` parts as ints, stopping at the first address that names nothing.
void storeParts(Call& call, uint32_t address, const Parts p, int count) {
  for (int i = 0; i < count; ++i) {
    if (!call.store(address + uint32_t(i), vm::Value::ofInt(p[i]))) return;
  }
}

DeviceClock& clockOf(Call& call) {
  // Without a device (tests, tools) the host's local time serves and cannot be set.
  static DeviceClock hostOnly{std::filesystem::path()};
  DeviceClock* clock = call.runtime().clock;
  return clock ? *clock : hostOnly;
}

SYSTEMTIME localNow(Call& call) {
  SYSTEMTIME now;
  clockOf(call).GetLocalTime(&now);
  return now;
}

void ticksBuiltin(Call& call) { call.resultInt(int32_t(GetTickCount())); }

template <WORD SYSTEMTIME::*Field>
void timeField(Call& call) {
  call.resultInt(localNow(call).*Field);
}

void todateBuiltin(Call& call) {
  call.resultInt(0);
  Parts p;
  if (!loadParts(call, uint32_t(call.argInt(0)), p, kDateParts)) return;
  const UDATE u = fromParts(p);
  DATE date = 0.0;
  const HRESULT hr = VarDateFromUdate(&u, 0, &date);
  if (hr != S_OK) date = 0.0;
  call.resultInt(hr);
  call.store(uint32_t(call.argInt(1)), vm::Value::ofFloat(date));
}

void fromdateBuiltin(Call& call) {
  UDATE u;
  const HRESULT hr = VarUdateFromDate(call.argFloat(0), 0, &u);
  if (hr != S_OK) u = UDATE{};
  call.resultInt(hr);
  Parts p;
  toParts(u, p);
  storeParts(call, uint32_t(call.argInt(1)), p, kDateParts);
}

void fromfiletimeBuiltin(Call& call) {
  // The float argument is only a carrier of the file time's 64 bits.
  const FILETIME ft = makeFileTime(call.arg(0).payloadBits());
  UDATE u;
  const BOOL ok = FileTimeToSystemTime(&ft, &u.st);
  if (!ok) u = UDATE{};
  call.resultInt(ok);
  Parts p;
  toParts(u, p);
  storeParts(call, uint32_t(call.argInt(1)), p, kTimeParts);
}

void tofiletimeBuiltin(Call& call) {
  call.resultInt(0);
  Parts p{};
  if (!loadParts(call, uint32_t(call.argInt(0)), p, kTimeParts)) return;
  const SYSTEMTIME st = fromParts(p).st;
  FILETIME ft;
  const BOOL ok = SystemTimeToFileTime(&st, &ft);
  if (!ok) ft = FILETIME{};
  call.resultInt(ok);
  vm::Value carrier = vm::Value::ofFloat(0.0);
  carrier.setPayloadBits(fileTimeValue(ft));
  call.store(uint32_t(call.argInt(1)), carrier);
}

void settimeBuiltin(Call& call) {
  Parts p{};
  if (!loadParts(call, uint32_t(call.argInt(0)), p, kTimeParts)) return;
  const SYSTEMTIME st = fromParts(p).st;
  call.resultInt(clockOf(call).SetLocalTime(&st));
}

void gettimeBuiltin(Call& call) {
  UDATE u;
  u.st = localNow(call);
  Parts p;
  toParts(u, p);
  storeParts(call, uint32_t(call.argInt(0)), p, kTimeParts);
}

}  // namespace

void addTimeBuiltins(BuiltinTable& table) {
  table.set(Slot::ticks, ticksBuiltin);
  table.set(Slot::year, timeField<&SYSTEMTIME::wYear>);
  table.set(Slot::month, timeField<&SYSTEMTIME::wMonth>);
  table.set(Slot::day, timeField<&SYSTEMTIME::wDay>);
  table.set(Slot::hour, timeField<&SYSTEMTIME::wHour>);
  table.set(Slot::minute, timeField<&SYSTEMTIME::wMinute>);
  table.set(Slot::second, timeField<&SYSTEMTIME::wSecond>);
  table.set(Slot::todate, todateBuiltin);
  table.set(Slot::fromdate, fromdateBuiltin);
  table.set(Slot::fromfiletime, fromfiletimeBuiltin);
  table.set(Slot::tofiletime, tofiletimeBuiltin);
  table.set(Slot::settime, settimeBuiltin);
  table.set(Slot::gettime, gettimeBuiltin);
}

}  // namespace builtins::data
