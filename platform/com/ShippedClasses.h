// The classes of the servers that ship with the runtime, as their DllRegisterServer
// enters them (a test holds the two to the same). A new device gets these keys
// without loading the servers, so whichever program first opens its registry, and
// whether or not it can load libraries, the classes are there.
#pragma once

#include <string_view>

#include "platform/com/ClassRegistry.h"

namespace platform::com {

struct ShippedClass {
  std::u16string_view server;  // file name in the runtime's library folder
  std::u16string_view clsid;
  std::u16string_view progId;
  std::u16string_view description;
};

inline constexpr ShippedClass kShippedClasses[] = {
    {u"velmarc-dictionary.so", u"{6F1C2A40-8E3B-4D21-9A57-31C40B7E52D1}", u"VelmarC.Dictionary",
     u"Dictionary of items under text keys"},
    {u"velmarc-textpattern.so", u"{2B8D7E13-4A6C-4F90-B31E-7C05D29A6438}", u"VelmarC.TextPattern",
     u"Regular expressions over text"},
};

// Enters every shipped class; false when an entry could not be written.
inline bool enterShippedClasses(ClassRegistry& classes) {
  bool ok = true;
  for (const ShippedClass& c : kShippedClasses)
    ok = classes.enter({std::u16string(c.clsid), std::u16string(c.progId), std::u16string(c.description),
                        std::u16string(c.server)}) && ok;
  return ok;
}

}  // namespace platform::com
