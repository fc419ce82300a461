// The class registry on the device registry: HKEY_CLASSES_ROOT\CLSID\{...} with its
// InprocServer32 and ProgID keys, and HKEY_CLASSES_ROOT\<ProgID>\CLSID.
#pragma once

#include "platform/com/ClassRegistry.h"

namespace platform::registry {
class Registry;
}

namespace platform::com {

class RegistryClassRegistry : public ClassRegistry {
 public:
  explicit RegistryClassRegistry(registry::Registry& registry) : registry_(registry) {}
  std::optional<std::u16string> classOfProgId(std::u16string_view progId) override;
  std::optional<std::u16string> serverOfClass(std::u16string_view clsid) override;
  // A ProgID or class id with a '\' would name other keys: refused.
  bool enter(const ClassEntry& entry) override;

 private:
  registry::Registry& registry_;
};

// The new-device keys of the automation classes: those of the shipped servers.
void writeShippedClassKeys(registry::Registry& registry);

}  // namespace platform::com
