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

// The argument records of one call: the texts the runtime made for them are
// released by the rule when it ends, whatever the library wrote into the records,
// and no record keeps a pointer to a freed text.
class MadeArguments {
 public:
  MadeArguments(VcValue* records, VcTextRecord* blank) : records_(records), blank_(blank) {}
  ~MadeArguments() {
    for (size_t i = 0; i < n_; ++i) {
      vcTextRelease(made_[i]);
      records_[i].text = nullptr;
    }
  }
  bool add(const vm::Value& value) {
    if (!toRecord(value, records_[n_], blank_)) return false;
    made_[n_] = records_[n_].text;
    ++n_;
    return true;
  }

 private:
  VcValue* records_;
  VcTextRecord* blank_;
  std::array<VcTextRecord*, 256> made_;
  size_t n_ = 0;
};

}  // namespace

NativeModule::NativeModule(void* handle, VcLibraryInit init, VcLibraryCall call, vm::MachineAccess& machine)
    : handle_(handle), init_(init), call_(call), machine_(machine), blank_(vcTextNew(nullptr, 0)) {
  if (!blank_) throw std::bad_alloc();
}

NativeModule::~NativeModule() {
  vcTextRelease(blank_);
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
  VcValue res;
  if (!toRecord(result, res, blank_)) throw std::bad_alloc();
  // The result record is gone after the call: the text it then holds loses one
  // reference (ours, unless the library replaced it and dropped ours).
  struct Drop {
    VcValue& record;
    ~Drop() { vcTextRelease(record.text); }
  } drop{res};
  {
    MadeArguments made(args_.data(), blank_);
    for (uint32_t i = 0; i < count; ++i)
      if (!made.add(args[i])) throw std::bad_alloc();
    Reachable scope(machine_);
    call_(fn, &res, count, args_.data());
  }
  vm::Value v;
  if (fromRecord(res, v)) result = std::move(v);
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
