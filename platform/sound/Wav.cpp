/*
 * Reads the format of a WAV file held in memory and builds mono 16-bit files from samples. The
 * reader walks the chunks and accepts PCM with one or two channels of 8 or 16 bits.
 */
#include "platform/sound/Wav.h"

#include <cstring>
#include <string_view>

namespace platform::sound {

namespace {

// Assembled byte by byte, so neither the host's byte order nor the pointer's alignment matters.
uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
bool tag(const uint8_t* p, std::string_view t) { return std::memcmp(p, t.data(), 4) == 0; }

constexpr uint16_t kPcm = 1;

}  // namespace

std::optional<WavFormat> readWavFormat(std::span<const uint8_t> file) {
  if (file.size() < 12 || !tag(file.data(), "RIFF") || !tag(file.data() + 8, "WAVE")) return std::nullopt;
  std::optional<WavFormat> format;
  size_t at = 12;
  while (at + 8 <= file.size()) {
    const uint8_t* chunk = file.data() + at;
    const uint32_t size = le32(chunk + 4);
    // The loop condition ensures at + 8 fits, so this subtraction cannot wrap, whereas adding a
    // huge size to at might on a 32-bit size_t.
    if (size > file.size() - at - 8) return std::nullopt;
    if (tag(chunk, "fmt ")) {
      if (size < 16 || le16(chunk + 8) != kPcm) return std::nullopt;
      format = WavFormat{le16(chunk + 10), int(le32(chunk + 12)), le16(chunk + 22), 0};
      if ((format->channels != 1 && format->channels != 2) ||
          (format->bitsPerSample != 8 && format->bitsPerSample != 16) || format->sampleRate < 1000 ||
          format->sampleRate > 192000)
        return std::nullopt;
    } else if (tag(chunk, "data")) {
      // The format has to come before the samples; the walk ends at the first data chunk.
      if (!format) return std::nullopt;
      format->dataBytes = size;
      return format;
    }
    // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

std::vector<uint8_t> makeWav(std::span<const int16_t> samples, int sampleRate) {
  const uint32_t data = uint32_t(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + data);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // Counts everything after the first 8 bytes: 3307 samples make 6614 data bytes, 6650 here and a
  // file of 6658.
  put32(out, 36 + data);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(out, 16);
  put16(out, kPcm);
  put16(out, 1);
  put32(out, uint32_t(sampleRate));
  put32(out, uint32_t(sampleRate) * 2);
  put16(out, 2);
  put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(out, data);
  for (int16_t s : samples) put16(out, uint16_t(s));
  return out;
}

}  // namespace platform::sound
