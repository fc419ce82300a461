// What the component library needs of the registry: the class id a ProgID names
// (HKEY_CLASSES_ROOT\<ProgID>\CLSID), the server library of a class
// (HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32) and a way to enter a class, which
// writes both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::com {

struct ClassEntry {
  std::u16string clsid;        // "{...}"
  std::u16string progId;       // may be empty
  std::u16string description;  // the class key's default value; may be empty
  std::u16string server;       // the library, as InprocServer32 holds it
};

class ClassRegistry {
 public:
  virtual ~ClassRegistry() = default;
  // The class id text of a ProgID (compared without regard to case).
  virtual std::optional<std::u16string> classOfProgId(std::u16string_view progId) = 0;
  // The InprocServer32 value of a class id text.
  virtual std::optional<std::u16string> serverOfClass(std::u16string_view clsid) = 0;
  // False when the entry could not be written.
  virtual bool enter(const ClassEntry& entry) = 0;
};

}  // namespace platform::com
