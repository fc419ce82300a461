#include "builtins/data/ports/DefaultPorts.h"

namespace builtins::data {

namespace {

// What a new device's registry holds for the two defaults (until the registry
// reads them).
struct NewDeviceDefault {
  const char16_t* key;
  const char16_t* value;
  PortDefaultValue content;
};

const NewDeviceDefault& newDeviceDefault(DefaultPort which) {
  static const NewDeviceDefault kDefaults[] = {
      {u"Drivers\\BuiltIn\\Serial", u"FriendlyName", {true, u"Serial Cable on COM1:", 0}},
      {u"Comm\\IrDA", u"Port", {false, u"", 3}},
  };
  return kDefaults[which == DefaultPort::serial ? 0 : 1];
}

}  // namespace

std::optional<PortDefaultValue> readPortDefault(Call&, DefaultPort which) { return newDeviceDefault(which).content; }

int32_t portNumberOf(const std::optional<PortDefaultValue>& value) {
  if (!value) return 0;
  if (!value->isString) return int32_t(value->number);
  uint32_t n = 0;
  for (char16_t c : value->text)
    if (c >= u'0' && c <= u'9') n = 10 * n + uint32_t(c - u'0');
  return int32_t(n);
}

}  // namespace builtins::data
