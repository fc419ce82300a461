#include <gtest/gtest.h>

#include "platform/serial/ReadTimeouts.h"

namespace {

using namespace platform::serial;
using platform::DWORD;

TEST(ReadTimeouts, Plans) {
  constexpr std::optional<uint64_t> none;
  struct Case {
    COMMTIMEOUTS t;
    DWORD count;
    bool onFirst;
    std::optional<uint64_t> total, interval;
  } cases[] = {
      // What the port builtins set: what is there, or up to C ms for a first byte.
      {{MAXDWORD, MAXDWORD, 500, 0, 0}, 4, true, 500, none},
      {{MAXDWORD, MAXDWORD, 0, 0, 0}, 4, true, 0, none},
      {{MAXDWORD, MAXDWORD, MAXDWORD, 0, 0}, 4, true, none, none},
      // Return at once with what is there.
      {{MAXDWORD, 0, 0, 0, 0}, 4, true, 0, none},
      // Totals: multiplier x count + constant; the interval once a byte has come.
      {{0, 10, 100, 0, 0}, 5, false, 150, none},
      {{20, 0, 0, 0, 0}, 5, false, none, 20},
      {{20, 0, 300, 0, 0}, 5, false, 300, 20},
      {{0, MAXDWORD, 1, 0, 0}, 2, false, 2 * uint64_t(MAXDWORD) + 1, none},  // no wrap
      // Nothing set: wait for every byte.
      {{0, 0, 0, 0, 0}, 5, false, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t.ReadIntervalTimeout << " " << c.t.ReadTotalTimeoutMultiplier << " "
                                    << c.t.ReadTotalTimeoutConstant);
    ReadPlan p = planRead(c.t, c.count);
    EXPECT_EQ(p.returnOnFirstByte, c.onFirst);
    EXPECT_EQ(p.totalMs, c.total);
    EXPECT_EQ(p.intervalMs, c.interval);
  }
}

}  // namespace
