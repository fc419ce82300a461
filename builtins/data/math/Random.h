// The runtime's pseudo-random source: uniform 32-bit numbers from xoshiro128**,
// seeded once from the host's entropy. Applets cannot seed it.
#pragma once

#include <array>
#include <cstdint>

namespace builtins::data {

class Random {
 public:
  Random();  // seeded from the host's entropy
  explicit Random(uint64_t seed);

  uint32_t next();

 private:
  std::array<uint32_t, 4> s_{};
};

// What frand and rand make of one draw R, with their single-precision rounding.
double frandFrom(uint32_t r);
int32_t randFrom(uint32_t r, int32_t n);  // n != 0

}  // namespace builtins::data
