/*
 * Reads text arguments and moves values between the socket operations and the machine's memory.
 * The stores build a temporary VcValue and hand it to storeValue, which clears it whether or not
 * the runtime took it, so its callers must not use it afterwards.
 */
#include "netlib/Call.h"

#include <cstring>

namespace netlib {

std::u16string Call::text(uint32_t i) const {
  if (i >= count_) return {};
  const VcTextRecord* t = args_[i].text;
  if (!t || !t->text || t->count == 0) return {};
  return std::u16string(reinterpret_cast<const char16_t*>(t->text), t->length);
}

bool Call::storeValue(uint32_t address, VcValue& v) const {
  bool ok = runtime_.store && runtime_.store(address, &v) != 0;
  vcValueClear(&v);
  return ok;
}

bool Call::storeInt(uint32_t address, int32_t value) const {
  VcValue v;
  vcValueInit(&v);
  vcSetInt(&v, value);
  return storeValue(address, v);
}

bool Call::storeFloatBits(uint32_t address, const uint8_t bytes[8]) const {
  VcValue v;
  vcValueInit(&v);
  v.type = VC_vtFloat;
  std::memcpy(v.payload.bytes, bytes, 8);
  return storeValue(address, v);
}

bool Call::storeText(uint32_t address, const std::u16string& text) const {
  VcValue v;
  vcValueInit(&v);
  if (!vcSetString(&v, reinterpret_cast<const uint16_t*>(text.data()), uint32_t(text.size()))) {
    vcValueClear(&v);
    return false;
  }
  return storeValue(address, v);
}

// Writes out even when the load fails, so a caller must test the result before using the number.
bool Call::loadInt(uint32_t address, int32_t& out) const {
  VcValue v;
  vcValueInit(&v);
  bool ok = runtime_.load && runtime_.load(address, &v) != 0;
  out = v.payload.i;
  vcValueClear(&v);
  return ok;
}

}  // namespace netlib
