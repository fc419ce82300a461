#include "host/ConsoleEcho.h"

#include "platform/text/Utf8.h"

namespace host {

std::string ConsoleEcho::convert(std::u16string_view piece) {
  std::u16string text;
  if (heldReturn_ && !piece.empty()) {
    if (piece[0] != u'\n') text += u'\r';
    heldReturn_ = false;
  }
  for (size_t i = 0; i < piece.size(); ++i) {
    char16_t c = piece[i];
    if (c != u'\r') {
      text += c;
    } else if (i + 1 == piece.size()) {
      heldReturn_ = true;
    } else if (piece[i + 1] != u'\n') {
      text += c;
    }
  }
  return platform::text::utf16ToUtf8(text);
}

void ConsoleEcho::write(std::u16string_view piece) {
  std::string bytes = convert(piece);
  if (bytes.empty()) return;
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  std::fflush(out_);
}

void ConsoleEcho::finish() {
  if (!heldReturn_) return;
  heldReturn_ = false;
  std::fputc('\r', out_);
  std::fflush(out_);
}

}  // namespace host
