// How applet values become variants and variants become applet values, in the three
// fixed ways of the automation builtins: a property's new value, an argument of a
// named type, and a returned value stored at an address.
#pragma once

#include <cstdint>
#include <optional>

#include <velmarc/com.h>

#include "builtins/Call.h"
#include "vm/Value.h"

namespace builtins::data {

// comsetprop: int, char, float and string values; nothing for the other kinds.
std::optional<VARIANT> propertyVariant(const vm::Value& value);

// comaddarg: the variant for a named type with the value at `address` (and, for
// currency, address + 1); nothing for a type without a conversion. An address that
// names no cell gives the type's zero value.
std::optional<VARIANT> argumentVariant(Call& call, int32_t namedType, uint32_t address);

// A returned variant stored at `address` (a currency as two ints, at address and
// address + 1). Whether the type has a conversion; *stored tells whether every
// store went through. The variant is left as it was.
bool storeVariant(Call& call, uint32_t address, const VARIANT& v, bool* stored);

}  // namespace builtins::data
