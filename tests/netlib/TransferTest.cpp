// Exact transfers over a non-blocking stream: pieces carry on where the last one
// ended, and what arrived before a time-out stays.
#include "netlib/Transfer.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {

struct Pair {
  int fd[2];
  Pair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fd), 0); }
  ~Pair() {
    close(fd[0]);
    if (fd[1] >= 0) close(fd[1]);
  }
};

std::vector<uint8_t> pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 7 + i / 251);
  return v;
}

// Far more than a socket buffer holds, so both sides go in pieces.
constexpr size_t kLarge = 8 << 20;

TEST(Transfer, ALargeSendArrivesWholeAndInOrder) {
  Pair p;
  std::vector<uint8_t> sent = pattern(kLarge), got(kLarge);
  bool received = false;
  std::thread reader([&] { received = netlib::receiveExact(p.fd[1], got.data(), got.size(), netlib::Deadline(-1)); });
  EXPECT_TRUE(netlib::sendExact(p.fd[0], sent.data(), sent.size(), netlib::Deadline(-1)));
  reader.join();
  EXPECT_TRUE(received);
  EXPECT_TRUE(got == sent);
}

TEST(Transfer, AReceiveThatTimesOutKeepsWhatArrived) {
  Pair p;
  uint8_t two[2] = {0xAB, 0xCD};
  ASSERT_EQ(write(p.fd[0], two, 2), 2);
  uint8_t got[4] = {};
  EXPECT_FALSE(netlib::receiveExact(p.fd[1], got, 4, netlib::Deadline(0)));
  EXPECT_EQ(got[0], 0xAB);
  EXPECT_EQ(got[1], 0xCD);
  EXPECT_EQ(got[2], 0);
}

TEST(Transfer, AClosedPeerOrABadDescriptorFails) {
  Pair p;
  close(p.fd[1]);
  p.fd[1] = -1;
  uint8_t b[1] = {};
  EXPECT_FALSE(netlib::receiveExact(p.fd[0], b, 1, netlib::Deadline(-1)));
  EXPECT_FALSE(netlib::sendExact(p.fd[0], b, 1, netlib::Deadline(-1)));
  EXPECT_FALSE(netlib::sendExact(-1, b, 1, netlib::Deadline(0)));
}

}  // namespace
