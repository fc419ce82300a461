// The sound device of a window run on SDL audio (see AudioOutput.h): each sound is
// converted to the device's format when it starts, and the audio thread copies it
// out, from the start again while it loops.
#include <SDL.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/sound/AudioOutput.h"

namespace {

using platform::sound::AudioOutput;

namespace stdfs = std::filesystem;

enum class Backend { none, sdlChoice, alsa };

// Probing a driver with nothing behind it makes its library write errors of its
// own to standard error, so the drivers are probed only where a sound server or a
// sound card shows. A driver named in SDL_AUDIODRIVER is always tried.
Backend backend() {
  if (const char* named = std::getenv("SDL_AUDIODRIVER"); named && *named) return Backend::sdlChoice;
  std::error_code ec;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if ((runtime && *runtime &&
       (stdfs::exists(stdfs::path(runtime) / "pulse" / "native", ec) ||
        stdfs::exists(stdfs::path(runtime) / "pipewire-0", ec))) ||
      std::getenv("PULSE_SERVER"))
    return Backend::sdlChoice;
  for (const auto& entry : stdfs::directory_iterator("/dev/snd", ec))
    if (entry.path().filename().string().rfind("pcmC", 0) == 0) return Backend::alsa;
  return Backend::none;
}

class SdlAudio : public AudioOutput {
 public:
  static SdlAudio* open(std::string& error) {
    const Backend use = backend();
    if (use == Backend::none) {
      error = "no sound server or sound card";
      return nullptr;
    }
    if ((use == Backend::alsa ? SDL_AudioInit("alsa") : SDL_InitSubSystem(SDL_INIT_AUDIO)) != 0) {
      error = SDL_GetError();
      return nullptr;
    }
    auto* audio = new SdlAudio;
    audio->direct_ = use == Backend::alsa;
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudio::fill;
    want.userdata = audio;
    audio->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &audio->spec_, 0);
    if (audio->device_ == 0) {
      error = SDL_GetError();
      delete audio;
      return nullptr;
    }
    SDL_PauseAudioDevice(audio->device_, 0);
    return audio;
  }

  ~SdlAudio() override {
    if (device_) SDL_CloseAudioDevice(device_);
    if (direct_)
      SDL_AudioQuit();
    else
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool play(const uint8_t* wav, size_t size, bool loop) override {
    std::vector<uint8_t> samples;
    if (!decode(wav, size, samples)) return false;
    std::lock_guard lock(mutex_);
    samples_ = std::move(samples);
    position_ = 0;
    loop_ = loop;
    active_ = !samples_.empty();
    if (!active_) done_.notify_all();
    return true;
  }

  void stop() override {
    std::lock_guard lock(mutex_);
    active_ = false;
    done_.notify_all();
  }

  bool playing() override {
    std::lock_guard lock(mutex_);
    return active_;
  }

  void waitUntilDone() override {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !active_; });
  }

 private:
  // The WAV file in the device's format.
  bool decode(const uint8_t* wav, size_t size, std::vector<uint8_t>& out) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav, int(size)), 1, &spec, &buffer, &length)) return false;
    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, spec_.format, spec_.channels, spec_.freq);
    if (built < 0) {
      SDL_FreeWAV(buffer);
      return false;
    }
    out.assign(size_t(length) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1), 0);
    std::memcpy(out.data(), buffer, length);
    SDL_FreeWAV(buffer);
    if (built == 1) {
      cvt.buf = out.data();
      cvt.len = int(length);
      if (SDL_ConvertAudio(&cvt) != 0) return false;
      out.resize(size_t(cvt.len_cvt));
    } else {
      out.resize(length);
    }
    return true;
  }

  static void fill(void* self, Uint8* stream, int len) { static_cast<SdlAudio*>(self)->fill(stream, size_t(len)); }

  void fill(Uint8* stream, size_t len) {
    std::memset(stream, spec_.silence, len);
    std::lock_guard lock(mutex_);
    size_t done = 0;
    while (active_ && done < len) {
      const size_t n = std::min(len - done, samples_.size() - position_);
      std::memcpy(stream + done, samples_.data() + position_, n);
      done += n;
      position_ += n;
      if (position_ == samples_.size()) {
        position_ = 0;
        if (!loop_) {
          active_ = false;
          done_.notify_all();
        }
      }
    }
  }

  SDL_AudioDeviceID device_ = 0;
  bool direct_ = false;  // the driver was chosen here, not by SDL
  SDL_AudioSpec spec_{};
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<uint8_t> samples_;
  size_t position_ = 0;
  bool loop_ = false;
  bool active_ = false;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) AudioOutput* velmarcOpenAudioOutput(std::string& error) {
  static_assert(std::is_same_v<decltype(&velmarcOpenAudioOutput), platform::sound::OpenAudioOutput>);
  return SdlAudio::open(error);
}
