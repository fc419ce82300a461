// Class and interface ids as text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", the
// form the registry keys and applets use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <velmarc/com.h>

namespace platform::com {

// The id of a text in braces (hex digits of either case); nothing for other text.
std::optional<GUID> parseGuid(std::u16string_view text);
// The text of an id, upper-case hex in braces.
std::u16string guidText(const GUID& id);

inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(&a, &b) != 0; }

}  // namespace platform::com
