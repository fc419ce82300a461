#include "builtins/data/math/Random.h"

#include <sys/random.h>

#include <chrono>
#include <cmath>

namespace builtins::data {

namespace {

uint64_t splitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t entropySeed() {
  uint64_t seed = 0;
  if (getrandom(&seed, sizeof seed, 0) != ssize_t(sizeof seed)) {
    // Without entropy the generator must still work; the time differs per run.
    seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
  }
  return seed;
}

}  // namespace

Random::Random() : Random(entropySeed()) {}

Random::Random(uint64_t seed) {
  // Spread the seed over the whole state; splitmix never yields an all-zero state
  // for all four words.
  for (int i = 0; i < 4; i += 2) {
    const uint64_t z = splitMix(seed);
    s_[i] = uint32_t(z);
    s_[i + 1] = uint32_t(z >> 32);
  }
}

uint32_t Random::next() {
  const uint32_t result = rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 11);
  return result;
}

double frandFrom(uint32_t r) {
  // Single-precision granularity: the top 128 draws round up to exactly 1.0.
  return double(float(double(r) / 4294967296.0));
}

int32_t randFrom(uint32_t r, int32_t n) {
  const uint32_t rest = r % uint32_t(n);
  // Only 24 significant bits survive the single-precision step; a rest that rounds
  // to 2^31 or above has no meaningful signed result and simply wraps.
  const double rounded = std::floor(double(float(rest)));
  return int32_t(uint32_t(int64_t(rounded)));
}

}  // namespace builtins::data
