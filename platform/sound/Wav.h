// WAV files: the check that a file holds PCM sound the runtime can play, and the
// writer of the system sounds that it makes itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::sound {

struct WavFormat {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  uint32_t dataBytes = 0;
};

// The format of a RIFF/WAVE file of uncompressed PCM (8 or 16 bits, 1 or 2
// channels) with a data chunk; nullopt for anything else.
std::optional<WavFormat> readWavFormat(std::span<const uint8_t> file);
// A WAV file of 16-bit mono samples.
std::vector<uint8_t> makeWav(std::span<const int16_t> samples, int sampleRate);

}  // namespace platform::sound
