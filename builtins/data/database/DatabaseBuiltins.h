// The database builtins: create, open, enumerate, delete and describe object-store
// databases, move through the current database's records and read, write and
// delete single properties. They reach the store only through Runtime::objectStore
// (none: every call fails) and keep DatabaseBuiltinState.
#pragma once

#include "builtins/BuiltinTable.h"

namespace builtins::data {

void addDatabaseBuiltins(BuiltinTable& table);

}  // namespace builtins::data
