/*
 * The item string is first cut into non-empty tokens, which are then taken in pairs of text and
 * id. Ids go through a lenient number reader that stops at the first unfit character rather than
 * failing, so malformed input yields fewer items or an id of 0, not an error.
 */
#include "builtins/interaction/menus/PopupItems.h"

namespace interaction {

namespace {

bool isSeparator(char16_t c) { return c == u'^' || c == u'|' || c == u',' || c == u'\t' || c == u'\n'; }
bool isSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

int digitValue(char16_t c, bool hex) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (!hex) return -1;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

int32_t parseItemId(std::u16string_view t, bool hexAllowed) {
  size_t i = 0;
  while (i < t.size() && isSpace(t[i])) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  // The prefix counts only with a hexadecimal digit behind it. "0xg" is therefore read as decimal
  // and gives 0, stopping at the x.
  bool hex = hexAllowed && i + 2 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X') &&
             digitValue(t[i + 2], true) >= 0;
  if (hex) i += 2;
  uint32_t value = 0;
  for (; i < t.size(); ++i) {
    int d = digitValue(t[i], hex);
    if (d < 0) break;
    // "0x1F" gives 1, then 1 * 16 + 15 = 31. Unsigned arithmetic makes the wrapping of long
    // numbers well defined.
    value = value * (hex ? 16u : 10u) + uint32_t(d);
  }
  return int32_t(negative && !hex ? 0u - value : value);
}

std::vector<PopupItem> parsePopupItems(std::u16string_view items, bool hexIds) {
  std::vector<std::u16string_view> tokens;
  size_t i = 0;
  while (i < items.size()) {
    while (i < items.size() && isSeparator(items[i])) ++i;
    size_t start = i;
    while (i < items.size() && !isSeparator(items[i])) ++i;
    // Separators at the end of the string leave an empty stretch, which must not become a token or
    // the pairing would shift.
    if (i > start) tokens.push_back(items.substr(start, i - start));
  }
  std::vector<PopupItem> out;
  // Requiring k + 1 to exist drops an unpaired last text: "A^1^B" gives the single item A with id
  // 1.
  for (size_t k = 0; k + 1 < tokens.size(); k += 2) {
    PopupItem item;
    item.separator = tokens[k].substr(0, 3) == u"---";
    if (!item.separator) {
      item.text = std::u16string(tokens[k]);
      item.id = parseItemId(tokens[k + 1], hexIds);
    }
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace interaction
