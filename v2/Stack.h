// The older machine's value stack: the newer machine's stack of its own values. It
// grows by doubling up to a limit past which a push throws vm::StackOverflow (the
// run then ends with an error) instead of taking all of the host's memory.
#pragma once

#include "v2/Value.h"
#include "vm/Stack.h"

namespace v2 {

using Stack = vm::Stack<Value>;
inline constexpr size_t kStackLimit = size_t(1) << 22;

}  // namespace v2
