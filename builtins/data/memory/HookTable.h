// The hook table of sethook: four process-wide ints, slots 1 to 4, initially 0.
// They are recorded and kept; nothing else in the runtime reads them.
#pragma once

#include <array>
#include <cstdint>

namespace builtins::data {

struct HookTable {
  std::array<int32_t, 4> slots{};
};

}  // namespace builtins::data
