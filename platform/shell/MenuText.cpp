#include "platform/shell/MenuText.h"

#include <string>

namespace platform::shell {

bool sameMenuText(std::u16string_view item, std::u16string_view wanted) {
  auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; };
  std::u16string a, b;
  for (char16_t c : item) {
    if (c == u'\t') break;
    if (c != u'&') a += lower(c);
  }
  for (char16_t c : wanted)
    if (c != u'&') b += lower(c);
  return !a.empty() && a == b;
}

}  // namespace platform::shell
