#include "host/ConsoleFeed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The applet thread writes while the host thread takes: every piece arrives once, in
// order, and every announcement is met by a take that finds the feed empty, after
// which the next write is announced again.
TEST(ConsoleFeed, WritesWhileTheHostTakesArriveWholeAndInOrder) {
  host::ConsoleFeed feed;
  std::u16string written, taken;
  for (int i = 0; i < 20000; ++i) written += std::u16string(1, char16_t(u'a' + i % 26)) + u",";
  std::atomic<int> announced{0};
  std::atomic<bool> done{false};
  std::thread applet([&] {
    for (size_t i = 0; i < written.size(); i += 2)
      if (feed.add(std::u16string_view(written).substr(i, 2))) ++announced;
    done = true;
  });
  int emptied = 0;
  for (bool last = false; !last;) {
    last = done.load();  // what was written before this is taken below
    while (std::optional<std::u16string> piece = feed.take()) taken += *piece;
    ++emptied;
    std::this_thread::yield();
  }
  applet.join();
  EXPECT_EQ(taken, written);
  EXPECT_FALSE(feed.busy());
  EXPECT_GE(announced.load(), 1);
  EXPECT_LE(announced.load(), emptied);
  EXPECT_TRUE(feed.add(u"next"));
}
