// The sound device of a window run. It lives in a module of its own beside the
// program (SDL audio), so that a headless run loads no sound library; the module's
// one entry point opens it. One sound plays at a time: a new one replaces it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::sound {

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts a WAV file (checked by readWavFormat) in place of what plays; false
  // when it cannot be decoded.
  virtual bool play(const uint8_t* wav, size_t size, bool loop) = 0;
  virtual void stop() = 0;
  virtual bool playing() = 0;
  // Returns when the sound has played to its end (a looping one: when stopped).
  virtual void waitUntilDone() = 0;
};

inline constexpr char kAudioModuleFile[] = "velmarc-sound-sdl.so";
inline constexpr char kAudioModuleEntry[] = "velmarcOpenAudioOutput";
using OpenAudioOutput = AudioOutput* (*)(std::string& error);

// The sound device, opened from the module beside the program (or in
// ../lib/velmarc); null with a reason when there is none.
std::unique_ptr<AudioOutput> openAudioOutput(std::string& error);

}  // namespace platform::sound
