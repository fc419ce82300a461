#include "builtins/data/ports/PortBuiltins.h"

#include <string>
#include <vector>

#include "builtins/Runtime.h"
#include "builtins/data/files/FileBuiltinState.h"
#include "builtins/data/ports/DefaultPorts.h"
#include "builtins/data/ports/LineSettings.h"
#include "builtins/data/ports/PortBuiltinState.h"
#include "platform/fs/FileSystem.h"
#include "platform/serial/CommPorts.h"

namespace builtins::data {

namespace {

using namespace platform;
using namespace platform::serial;

constexpr DWORD kQueueSize = 1200;

CommPorts* portsOf(Call& call) { return call.runtime().state<PortBuiltinState>().ports; }

// Opens a port by name with the applet's settings; the handle or 0, and no port
// left open on any failure.
int32_t openPort(Call& call, std::u16string_view name, unsigned baudArg) {
  CommPorts* ports = portsOf(call);
  if (!ports || name.empty()) return 0;
  const HANDLE h = ports->createFile(name, fs::GENERIC_READ | fs::GENERIC_WRITE, 0, fs::OPEN_EXISTING);
  if (h == fs::INVALID_HANDLE_VALUE || h == 0) return 0;
  DCB dcb;
  bool ok = ports->GetCommState(h, &dcb);
  if (ok) {
    dcb.BaudRate = DWORD(call.argInt(baudArg));
    applyLineSettings(call.argString(baudArg + 1), dcb);
    // Reads return what is there, or wait up to the time-out for a first byte.
    const COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, DWORD(call.argInt(baudArg + 2)), 0, 0};
    ok = ports->SetCommState(h, &dcb) && ports->SetupComm(h, kQueueSize, kQueueSize) &&
         ports->SetCommTimeouts(h, &timeouts);
  }
  if (!ok) {
    ports->closeHandle(h);
    return 0;
  }
  call.runtime().state<FileBuiltinState>().modes.add(int32_t(h), 0);
  return int32_t(h);
}

void openDefault(Call& call, DefaultPort which) {
  const int32_t number = portNumberOf(readPortDefault(call, which));
  const std::string name = "COM" + std::to_string(number) + ":";
  call.resultInt(openPort(call, std::u16string(name.begin(), name.end()), 0));
}

void seropen(Call& call) { openDefault(call, DefaultPort::serial); }
void iropen(Call& call) { openDefault(call, DefaultPort::infrared); }
void serportopen(Call& call) {  // only the first five characters name the port
  std::u16string_view name = call.argString(0).substr(0, 5);
  call.resultInt(openPort(call, name.substr(0, name.find(u'\0')), 1));
}

// Slots that do nothing and set no result.
void nothing(Call&) {}

void serwait(Call& call) {
  CommPorts* ports = portsOf(call);
  const HANDLE h = HANDLE(call.argInt(0));
  if (call.argInt(1) == 0) {
    if (BackgroundPortWait* background = call.runtime().state<PortBuiltinState>().background) background->startWait(h);
    call.resultInt(0);
    return;
  }
  DWORD events = 0;
  call.resultInt(ports && ports->WaitCommEvent(h, &events) ? int32_t(events) : -1);
}

// The mask, escape and break builtins: the platform's success flag.
template <typename Op>
void flagResult(Call& call, Op op) {
  CommPorts* ports = portsOf(call);
  call.resultInt(ports && op(*ports, HANDLE(call.argInt(0))) ? 1 : 0);
}

void sersetmask(Call& call) {
  flagResult(call, [&](CommPorts& p, HANDLE h) { return p.SetCommMask(h, DWORD(call.argInt(1))); });
}
void serescape(Call& call) {
  flagResult(call, [&](CommPorts& p, HANDLE h) { return p.EscapeCommFunction(h, DWORD(call.argInt(1))); });
}
void serclrbreak(Call& call) {
  flagResult(call, [](CommPorts& p, HANDLE h) { return p.ClearCommBreak(h); });
}
void sersetbreak(Call& call) {
  flagResult(call, [](CommPorts& p, HANDLE h) { return p.SetCommBreak(h); });
}

void sergetmask(Call& call) {
  CommPorts* ports = portsOf(call);
  DWORD mask = 0;
  call.resultInt(ports && ports->GetCommMask(HANDLE(call.argInt(0)), &mask) ? int32_t(mask) : -1);
}

void sererrors(Call& call) {
  CommPorts* ports = portsOf(call);
  DWORD errors = 0;
  call.resultInt(ports && ports->ClearCommError(HANDLE(call.argInt(0)), &errors, nullptr) ? int32_t(errors) : -1);
}

// Reads and writes go to any handle of the file table, files and ports alike. The
// results count what the host took or gave, so that a write to a handle that is
// no file or port, or a read that got nothing, does not look like success.
DWORD writeBytes(Call& call, const std::vector<uint8_t>& bytes) {
  fs::FileSystem* files = call.runtime().files;
  DWORD done = 0;
  if (files && !bytes.empty() && !files->writeFile(HANDLE(call.argInt(0)), bytes.data(), DWORD(bytes.size()), &done))
    return 0;
  return done;
}

std::vector<uint8_t> readBytes(Call& call, DWORD count) {
  fs::FileSystem* files = call.runtime().files;
  std::vector<uint8_t> bytes(count, 0);
  DWORD done = 0;
  if (!files || !files->readFile(HANDLE(call.argInt(0)), bytes.data(), count, &done)) done = 0;
  bytes.resize(done);
  return bytes;
}

std::vector<uint8_t> littleEndian(uint32_t value, int size) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
  return bytes;
}

uint32_t fromLittleEndian(const std::vector<uint8_t>& bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes.size(); ++i) value |= uint32_t(bytes[i]) << (8 * i);
  return value;  // bytes not received count as 0
}

std::u16string_view upToZero(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

void serwritebyte(Call& call) { call.resultInt(int32_t(writeBytes(call, littleEndian(uint32_t(call.argInt(1)), 1)))); }
void serwritechar(Call& call) { call.resultInt(int32_t(writeBytes(call, littleEndian(call.argChar(1), 2)))); }
void serwriteint(Call& call) { call.resultInt(int32_t(writeBytes(call, littleEndian(uint32_t(call.argInt(1)), 4)))); }

void serwritestr(Call& call) {  // one write per character; the characters written
  int32_t written = 0;
  for (char16_t c : upToZero(call.argString(1))) {
    if (writeBytes(call, {uint8_t(c)}) != 1) break;
    ++written;
  }
  call.resultInt(written);
}

void serwritewstr(Call& call) {  // one write of two bytes a character; the bytes written
  std::vector<uint8_t> bytes;
  for (char16_t c : upToZero(call.argString(1))) {
    bytes.push_back(uint8_t(c));
    bytes.push_back(uint8_t(c >> 8));
  }
  call.resultInt(int32_t(writeBytes(call, bytes)));
}

void serreadbyte(Call& call) {  // 0-255, or -1 when nothing came
  std::vector<uint8_t> bytes = readBytes(call, 1);
  call.resultInt(bytes.empty() ? -1 : bytes[0]);
}
void serreadchar(Call& call) { call.resultChar(uint16_t(fromLittleEndian(readBytes(call, 2)))); }
void serreadint(Call& call) { call.resultInt(int32_t(fromLittleEndian(readBytes(call, 4)))); }

}  // namespace

void addPortBuiltins(BuiltinTable& table) {
  static constexpr struct {
    Slot slot;
    BuiltinFn fn;
  } kBuiltins[] = {
      {Slot::seropen, seropen},           {Slot::iropen, iropen},             {Slot::serportopen, serportopen},
      {Slot::serportopen2, serportopen},  {Slot::serclose, nothing},          {Slot::sersend, nothing},
      {Slot::serrecv, nothing},           {Slot::serdata, nothing},           {Slot::serwait, serwait},
      {Slot::sersetmask, sersetmask},     {Slot::sergetmask, sergetmask},     {Slot::serescape, serescape},
      {Slot::serclrbreak, serclrbreak},   {Slot::sersetbreak, sersetbreak},   {Slot::sererrors, sererrors},
      {Slot::serwritebyte, serwritebyte}, {Slot::serwritestr, serwritestr},   {Slot::serwritechar, serwritechar},
      {Slot::serwritewstr, serwritewstr}, {Slot::serwriteint, serwriteint},   {Slot::serreadbyte, serreadbyte},
      {Slot::serreadchar, serreadchar},   {Slot::serreadint, serreadint},
  };
  for (const auto& b : kBuiltins) table.set(b.slot, b.fn);
}

}  // namespace builtins::data
