// One loaded extension library as the machine calls it: its module handle and the
// entry points it exports. Calls translate the machine's values into records of the
// interface and back; the callbacks reach the machine only while the library runs
// inside LibraryInit or LibraryCall on this thread. Destroying the module unloads
// the library without calling its LibraryFree.
#pragma once

#include <array>

#include "extension/VelmarcExtension.h"
#include "vm/MachineAccess.h"
#include "vm/NativeLibrary.h"

namespace extension {

class NativeModule : public vm::NativeEntry {
 public:
  // Takes over `handle` (from dlopen; null for entry points of this process).
  NativeModule(void* handle, VcLibraryInit init, VcLibraryCall call, vm::MachineAccess& machine);
  ~NativeModule() override;
  NativeModule(const NativeModule&) = delete;
  NativeModule& operator=(const NativeModule&) = delete;

  // LibraryInit with the two callbacks, when the library has one.
  void init();
  // Does nothing for a library without LibraryCall: the result stays as it was.
  void call(uint32_t fn, vm::Value& result, uint32_t count, vm::Value* args) override;

  // The callbacks given to every library.
  static int32_t storeValue(uint32_t address, const VcValue* value);
  static int32_t loadValue(uint32_t address, VcValue* value);

 private:
  void* handle_;
  VcLibraryInit init_;
  VcLibraryCall call_;
  vm::MachineAccess& machine_;
  // The text of every non-string record the runtime hands over; the module holds
  // one reference of its own, so the rule never frees it while the module lives.
  VcTextRecord* blank_;
  std::array<VcValue, 256> args_{};  // reused by every call, as the machine's own array
};

}  // namespace extension
