/*
 * Fills one caller-owned table by handing it to the builtin families in turn, first the
 * interaction ones, then the data ones. Nothing is returned and nothing is checked here. A slot
 * that still has no function afterwards is no error at this point: TableDispatch refuses it when
 * an applet calls it.
 */
#include "builtins/StandardBuiltins.h"

#include "builtins/interaction/ConsoleBuiltins.h"
#include "builtins/interaction/EventBuiltins.h"
#include "builtins/interaction/controls/ControlBuiltins.h"
#include "builtins/interaction/menus/MenuBuiltins.h"
#include "builtins/interaction/graphics/GraphicsBuiltins.h"
#include "builtins/data/com/ComBuiltins.h"
#include "builtins/data/database/DatabaseBuiltins.h"
#include "builtins/data/files/FileBuiltins.h"
#include "builtins/data/math/MathBuiltins.h"
#include "builtins/data/memory/MemoryBuiltins.h"
#include "builtins/data/ports/PortBuiltins.h"
#include "builtins/data/registry/RegistryBuiltins.h"
#include "builtins/data/strings/StringBuiltins.h"
#include "builtins/data/system/SystemBuiltins.h"
#include "builtins/data/time/TimeBuiltins.h"

namespace builtins {

// Each family adds its functions here, one line per family.
void addStandardBuiltins(BuiltinTable& table) {
  interaction::addConsoleBuiltins(table);
  interaction::addEventBuiltins(table);
  interaction::addControlBuiltins(table);
  interaction::addMenuBuiltins(table);
  interaction::addGraphicsBuiltins(table);
  data::addStringBuiltins(table);
  data::addMathBuiltins(table);
  data::addTimeBuiltins(table);
  data::addMemoryBuiltins(table);
  data::addFileBuiltins(table);
  data::addPortBuiltins(table);
  data::addRegistryBuiltins(table);
  // Only function pointers are entered here; the component library is not made until a builtin
  // that needs it runs.
  data::addComBuiltins(table);
  data::addDatabaseBuiltins(table);
  data::addSystemBuiltins(table);
}

}  // namespace builtins
