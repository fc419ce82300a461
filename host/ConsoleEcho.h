// Console text as it goes to standard output: UTF-8, each "\r\n" as "\n". A return
// at the end of one piece is held back until the next piece shows whether a line
// feed follows it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace host {

class ConsoleEcho {
 public:
  explicit ConsoleEcho(std::FILE* out) : out_(out) {}
  // The bytes to write for one appended piece (exposed for tests).
  std::string convert(std::u16string_view piece);
  // Converts, writes and flushes.
  void write(std::u16string_view piece);
  // Writes a return still held back (at the end of the run).
  void finish();

 private:
  std::FILE* out_;
  bool heldReturn_ = false;
};

}  // namespace host
