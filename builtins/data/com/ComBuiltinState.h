// Per-process state of the automation builtins: the objects applets hold (by handle),
// the pending argument list of cominvoke, and the component library they use.
#pragma once

#include <memory>
#include <vector>

#include <velmarc/com.h>

#include "platform/com/ClassRegistry.h"
#include "platform/com/ComLibrary.h"
#include "platform/handles/HandleTags.h"

namespace builtins::data {

struct ComObjectKind {
  static constexpr platform::handles::HandleLayout layout =
      platform::handles::taggedLayout(platform::handles::kComObjectTag, 16);
};
using ComObjects = platform::handles::HandleTable<IDispatch*, ComObjectKind>;

// Variants in the order comaddarg appended them; each is cleared when it goes.
class PendingArguments {
 public:
  PendingArguments() = default;
  PendingArguments(const PendingArguments&) = delete;
  PendingArguments& operator=(const PendingArguments&) = delete;
  ~PendingArguments() { clear(); }

  void append(const VARIANT& v) { list_.push_back(v); }
  void clear() {
    for (VARIANT& v : list_) VariantClear(&v);
    list_.clear();
  }
  VARIANT* data() { return list_.data(); }
  UINT size() const { return UINT(list_.size()); }

 private:
  std::vector<VARIANT> list_;
};

struct ComBuiltinState {
  // The library to use; when none is set, the first call makes one for the device
  // (Runtime::files, Runtime::registry) and the runtime's library folders.
  platform::com::ComLibrary* library = nullptr;
  // The objects are the applet's: the runtime releases only what comrelease names.
  ComObjects objects;
  PendingArguments pending;

  // What a library made on first use is built on.
  std::unique_ptr<platform::com::ClassRegistry> ownClasses;
  std::unique_ptr<platform::com::ComLibrary> ownLibrary;
};

}  // namespace builtins::data
