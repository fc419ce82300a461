/*
 * Reduces both texts to a bare form before comparing them, so "&File\tCtrl+F" matches "file"; only
 * the item's text is cut at a tab.
 */
#include "platform/shell/MenuText.h"

#include <string>

#include "platform/text/AsciiCase.h"
namespace platform::shell {

bool sameMenuText(std::u16string_view item, std::u16string_view wanted) {
  std::u16string a, b;
  for (char16_t c : item) {
    if (c == u'\t') break;
    if (c != u'&') a += text::asciiLower(c);
  }
  for (char16_t c : wanted)
    if (c != u'&') b += text::asciiLower(c);
  return !a.empty() && a == b;
}

}  // namespace platform::shell
