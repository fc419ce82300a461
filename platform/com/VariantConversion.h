// VariantChangeType's conversions among the scalar types, strings and empty.
#pragma once

#include <velmarc/com.h>

namespace platform::com {

// src converted to type vt into *out (which is left alone on failure, and must
// not be src). S_OK, DISP_E_OVERFLOW, DISP_E_TYPEMISMATCH or DISP_E_BADVARTYPE.
HRESULT convertVariant(const VARIANT& src, VARTYPE vt, VARIANT* out);

}  // namespace platform::com
