/*
 * Serves the DeviceSettings calls from the device registry. Each call splits its full key into a
 * root handle and a path below it, then passes both to the registry. With no registry set or an
 * unknown root, reads give nullopt and writes give false.
 */
#include "platform/sys/RegistrySettings.h"

#include "platform/registry/NewDeviceKeys.h"
#include "platform/sys/NewDevice.h"
#include "platform/text/AsciiCase.h"

namespace platform::sys {

namespace {

using registry::HKEY;

struct Root {
  std::u16string_view name;
  HKEY key;
};
constexpr Root kRoots[] = {{u"HKEY_CLASSES_ROOT", registry::HKEY_CLASSES_ROOT},
                           {u"HKEY_CURRENT_USER", registry::HKEY_CURRENT_USER},
                           {u"HKEY_LOCAL_MACHINE", registry::HKEY_LOCAL_MACHINE},
                           {u"HKEY_USERS", registry::HKEY_USERS}};

struct Place {
  HKEY root = 0;  // 0: no root named
  std::u16string_view path;
};

// "HKEY_LOCAL_MACHINE\System\Power" gives that root and the path "System\Power"; a root name alone
// gives an empty path. The path is a view into key, so it must not outlive the key's text.
Place place(std::u16string_view key) {
  const size_t slash = key.find(u'\\');
  const std::u16string_view first = key.substr(0, slash);
  for (const Root& r : kRoots)
    if (text::equalsIgnoreAsciiCase(first, r.name))
      return {r.key, slash == std::u16string_view::npos ? std::u16string_view() : key.substr(slash + 1)};
  return {};
}

void writeSystemKeys(registry::Registry& r) {
  RegistrySettings settings(&r);
  writeNewDeviceSettings(settings);
}
// This object is constructed during static initialization, which is how writeSystemKeys gets
// handed over without a call from elsewhere in this code.
const registry::NewDeviceKeys systemKeys("system settings and associations 1", writeSystemKeys);

}  // namespace

std::optional<uint32_t> RegistrySettings::readNumber(std::u16string_view key, std::u16string_view name) {
  const Place p = place(key);
  if (!registry_ || !p.root) return std::nullopt;
  return registry_->getDword(p.root, p.path, name);
}

std::optional<std::u16string> RegistrySettings::readText(std::u16string_view key, std::u16string_view name) {
  const Place p = place(key);
  if (!registry_ || !p.root) return std::nullopt;
  return registry_->getString(p.root, p.path, name);
}

bool RegistrySettings::writeNumber(std::u16string_view key, std::u16string_view name, uint32_t value) {
  const Place p = place(key);
  // The order of the tests matters: the registry pointer and the root are checked before the call
  // that uses them.
  return registry_ && p.root && registry_->setDword(p.root, p.path, name, value) == ERROR_SUCCESS;
}

bool RegistrySettings::writeText(std::u16string_view key, std::u16string_view name, std::u16string_view value) {
  const Place p = place(key);
  return registry_ && p.root && registry_->setString(p.root, p.path, name, value) == ERROR_SUCCESS;
}

}  // namespace platform::sys
