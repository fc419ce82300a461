/*
 * Holds one table that ties each system sound to its beep type, name and tones, and builds the WAV
 * files from it. Lookups by type or by sound scan the table, and the files are made together on
 * the first call of soundWav and kept for the life of the process.
 */
#include "platform/sound/SystemSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/sound/SoundApi.h"
#include "platform/sound/Wav.h"

namespace platform::sound {

namespace {

constexpr int kRate = 22050;

struct Tone {
  double hz;  // 0: a pause
  int ms;
};

struct SoundDef {
  SystemSound sound;
  UINT beepType;
  std::string_view name;
  std::vector<Tone> tones;
};

const std::vector<SoundDef>& definitions() {
  static const std::vector<SoundDef> defs = {
      {SystemSound::standard, MB_OK, "default", {{880, 150}}},
      {SystemSound::information, MB_ICONASTERISK, "information", {{660, 110}, {990, 140}}},
      {SystemSound::exclamation, MB_ICONEXCLAMATION, "exclamation", {{1175, 90}, {0, 50}, {1175, 90}}},
      {SystemSound::stop, MB_ICONHAND, "stop", {{392, 120}, {262, 220}}},
  };
  return defs;
}

const SoundDef& definition(SystemSound sound) {
  for (const SoundDef& d : definitions())
    if (d.sound == sound) return d;
  return definitions().front();
}

// Sine tones with short fades, so that no tone starts or ends with a click.
std::vector<uint8_t> synthesise(const std::vector<Tone>& tones) {
  std::vector<int16_t> samples;
  for (const Tone& t : tones) {
    // Whole samples, rounded down: 150 ms gives 22050 * 150 / 1000 = 3307. The fade is 110
    // samples, about 5 ms.
    const int n = kRate * t.ms / 1000;
    const int fade = kRate / 200;
    for (int i = 0; i < n; ++i) {
      // The envelope is 0 at the first and last sample and reaches 1 after a fade's length from
      // either end.
      const double envelope = std::min({1.0, double(i) / fade, double(n - 1 - i) / fade});
      const double v = t.hz > 0 ? std::sin(2 * std::numbers::pi * t.hz * i / kRate) * envelope : 0.0;
      samples.push_back(int16_t(v * 12000));
    }
  }
  return makeWav(samples, kRate);
}

}  // namespace

SystemSound soundForBeep(UINT type) {
  for (const SoundDef& d : definitions())
    if (d.beepType == type) return d.sound;
  return SystemSound::standard;
}

std::string_view soundName(SystemSound sound) { return definition(sound).name; }

const std::vector<uint8_t>& soundWav(SystemSound sound) {
  static const std::vector<std::vector<uint8_t>> wavs = [] {
    std::vector<std::vector<uint8_t>> all;
    for (const SoundDef& d : definitions()) all.push_back(synthesise(d.tones));
    return all;
  }();
  // Indexed by the enum's value, so the table must list the sounds in the enum's order: stop is 3
  // and stands fourth.
  return wavs[size_t(sound)];
}

}  // namespace platform::sound
