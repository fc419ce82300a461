#include "builtins/StandardBuiltins.h"

namespace builtins {

// Each family adds its functions here, one line per family.
void addStandardBuiltins(BuiltinTable& table) {
  (void)table;
}

}  // namespace builtins
