/*
 * Finds the COM port number to use when the applet names no port. readPortDefault fetches the raw
 * registry value as text or a number, and portNumberOf reduces either to a port number. The writer
 * of a new device's defaults and the reader share the same key and value names, so a change to one
 * of these constants reaches both.
 */
#include "builtins/data/ports/DefaultPorts.h"

#include "builtins/Runtime.h"
#include "platform/registry/NewDeviceKeys.h"
#include "platform/registry/Registry.h"

namespace builtins::data {

namespace {

using namespace platform::registry;
using platform::LONG;
using platform::ERROR_SUCCESS;

constexpr std::u16string_view kSerialKey = u"Drivers\\BuiltIn\\Serial";
constexpr std::u16string_view kSerialValue = u"FriendlyName";
constexpr std::u16string_view kInfraredKey = u"Comm\\IrDA";
constexpr std::u16string_view kInfraredValue = u"Port";

// A new device's ports, as its registry holds them: the serial cable on COM1:, the
// raw infrared port on COM3:.
void writePortKeys(Registry& r) {
  r.setString(HKEY_LOCAL_MACHINE, kSerialKey, kSerialValue, u"Serial Cable on COM1:");
  r.setDword(HKEY_LOCAL_MACHINE, kInfraredKey, kInfraredValue, 3);
}
const NewDeviceKeys portKeys("serial ports 1", writePortKeys);

}  // namespace

std::optional<PortDefaultValue> readPortDefault(Call& call, DefaultPort which) {
  Registry* registry = call.runtime().registry;
  if (!registry) return std::nullopt;
  const bool serial = which == DefaultPort::serial;
  HKEY key = 0;
  if (registry->regOpenKeyEx(HKEY_LOCAL_MACHINE, serial ? kSerialKey : kInfraredKey, 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return std::nullopt;
  platform::BYTE data[512] = {};  // a longer value cannot be read
  platform::DWORD type = 0, size = sizeof data - 2;  // room for a terminator
  const LONG status = registry->regQueryValueEx(key, serial ? kSerialValue : kInfraredValue, &type, data, &size);
  // Closed before the status is checked, so a failed query does not leave the key open.
  registry->regCloseKey(key);
  if (status != ERROR_SUCCESS) return std::nullopt;
  PortDefaultValue value;
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    value.isString = true;
    // Two bytes make one little-endian character; an odd last byte is dropped, and the text ends
    // at the first zero or at size, whichever comes first.
    for (platform::DWORD i = 0; i + 1 < size; i += 2) {
      char16_t c = char16_t(data[i] | (data[i + 1] << 8));
      if (c == u'\0') break;
      value.text.push_back(c);
    }
    return value;
  }
  if (type == REG_DWORD && size == 4) {
    value.number = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    return value;
  }
  return std::nullopt;
}

int32_t portNumberOf(const std::optional<PortDefaultValue>& value) {
  if (!value) return 0;
  if (!value->isString) return int32_t(value->number);
  // Digits join wherever they stand: "COM12:" gives 12, but "Port 2 on COM1:" would give 21.
  // Unsigned arithmetic makes a long run of digits wrap instead of overflowing.
  uint32_t n = 0;
  for (char16_t c : value->text)
    if (c >= u'0' && c <= u'9') n = 10 * n + uint32_t(c - u'0');
  return int32_t(n);
}

}  // namespace builtins::data
