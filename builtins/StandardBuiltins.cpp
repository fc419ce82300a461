#include "builtins/StandardBuiltins.h"

#include "builtins/interaction/ConsoleBuiltins.h"
#include "builtins/interaction/EventBuiltins.h"

namespace builtins {

// Each family adds its functions here, one line per family.
void addStandardBuiltins(BuiltinTable& table) {
  interaction::addConsoleBuiltins(table);
  interaction::addEventBuiltins(table);
}

}  // namespace builtins
