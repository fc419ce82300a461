// Console text as it goes to standard output: UTF-8, each "\r\n" as "\n". A return
// at the end of one piece is held back until the next piece shows whether a line
// feed follows it.
//
// Pieces are gathered and written out together: whenever much has gathered, and
// whenever `flush` is called, which the host does each time it has moved console text
// into the console, and before anything a reader of standard output might wait on
// or see interleaved with it (a wait for input, a message box, standard error lines,
// the end of the run). Either thread may call it.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace host {

class ConsoleEcho {
 public:
  explicit ConsoleEcho(std::FILE* out) : out_(out) {}
  // The bytes to write for one appended piece (exposed for tests).
  std::string convert(std::u16string_view piece);
  // Converts and gathers one piece.
  void add(std::u16string_view piece);
  // Writes what has gathered and flushes the stream.
  void flush();
  // Flushes, with a return still held back (at the end of the run).
  void finish();

 private:
  void convertInto(std::u16string_view piece, std::string& out);
  void writeOut(bool flushStream);

  static constexpr size_t kGatherBytes = 64 * 1024;

  std::FILE* out_;
  std::mutex mutex_;  // gathered_ and heldReturn_
  std::string gathered_;
  bool heldReturn_ = false;
  std::mutex writeMutex_;  // writing_ and the stream
  std::string writing_;
};

}  // namespace host
