// Console text on its way from the applet thread to the console window, which the
// host thread owns. The applet thread adds text; the host thread takes everything
// gathered since it last looked, in one piece. Only text added while nothing is on
// its way has to be announced to the host, so a burst of writes costs one message.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class ConsoleFeed {
 public:
  // Adds a piece (an empty one too: it still selects the end and scrolls there);
  // true when the host has to be told.
  bool add(std::u16string_view text);
  // True from the first add until the host has taken everything and found no more.
  bool busy() const;
  // The text gathered, or nothing once everything added has been taken; only then
  // does the feed stop being busy, so the taker finishes its work on what it took
  // before anyone sees the feed idle.
  std::optional<std::u16string> take();

 private:
  mutable std::mutex mutex_;
  std::u16string pending_;
  bool gathered_ = false;  // pending_ holds added pieces (perhaps empty ones)
  bool busy_ = false;
};

}  // namespace host
