#include "extension/RecordBridge.h"

#include <cstring>

namespace extension {

bool acceptedTag(uint32_t type) {
  switch (type) {
    case VC_vtInt:
    case VC_vtChar:
    case VC_vtFloat:
    case VC_vtString:
    case VC_vtVoid:
    case VC_vtNone:
      return true;
    default:
      return false;
  }
}

VcTextRecord* newTextRecord(std::u16string_view text) {
  return vcTextNew(reinterpret_cast<const uint16_t*>(text.data()), uint32_t(text.size()));
}

bool toRecord(const vm::Value& value, VcValue& record, VcTextRecord* blank) {
  VcTextRecord* text = value.type() == vm::vtString ? newTextRecord(value.text()) : blank;
  if (!text) return false;
  if (text == blank) vcTextRetain(blank);
  // The identity words stay 0: the runtime has no class word to give, and an
  // address of its own would tell a library where the runtime lies in memory.
  std::memset(&record, 0, sizeof record);
  record.type = value.type();
  uint64_t bits = value.payloadBits();
  std::memcpy(record.payload.bytes, &bits, sizeof bits);
  record.text = text;
  return true;
}

bool fromRecord(const VcValue& record, vm::Value& out) {
  if (!acceptedTag(record.type)) return false;
  vm::Value v;
  if (record.type == VC_vtString) {
    const VcTextRecord* t = record.text;
    bool usable = t && t->count > 0 && t->text;
    v.setString(usable ? std::u16string_view(reinterpret_cast<const char16_t*>(t->text), t->length)
                       : std::u16string_view());
  } else {
    uint64_t bits;
    std::memcpy(&bits, record.payload.bytes, sizeof bits);
    v.setType(record.type);
    v.setPayloadBits(bits);
  }
  out = std::move(v);
  return true;
}

}  // namespace extension
