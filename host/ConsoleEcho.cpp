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

void ConsoleEcho::add(std::u16string_view piece) {
  std::lock_guard lock(mutex_);
  gathered_ += convert(piece);
  if (gathered_.size() >= kGatherBytes) writeOut();
}

void ConsoleEcho::flush() {
  std::lock_guard lock(mutex_);
  writeOut();
  std::fflush(out_);
}

void ConsoleEcho::finish() {
  std::lock_guard lock(mutex_);
  if (heldReturn_) gathered_ += '\r';
  heldReturn_ = false;
  writeOut();
  std::fflush(out_);
}

void ConsoleEcho::writeOut() {
  if (gathered_.empty()) return;
  std::fwrite(gathered_.data(), 1, gathered_.size(), out_);
  gathered_.clear();
}

}  // namespace host
