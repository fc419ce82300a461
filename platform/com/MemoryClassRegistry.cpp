/*
 * Keeps two maps, ProgID to class id and class id to server, whose keys are folded alike on entry
 * and on lookup.
 */
#include "platform/com/MemoryClassRegistry.h"

#include "platform/fs/DevicePath.h"

namespace platform::com {

namespace {

template <class Map>
std::optional<std::u16string> lookup(const Map& map, std::u16string_view key) {
  auto it = map.find(fs::foldName(key));
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::optional<std::u16string> MemoryClassRegistry::classOfProgId(std::u16string_view progId) {
  return lookup(progIds_, progId);
}

std::optional<std::u16string> MemoryClassRegistry::serverOfClass(std::u16string_view clsid) {
  return lookup(servers_, clsid);
}

bool MemoryClassRegistry::enter(const ClassEntry& entry) {
  servers_[fs::foldName(entry.clsid)] = entry.server;
  // A class without a ProgID is found by its id only. Entering a key again replaces its value.
  if (!entry.progId.empty()) progIds_[fs::foldName(entry.progId)] = entry.clsid;
  return true;
}

}  // namespace platform::com
