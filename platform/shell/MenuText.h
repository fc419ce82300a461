// How menu items are named in scripts and tests: by their text as shown.
#pragma once

#include <string_view>

namespace platform::shell {

// '&' marks and a tab with the key hint after it are ignored, and ASCII letters
// compared without regard to case; an empty text names nothing.
bool sameMenuText(std::u16string_view item, std::u16string_view wanted);

}  // namespace platform::shell
