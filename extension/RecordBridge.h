// Crossing between the machine's values and the records of the extension
// interface. Records the runtime makes hold texts of their own (copies), so a
// library never sees a machine pointer; what comes back is checked before it
// becomes a machine value.
#pragma once

#include "extension/VelmarcExtension.h"
#include "vm/Value.h"

namespace extension {

// Whether a library may hand the machine a value of this tag: the applet's kinds,
// not the machine's own return indexes and frame pointers.
bool acceptedTag(uint32_t type);

// A text record (count 1, malloc) holding a copy of the text; null when memory is
// exhausted.
VcTextRecord* newTextRecord(std::u16string_view text);

// Fills a record the runtime owns: tag, payload and a text record. A string gets
// a record of its own made from its text; any other value, whose text nobody looks
// at, refers to `blank` (which gains a reference). False (record untouched) when
// memory is exhausted.
bool toRecord(const vm::Value& value, VcValue& record, VcTextRecord* blank);

// The value a library's record stands for, its text copied into the machine: false
// for a tag it may not give. A string without a usable text (no record, a count of
// 0, no units) is the empty string. Throws std::bad_alloc when the machine's memory
// has no room for the text.
bool fromRecord(const VcValue& record, vm::Value& out);

}  // namespace extension
