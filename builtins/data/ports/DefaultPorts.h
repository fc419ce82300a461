// The default port numbers of seropen and iropen, which a device keeps in its
// registry under HKEY_LOCAL_MACHINE (a new device gets them, DefaultPorts.cpp): the
// built-in serial port's friendly name ("Serial Cable on COM1:" gives 1) and the
// raw infrared port's number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "builtins/Call.h"

namespace builtins::data {

enum class DefaultPort { serial, infrared };

// A registry value as the default is read from it: a string, or a 32-bit number.
struct PortDefaultValue {
  bool isString = false;
  std::u16string text;
  uint32_t number = 0;
};

// The one read of the registry; nullopt when the key or the value cannot be read.
std::optional<PortDefaultValue> readPortDefault(Call& call, DefaultPort which);
// A string's decimal digits read left to right as one number, or the number; 0
// when nothing could be read.
int32_t portNumberOf(const std::optional<PortDefaultValue>& value);

}  // namespace builtins::data
