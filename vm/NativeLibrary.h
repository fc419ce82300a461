// One native extension library named by the applet's library table. The record
// exists for every named entry; it has a call entry only when the library was
// loaded and exports its call function. Whoever loads the library supplies the
// entry object, which also keeps the module loaded for as long as it lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "vm/Value.h"

namespace vm {

class NativeEntry {
 public:
  virtual ~NativeEntry() = default;
  // Call function `fn` with `count` arguments (the first pushed in args[0]); the
  // library leaves its result in `result`, which still holds the previous one.
  virtual void call(uint32_t fn, Value& result, uint32_t count, Value* args) = 0;
};

struct NativeLibrary {
  std::u16string name;
  std::shared_ptr<NativeEntry> entry;  // null: calls do nothing
};

}  // namespace vm
