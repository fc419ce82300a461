// One LibraryCall as the socket operations see it: their arguments read by the
// kind each one takes (a missing argument reads as 0 or the empty text), the
// result, and the machine's memory through the runtime's callbacks.
#pragma once

#include <cstdint>
#include <string>

#include "extension/VelmarcExtension.h"

namespace netlib {

struct Runtime {
  VcStoreValueCallback store = nullptr;
  VcLoadValueCallback load = nullptr;
};

class Call {
 public:
  Call(const Runtime& runtime, VcValue* result, uint32_t count, const VcValue* args)
      : runtime_(runtime), result_(result), count_(count), args_(args) {}

  int32_t integer(uint32_t i) const { return i < count_ ? args_[i].payload.i : 0; }
  const VcPayload* payload(uint32_t i) const { return i < count_ ? &args_[i].payload : nullptr; }
  std::u16string text(uint32_t i) const;

  void setResult(bool ok) { vcSetInt(result_, ok ? 1 : 0); }

  // Stores through the runtime: false when the address names nothing.
  bool storeInt(uint32_t address, int32_t v) const;
  bool storeFloatBits(uint32_t address, const uint8_t bytes[8]) const;
  bool storeText(uint32_t address, const std::u16string& text) const;
  // The int payload of the cell at `address`; false when it names nothing.
  bool loadInt(uint32_t address, int32_t& out) const;

 private:
  bool storeValue(uint32_t address, VcValue& v) const;

  const Runtime& runtime_;
  VcValue* result_;
  uint32_t count_;
  const VcValue* args_;
};

}  // namespace netlib
