// Property values between the device's CEPROPVAL and the store's columns, their
// sizes, and the comparison that sort orders and value seeks use.
#pragma once

#include <optional>

#include "platform/objectstore/ObjectStoreTypes.h"
#include "platform/sqlstore/SqlDatabase.h"

namespace platform::objectstore {

bool isKnownType(WORD type);
// Bytes of data the property holds besides its 16-byte record: a string's
// characters with their terminator, a blob's bytes, nothing for numbers.
size_t dataSize(const CEPROPVAL& value);
// Binds the value of value's type.
void bindValue(sqlstore::Statement& s, int index, const CEPROPVAL& value);
// The value of property `id` in a column, as bindValue wrote it.
CEPROPVAL readValue(CEPROPID id, const sqlstore::Statement& s, int column);
// <0, 0, >0 as a sorts before, with or after b; both of one type.
int compareValues(const CEPROPVAL& a, const CEPROPVAL& b, bool ignoreCase);

}  // namespace platform::objectstore
