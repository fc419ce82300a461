// Values across the boundary to the builtin families, which are written against
// the newer machine's values: ints, chars and strings cross as they are (texts are
// shared, not copied), floats widen to binary64 and round back to binary32, and
// the call tags map to the newer ones.
#pragma once

#include "v2/Value.h"
#include "vm/Value.h"

namespace v2 {

vm::Value toV3(const Value& v);
Value fromV3(const vm::Value& v);

}  // namespace v2
