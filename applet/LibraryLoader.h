// Loads the native extension library of one library-table entry (positions after
// the reserved first one): fills in the record's call entry when the library and
// its entry points are found, initialises it with the machine, and shows its own
// messages when they are not. Loading goes on whatever happens.
#pragma once

#include "vm/MachineAccess.h"
#include "vm/NativeLibrary.h"

namespace applet {

class LibraryLoader {
 public:
  virtual ~LibraryLoader() = default;
  virtual void load(vm::NativeLibrary& library, vm::MachineAccess& machine) = 0;
};

}  // namespace applet
