/*
 * Keeps class registrations as registry strings. Names are joined into key paths, so lookups and
 * entries both check them first. Entering writes the class's own keys before the ProgID keys that
 * lead to it.
 */
#include "platform/com/RegistryClassRegistry.h"

#include "platform/com/ShippedClasses.h"
#include "platform/registry/Registry.h"

namespace platform::com {

namespace {

using registry::HKEY_CLASSES_ROOT;

std::u16string classKey(std::u16string_view clsid) { return u"CLSID\\" + std::u16string(clsid); }

// An empty name would leave a path that names no class, such as "CLSID\" alone.
bool isKeyName(std::u16string_view name) { return !name.empty() && name.find(u'\\') == name.npos; }

}  // namespace

std::optional<std::u16string> RegistryClassRegistry::classOfProgId(std::u16string_view progId) {
  if (!isKeyName(progId)) return std::nullopt;
  return registry_.getString(HKEY_CLASSES_ROOT, std::u16string(progId) + u"\\CLSID", u"");
}

std::optional<std::u16string> RegistryClassRegistry::serverOfClass(std::u16string_view clsid) {
  if (!isKeyName(clsid)) return std::nullopt;
  return registry_.getString(HKEY_CLASSES_ROOT, classKey(clsid) + u"\\InprocServer32", u"");
}

bool RegistryClassRegistry::enter(const ClassEntry& e) {
  // Both names are checked before the first write, so a refused entry changes nothing.
  if (!isKeyName(e.clsid) || (!e.progId.empty() && !isKeyName(e.progId))) return false;
  const std::u16string key = classKey(e.clsid);
  // The chain stops at the first write that fails, and what was written before it stays: false can
  // mean a partly entered class.
  bool ok = registry_.setString(HKEY_CLASSES_ROOT, key, u"", e.description) == ERROR_SUCCESS &&
            registry_.setString(HKEY_CLASSES_ROOT, key + u"\\InprocServer32", u"", e.server) == ERROR_SUCCESS;
  if (ok && !e.progId.empty())
    ok = registry_.setString(HKEY_CLASSES_ROOT, key + u"\\ProgID", u"", e.progId) == ERROR_SUCCESS &&
         registry_.setString(HKEY_CLASSES_ROOT, e.progId, u"", e.description) == ERROR_SUCCESS &&
         registry_.setString(HKEY_CLASSES_ROOT, e.progId + u"\\CLSID", u"", e.clsid) == ERROR_SUCCESS;
  return ok;
}

void writeShippedClassKeys(registry::Registry& registry) {
  RegistryClassRegistry classes(registry);
  enterShippedClasses(classes);
}

}  // namespace platform::com
