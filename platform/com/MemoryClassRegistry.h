// A class registry kept in memory, for a device without a registry store and for
// tests: what is entered lasts as long as the object.
#pragma once

#include <map>

#include "platform/com/ClassRegistry.h"

namespace platform::com {

class MemoryClassRegistry : public ClassRegistry {
 public:
  std::optional<std::u16string> classOfProgId(std::u16string_view progId) override;
  std::optional<std::u16string> serverOfClass(std::u16string_view clsid) override;
  bool enter(const ClassEntry& entry) override;

 private:
  std::map<std::u16string, std::u16string> progIds_;  // folded ProgID -> class id text
  std::map<std::u16string, std::u16string> servers_;  // folded class id text -> library
};

}  // namespace platform::com
