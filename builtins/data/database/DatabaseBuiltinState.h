// The database builtins' state of one run: the current database handle and id and
// the enumeration of databases, all zero at first and never reset.
#pragma once

#include "platform/objectstore/ObjectStoreTypes.h"

namespace builtins::data {

struct DatabaseBuiltinState {
  platform::HANDLE current = 0;        // opened last by DBopen
  platform::objectstore::CEOID currentId = 0;  // for DBname, DBsize and DBreccount of 0
  platform::HANDLE search = 0;         // started by DBenum mode 1
};

}  // namespace builtins::data
