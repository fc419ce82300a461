// The text of the "COM ERROR" box that a failed property set or method call shows.
#pragma once

#include <string>
#include <string_view>

#include <velmarc/com.h>

namespace builtins::data {

// Longest box text, in UTF-16 units.
inline constexpr size_t kComErrorTextMax = 511;

// `context` names the builtin ("Member", "COMInvoke"); argErr and the exception
// record are read for the statuses that name them. At most kComErrorTextMax units;
// a long exception description is cut at the end.
std::u16string comErrorText(std::u16string_view context, HRESULT status, UINT argErr, const EXCEPINFO& exception);

}  // namespace builtins::data
