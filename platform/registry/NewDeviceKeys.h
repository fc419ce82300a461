// The keys a new device's registry holds before any applet runs. Each part of the
// runtime that reads keys of its own (the serial ports' defaults, the automation
// classes' CLSID and ProgID keys, file associations, system settings) adds a
// provider that writes them, in a source file of its own:
//
//   #include "platform/registry/NewDeviceKeys.h"
//   using namespace platform::registry;
//   static void writeSerialKeys(Registry& r) {
//     r.setString(HKEY_LOCAL_MACHINE, u"Drivers\\BuiltIn\\Serial", u"Prefix", u"COM");
//   }
//   static const NewDeviceKeys serialKeys("serial ports 1", writeSerialKeys);
//
// Registry::open runs every registered provider that has not run on that device
// before, each in one transaction (all of its keys or none), and records its name so
// it never runs there again: keys that a user or applet later deletes stay deleted,
// and a provider that is added in a later version still reaches existing devices.
// To write different keys to devices that already ran a provider, register the new
// keys under a new name ("serial ports 2"). Providers run in the order of their
// names, so the outcome never depends on the link order.
//
// A static library keeps only the objects that a program refers to: put the
// registration in a source file the program links anyway (the family's builtins, or
// a file whose functions the host calls). Code that wants no static registration
// calls Registry::applyNewDeviceKeys(name, provider) itself after Registry::open;
// the rule of running once per device is the same.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/registry/Registry.h"

namespace platform::registry {

class NewDeviceKeys {
 public:
  using Provider = void (*)(Registry&);
  NewDeviceKeys(std::string name, Provider provider);

  // Every registered provider, ordered by name.
  static std::vector<std::pair<std::string, Provider>> all();
};

}  // namespace platform::registry
