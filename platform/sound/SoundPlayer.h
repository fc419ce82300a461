// MessageBeep and sndPlaySoundW of one runtime process. Headless, nothing plays:
// each sound that would is written to the log as "sound NAME" (a system sound) or
// "sound PATH" (a file, as the caller named it). In a window the sounds play on
// the sound device, opened when the first sound plays; without one they stay
// silent and the calls still succeed.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceTypes.h"
#include "platform/sound/AudioOutput.h"
#include "platform/sound/SystemSounds.h"

namespace platform::fs {
class FileSystem;
}

namespace platform::sound {

struct SoundOptions {
  fs::FileSystem* files = nullptr;  // where sound files are read; none: every file fails
  bool headless = true;
  std::FILE* log = stderr;  // headless lines
  // The sound device of a window run; tests hand in their own.
  std::function<std::unique_ptr<AudioOutput>()> openOutput;
};

class SoundPlayer {
 public:
  explicit SoundPlayer(SoundOptions options);
  ~SoundPlayer();

  // Plays the system sound of the type, asynchronously. TRUE.
  BOOL MessageBeep(UINT type);
  // Plays the WAV file at the device path `name` with the SND_* flags: SND_ASYNC
  // returns at once (SND_LOOP repeats it until the next call), otherwise it
  // returns when the sound has played; SND_NOSTOP fails while a sound plays; a
  // null or empty name stops what plays. A missing, unreadable or unplayable file fails
  // and plays the default sound unless SND_NODEFAULT is given; so do SND_MEMORY
  // (no memory images here) and SND_LOOP without SND_ASYNC.
  BOOL sndPlaySoundW(const WCHAR* name, UINT flags);

 private:
  void play(SystemSound sound);
  bool playFile(const std::vector<uint8_t>& wav, bool loop, bool wait);
  void logLine(const std::string& what);
  AudioOutput* output();

  SoundOptions options_;
  std::mutex mutex_;
  bool opened_ = false;
  std::unique_ptr<AudioOutput> output_;
  bool headlessLoop_ = false;  // a looping sound "plays" headless until stopped
};

}  // namespace platform::sound
