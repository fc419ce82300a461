// UTF-8 <-> UTF-16 at the host boundary (host file names, standard output), strict
// in the direction where a wrong guess would name a different file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::text {

// Nullopt for bytes that are not well-formed UTF-8 (overlong forms, surrogates,
// values past U+10FFFF, truncated sequences).
std::optional<std::u16string> utf8ToUtf16Strict(std::string_view s);

// Nullopt for a lone surrogate.
std::optional<std::string> utf16ToUtf8Strict(std::u16string_view s);

// Lenient forms for display: bad input becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view s);
std::string utf16ToUtf8(std::u16string_view s);

}  // namespace platform::text
