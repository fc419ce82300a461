/*
 * Connects the system builtins to the sound, shell, schedule and system-information services and
 * to the runtime's file system and clock. Each call looks its service up anew through the runtime,
 * so registering the builtins needs no service to exist yet. The builtins copy or convert their
 * arguments, make one platform call and usually pass its status on as the result. A null service
 * is tested before it is used, and builtins with a status then give 0. The platform type text is
 * read in one place and serves both getsysparam and platform.
 */
#include "builtins/data/system/SystemBuiltins.h"

#include <string>

#include "builtins/Runtime.h"
#include "builtins/data/system/SystemBuiltinState.h"
#include "platform/clock/DeviceClock.h"
#include "platform/fs/DevicePath.h"
#include "platform/fs/FileSystem.h"
#include "platform/shell/RecentDocs.h"
#include "platform/shell/RunSchedule.h"
#include "platform/shell/ShellExecute.h"
#include "platform/shell/Shortcut.h"
#include "platform/sound/SoundApi.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/sys/NewDevice.h"
#include "platform/sys/SystemInfo.h"

namespace builtins::data {

namespace {

using namespace platform::sound;
using namespace platform::sys;
using platform::WORD;

SystemBuiltinState& services(Call& call) { return call.runtime().state<SystemBuiltinState>(); }

// The applet's kinds of beep; any other number is the default sound.
constexpr platform::UINT kBeepTypes[] = {MB_OK, MB_ICONASTERISK, MB_ICONEXCLAMATION, MB_ICONHAND};

// The longest help path the viewer's command line takes.
constexpr size_t kMaxHelpPath = 514;
// The platform type text is read into 32 characters, terminator included.
constexpr unsigned kPlatformTypeChars = 32;

struct PlatformKind {
  std::u16string_view text;
  int kind;
};
constexpr PlatformKind kPlatformKinds[] = {{u"HPC", 1}, {u"Palm PC", 2}, {u"Jupiter", 3}};
constexpr int kOtherPlatform = 4;

// A copy of the argument, made because the platform calls take C strings and a view promises no
// terminator. The caller must keep the copy in a named variable while its c_str() is in use.
std::u16string arg(Call& call, unsigned n) { return std::u16string(call.argString(n)); }

void beepBuiltin(Call& call) {
  const int32_t kind = call.argInt(0);
  // The range test guards the table index: 3 picks MB_ICONHAND, while 0, 4 and -1 give MB_OK.
  const platform::UINT type = kind >= 1 && kind <= 3 ? kBeepTypes[kind] : MB_OK;
  if (SoundPlayer* sound = services(call).sound) sound->MessageBeep(type);
}

void playsoundBuiltin(Call& call) {
  SoundPlayer* sound = services(call).sound;
  const std::u16string file = arg(call, 0);
  call.resultInt(sound ? sound->sndPlaySoundW(file.c_str(), platform::UINT(call.argInt(1))) : 0);
}

// The info structure only points to the three strings, so they must be declared outside it and
// live until ShellExecuteEx has returned.
void shellexecBuiltin(Call& call) {
  platform::shell::ShellExecutor* shell = services(call).shell;
  const std::u16string verb = arg(call, 0), file = arg(call, 1), params = arg(call, 2);
  platform::shell::SHELLEXECUTEINFO info;
  info.cbSize = platform::shell::kShellExecuteInfoSize;
  info.lpVerb = verb.c_str();
  info.lpFile = file.c_str();
  info.lpParameters = params.c_str();
  call.resultInt(shell ? shell->ShellExecuteEx(&info) : 0);
}

// Arguments 1 to 4 are month, day, hour and minute. The time starts as a copy of the current local
// time, so the year, day of week, seconds and milliseconds stay those of the moment of the call;
// GetLocalTime must therefore run before the four fields are replaced.
void runattimeBuiltin(Call& call) {
  platform::shell::RunSchedule* schedule = services(call).schedule;
  if (!schedule) return call.resultInt(0);
  // Without a device clock the host's local time serves.
  static const platform::clock::DeviceClock hostClock{std::filesystem::path()};
  const platform::clock::DeviceClock* clock = call.runtime().clock ? call.runtime().clock : &hostClock;
  platform::clock::SYSTEMTIME t;
  clock->GetLocalTime(&t);
  t.wMonth = WORD(call.argInt(1));
  t.wDay = WORD(call.argInt(2));
  t.wHour = WORD(call.argInt(3));
  t.wMinute = WORD(call.argInt(4));
  call.resultInt(schedule->CeRunAppAtTime(call.argString(0), &t));
}

void addrecentdocBuiltin(Call& call) {
  const std::u16string path = arg(call, 0);
  if (platform::fs::FileSystem* files = call.runtime().files)
    platform::shell::SHAddToRecentDocs(*files, platform::shell::SHARD_PATH, path.c_str());
}

void mkshortcutBuiltin(Call& call) {
  platform::fs::FileSystem* files = call.runtime().files;
  call.resultInt(files ? platform::shell::SHCreateShortcut(*files, call.argString(0), call.argString(1)) : 0);
}

void showhelpBuiltin(Call& call) {
  platform::shell::ShellExecutor* shell = services(call).shell;
  const std::u16string_view path = call.argString(0);
  // The limit counts the path alone, without the "file:" put before it: 514 characters pass, 515
  // give 0 and start nothing.
  if (!shell || path.size() > kMaxHelpPath) return call.resultInt(0);
  call.resultInt(shell->CreateProcessW(kHelpProgram, u"file:" + std::u16string(path)));
}

// The platform type text, empty when it cannot be read.
std::u16string platformType(Call& call) {
  SystemInfo* system = services(call).system;
  char16_t buffer[kPlatformTypeChars] = {};
  // The size is passed in bytes, 64 for the 32 characters.
  if (!system || !system->SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof buffer, buffer, 0)) return {};
  return std::u16string(buffer);
}

// The kind of result depends on the setting: a string for the platform type, an int for the two
// idle time-outs. Any other setting returns without setting a result.
void getsysparamBuiltin(Call& call) {
  const platform::UINT setting = platform::UINT(call.argInt(0));
  if (setting == SPI_GETPLATFORMTYPE) return call.resultString(platformType(call));
  if (setting != SPI_GETBATTERYIDLETIMEOUT && setting != SPI_GETEXTERNALIDLETIMEOUT) return;
  SystemInfo* system = services(call).system;
  platform::DWORD value = 0;
  // A failed read gives 0, which an applet cannot tell from a time-out of 0.
  if (!system || !system->SystemParametersInfoW(setting, 0, &value, 0)) value = 0;
  call.resultInt(int32_t(value));
}

void setsysparamBuiltin(Call& call) {
  const platform::UINT setting = platform::UINT(call.argInt(0));
  SystemInfo* system = services(call).system;
  if (!system || (setting != SPI_SETBATTERYIDLETIMEOUT && setting != SPI_SETEXTERNALIDLETIMEOUT))
    return call.resultInt(0);
  call.resultInt(system->SystemParametersInfoW(setting, platform::UINT(call.argInt(1)), nullptr, 0));
}

// GetSystemInfo is called on the class, not on the service object, so this works even when the
// system service is null.
void proctypeBuiltin(Call& call) {
  SYSTEM_INFO info;
  SystemInfo::GetSystemInfo(&info);
  call.resultInt(int32_t(info.dwProcessorType));
}

// Compares the platform type text with the table in order and gives the kind of the first match,
// so "Jupiter" gives 3; a text that matches no row gives 4. The text is read again for each row
// tried.
void platformBuiltin(Call& call) {
  for (const PlatformKind& k : kPlatformKinds)
    if (platform::fs::sameName(platformType(call), k.text)) return call.resultInt(k.kind);
  call.resultInt(kOtherPlatform);
}

}  // namespace

void addSystemBuiltins(BuiltinTable& table) {
  table.set(Slot::beep, beepBuiltin);
  table.set(Slot::playsound, playsoundBuiltin);
  table.set(Slot::shellexec, shellexecBuiltin);
  table.set(Slot::runattime, runattimeBuiltin);
  table.set(Slot::addrecentdoc, addrecentdocBuiltin);
  table.set(Slot::mkshortcut, mkshortcutBuiltin);
  table.set(Slot::showhelp, showhelpBuiltin);
  table.set(Slot::getsysparam, getsysparamBuiltin);
  table.set(Slot::setsysparam, setsysparamBuiltin);
  table.set(Slot::proctype, proctypeBuiltin);
  table.set(Slot::platform, platformBuiltin);
}

}  // namespace builtins::data
