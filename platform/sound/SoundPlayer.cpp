/*
 * Plays system sounds and WAV files for one process, or logs them when headless. MessageBeep and
 * the fallback of sndPlaySoundW share play, while files go through playFile after their format is
 * checked. Both reach the device through output, which opens it on first use.
 */
#include "platform/sound/SoundPlayer.h"

#include "platform/fs/FileSystem.h"
#include "platform/sound/SoundApi.h"
#include "platform/sound/Wav.h"
#include "platform/text/Utf8.h"

namespace platform::sound {

namespace {
// Larger files are not sounds an applet of the device could play.
constexpr uint64_t kMaxSoundFileBytes = 64u << 20;
}  // namespace

SoundPlayer::SoundPlayer(SoundOptions options) : options_(std::move(options)) {
  if (!options_.openOutput)
    options_.openOutput = [] {
      std::string error;
      return openAudioOutput(error);
    };
}

SoundPlayer::~SoundPlayer() = default;

AudioOutput* SoundPlayer::output() {
  std::lock_guard lock(mutex_);
  if (!opened_) {
    // Set before the attempt, so a failed open is not repeated: later calls get null and stay
    // silent.
    opened_ = true;
    output_ = options_.openOutput();
  }
  return output_.get();
}

void SoundPlayer::logLine(const std::string& what) {
  if (!options_.log) return;
  std::fprintf(options_.log, "sound %s\n", what.c_str());
  std::fflush(options_.log);
}

void SoundPlayer::play(SystemSound sound) {
  headlessLoop_ = false;  // a new sound ends a loop
  if (options_.headless) return logLine(std::string(soundName(sound)));
  if (AudioOutput* out = output()) {
    const std::vector<uint8_t>& wav = soundWav(sound);
    out->play(wav.data(), wav.size(), false);
  }
}

BOOL SoundPlayer::MessageBeep(UINT type) {
  play(soundForBeep(type));
  return 1;
}

bool SoundPlayer::playFile(const std::vector<uint8_t>& wav, bool loop, bool wait) {
  if (options_.headless) {
    // Stands in for the device's playing state: a loop counts as busy until another sound or a
    // stop, and a single sound is over at once.
    headlessLoop_ = loop;
    return true;
  }
  AudioOutput* out = output();
  if (!out) return true;  // no sound device: silent
  if (!out->play(wav.data(), wav.size(), loop)) return false;
  if (wait) out->waitUntilDone();
  return true;
}

BOOL SoundPlayer::sndPlaySoundW(const WCHAR* name, UINT flags) {
  const bool async = flags & SND_ASYNC;
  const bool loop = flags & SND_LOOP;
  const bool busy = options_.headless ? headlessLoop_ : (output() && output()->playing());
  if (!name || !*name) {
    headlessLoop_ = false;
    if (!options_.headless && output()) output()->stop();
    return 1;
  }
  if ((flags & SND_NOSTOP) && busy) return 0;
  const std::u16string_view path(name);
  std::optional<std::vector<uint8_t>> wav;
  // Memory images and loops without SND_ASYNC skip the read, leaving wav empty, and so take the
  // same failure path as a missing file.
  if (!(flags & SND_MEMORY) && !(loop && !async) && options_.files)
    wav = options_.files->readWholeFile(path, kMaxSoundFileBytes);
  // The format is checked headless too, so a malformed file fails there as it does in a window.
  if (wav && readWavFormat(*wav)) {
    if (options_.headless) logLine(text::utf16ToUtf8(path));
    if (playFile(*wav, loop, !async)) return 1;
  }
  // The fallback may sound, but the call still returns 0 because the requested file did not play.
  if (!(flags & SND_NODEFAULT)) play(SystemSound::standard);
  return 0;
}

}  // namespace platform::sound
