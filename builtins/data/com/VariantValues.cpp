/*
 * Converts between applet values and automation variants by tag. Outgoing values go through
 * propertyVariant, which follows the value's own type, or argumentVariant, which follows a type
 * named by the applet; storeVariant brings results back into applet cells. A string variant made
 * here holds a newly allocated BSTR that the receiver of the variant has to free.
 */
#include "builtins/data/com/VariantValues.h"

#include <cstring>

namespace builtins::data {

namespace {

VARIANT make(VARTYPE vt) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  return v;
}

// Nothing comes back when the allocation fails, so callers see the same answer as for a type
// without a conversion.
std::optional<VARIANT> stringVariant(std::u16string_view text) {
  VARIANT v = make(VT_BSTR);
  v.bstrVal = SysAllocStringLen(text.data(), UINT(text.size()));
  if (!v.bstrVal) return std::nullopt;
  return v;
}

// The named types of comaddarg that arrive as 32-bit signed ints.
bool isIntegerArgument(int32_t t) {
  switch (t) {
    case VT_I2: case VT_I4: case VT_BOOL: case VT_UI1: case VT_UI2: case VT_UI4: case VT_INT: case VT_UINT:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<VARIANT> propertyVariant(const vm::Value& value) {
  VARIANT v;
  switch (value.type()) {
    case vm::vtInt:
      v = make(VT_INT);
      v.intVal = value.asInt();
      return v;
    case vm::vtChar:
      v = make(VT_I1);
      // Only the low byte of the character survives: 0x0141 becomes 0x41.
      v.cVal = int8_t(uint8_t(value.asChar()));
      return v;
    case vm::vtFloat:
      v = make(VT_R8);
      v.dblVal = value.asFloat();
      return v;
    case vm::vtString:
      return stringVariant(value.text());
    default:
      return std::nullopt;
  }
}

std::optional<VARIANT> argumentVariant(Call& call, int32_t namedType, uint32_t address) {
  // Payloads are read as the named type says, whatever the loaded value's tag.
  vm::Value value;
  if (!call.load(address, value)) value = vm::Value::ofInt(0);
  VARIANT v;
  if (isIntegerArgument(namedType)) {
    // The named type only selects this branch; the variant itself is tagged VT_I4 for the whole
    // group.
    v = make(VT_I4);
    v.lVal = value.asInt();
  } else if (namedType == VT_R4 || namedType == VT_R8) {
    v = make(VT_R8);
    v.dblVal = value.asFloat();
  } else if (namedType == VT_CY) {
    vm::Value low;
    if (!call.load(address + 1, low)) low = vm::Value::ofInt(0);
    v = make(VT_CY);
    // The high half comes from the first cell: a currency of 1.0, scaled by 10000, is read from
    // the cells 0 and 10000.
    v.cyVal.s.Hi = value.asInt();
    v.cyVal.s.Lo = uint32_t(low.asInt());
  } else if (namedType == VT_DATE) {
    v = make(VT_DATE);
    v.date = value.asFloat();
  } else if (namedType == VT_BSTR) {
    return stringVariant(value.text());
  } else if (namedType == VT_I1) {
    v = make(VT_UI1);
    v.bVal = uint8_t(value.asChar());
  } else {
    return std::nullopt;
  }
  return v;
}

bool storeVariant(Call& call, uint32_t address, const VARIANT& v, bool* stored) {
  // Returns true even when the store fails, because the return value speaks of the conversion and
  // *stored of the cell.
  auto put = [&](const vm::Value& value) {
    *stored = call.store(address, value);
    return true;
  };
  switch (v.vt) {
    case VT_I2: return put(vm::Value::ofInt(v.iVal));
    // Unsigned values keep their bits, so 4294967295 arrives as -1.
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: return put(vm::Value::ofInt(v.lVal));
    case VT_R4: return put(vm::Value::ofFloat(v.fltVal));
    case VT_R8: return put(vm::Value::ofFloat(v.dblVal));
    case VT_DATE: return put(vm::Value::ofFloat(v.date));
    case VT_CY: {
      // The second half is stored even if the first store failed; both must succeed for *stored.
      const bool high = call.store(address, vm::Value::ofInt(v.cyVal.s.Hi));
      *stored = call.store(address + 1, vm::Value::ofInt(int32_t(v.cyVal.s.Lo))) && high;
      return true;
    }
    case VT_BSTR: return put(vm::Value::ofString(std::u16string_view(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal))));
    case VT_ERROR: return put(vm::Value::ofInt(v.scode));
    case VT_BOOL: return put(vm::Value::ofInt(v.boolVal ? -1 : 0));
    // The sign is extended first: the byte 0xFF becomes the character 0xFFFF.
    case VT_I1: return put(vm::Value::ofChar(uint16_t(int16_t(v.cVal))));
    case VT_UI1: return put(vm::Value::ofInt(v.bVal));
    case VT_UI2: return put(vm::Value::ofInt(v.uiVal));
    default: *stored = false; return false;
  }
}

}  // namespace builtins::data
