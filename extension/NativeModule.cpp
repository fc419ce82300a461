#include "extension/NativeModule.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

#include "extension/RecordBridge.h"

namespace extension {
namespace {

// The machine a library may reach through the callbacks right now, on this thread.
thread_local vm::MachineAccess* current = nullptr;

class Reachable {
 public:
  explicit Reachable(vm::MachineAccess& m) : saved_(current) { current = &m; }
  ~Reachable() { current = saved_; }

 private:
  vm::MachineAccess* saved_;
};

// Text records the runtime made for one call, released by the rule when it ends,
// whatever the library wrote into the records meanwhile.
class MadeTexts {
 public:
  ~MadeTexts() {
    for (size_t i = first_; i < n_; ++i) vcTextRelease(made_[i]);
  }
  void add(VcTextRecord* t) { made_[n_++] = t; }
  // The first is the result's, whose release follows the record from now on.
  void forgetFirst() { first_ = 1; }

 private:
  std::array<VcTextRecord*, 257> made_;
  size_t n_ = 0, first_ = 0;
};

}  // namespace

NativeModule::NativeModule(void* handle, VcLibraryInit init, VcLibraryCall call, vm::MachineAccess& machine)
    : handle_(handle), init_(init), call_(call), machine_(machine) {}

NativeModule::~NativeModule() {
  if (handle_) dlclose(handle_);
}

void NativeModule::init() {
  if (!init_) return;
  Reachable scope(machine_);
  init_(&NativeModule::storeValue, &NativeModule::loadValue);
}

void NativeModule::call(uint32_t fn, vm::Value& result, uint32_t count, vm::Value* args) {
  if (!call_) return;
  if (count > args_.size()) count = uint32_t(args_.size());
  // The result record is destroyed after the call: the text it then holds loses
  // one reference (ours, unless the library replaced it and dropped ours).
  VcValue res;
  if (!toRecord(result, res)) throw std::bad_alloc();
  MadeTexts made;
  made.add(res.text);
  for (uint32_t i = 0; i < count; ++i) {
    if (!toRecord(args[i], args_[i])) throw std::bad_alloc();
    made.add(args_[i].text);
  }
  made.forgetFirst();
  {
    Reachable scope(machine_);
    call_(fn, &res, count, args_.data());
  }
  vm::Value v;
  bool good;
  try {
    good = fromRecord(res, v);
  } catch (...) {
    vcTextRelease(res.text);
    throw;
  }
  vcTextRelease(res.text);
  if (good) result = std::move(v);
}

int32_t NativeModule::storeValue(uint32_t address, const VcValue* value) {
  vm::MachineAccess* m = current;
  if (!m || !value) return 0;
  try {
    vm::Value v;
    if (!fromRecord(*value, v)) return 0;
    return m->store(address, v) ? 1 : 0;
  } catch (...) {
    return 0;  // nothing may unwind through the library's frames
  }
}

int32_t NativeModule::loadValue(uint32_t address, VcValue* value) {
  vm::MachineAccess* m = current;
  if (!m || !value) return 0;
  try {
    vm::Value v;
    if (!m->load(address, v)) return 0;
    if (v.type() == vm::vtString) {
      VcTextRecord* t = newTextRecord(v.text());
      if (!t) return 0;
      vcTextRelease(value->text);
      value->text = t;
      value->textIdentity = t;
    }
    // The machine's assignment: the tag and the payload bits that it uses.
    uint64_t mask = vm::payloadMask(v.type()), bits;
    std::memcpy(&bits, value->payload.bytes, sizeof bits);
    bits = (bits & ~mask) | (v.payloadBits() & mask);
    std::memcpy(value->payload.bytes, &bits, sizeof bits);
    value->type = v.type();
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace extension
