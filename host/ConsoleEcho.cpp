#include "host/ConsoleEcho.h"

#include "platform/text/Utf8.h"

namespace host {

std::string ConsoleEcho::convert(std::u16string_view piece) {
  std::string out;
  convertInto(piece, out);
  return out;
}

void ConsoleEcho::convertInto(std::u16string_view piece, std::string& out) {
  if (heldReturn_ && !piece.empty()) {
    if (piece[0] != u'\n') out += '\r';
    heldReturn_ = false;
  }
  for (size_t i = 0; i < piece.size();) {
    char16_t c = piece[i];
    if (c >= 0x80) {  // a run of other characters, surrogate pairs whole
      size_t end = i + 1;
      while (end < piece.size() && piece[end] >= 0x80) ++end;
      out += platform::text::utf16ToUtf8(piece.substr(i, end - i));
      i = end;
      continue;
    }
    if (c != u'\r') out += char(c);
    else if (i + 1 == piece.size()) heldReturn_ = true;
    else if (piece[i + 1] != u'\n') out += '\r';
    ++i;
  }
}

void ConsoleEcho::add(std::u16string_view piece) {
  bool full;
  {
    std::lock_guard lock(mutex_);
    convertInto(piece, gathered_);
    full = gathered_.size() >= kGatherBytes;
  }
  if (full) writeOut(false);
}

void ConsoleEcho::flush() { writeOut(true); }

void ConsoleEcho::finish() {
  {
    std::lock_guard lock(mutex_);
    if (heldReturn_) gathered_ += '\r';
    heldReturn_ = false;
  }
  writeOut(true);
}

// Writing happens outside the lock that `add` takes, so the applet thread goes on
// while the host thread writes; one writer at a time keeps the pieces in order.
void ConsoleEcho::writeOut(bool flushStream) {
  std::lock_guard writing(writeMutex_);
  {
    std::lock_guard lock(mutex_);
    writing_.swap(gathered_);
  }
  if (!writing_.empty()) std::fwrite(writing_.data(), 1, writing_.size(), out_);
  writing_.clear();
  if (flushStream) std::fflush(out_);
}

}  // namespace host
