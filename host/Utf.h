// UTF-8 at the host boundary (paths, standard streams), UTF-16 inside.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string toUtf8(std::u16string_view s);
std::u16string fromUtf8(std::string_view s);

}  // namespace host
