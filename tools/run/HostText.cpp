/*
 * Filters line ends chunk by chunk; one flag carries a trailing "\r" over to the next convert, or
 * to finish after the last chunk.
 */
#include "tools/run/HostText.h"

#include "platform/text/Utf8.h"

namespace tools {

std::string HostText::convert(std::u16string_view chunk) {
  if (chunk.empty()) return {};
  std::u16string units;
  // The held "\r" is written only now that its successor is known: "a\r" then "b" gives "a" and
  // "\rb", while "a\r" then "\nb" gives "a" and "\nb".
  if (pendingReturn_ && chunk[0] != u'\n') units += u'\r';
  pendingReturn_ = false;
  for (size_t i = 0; i < chunk.size(); ++i) {
    if (chunk[i] == u'\r') {
      if (i + 1 == chunk.size()) {
        pendingReturn_ = true;
        continue;
      }
      if (chunk[i + 1] == u'\n') continue;
    }
    units += chunk[i];
  }
  return platform::text::utf16ToUtf8(units);
}

std::string HostText::finish() {
  std::string rest = pendingReturn_ ? "\r" : "";
  pendingReturn_ = false;
  return rest;
}

}  // namespace tools
