// Sounds headless (the lines they write) and in a window (what reaches the sound
// device), and the check of WAV files.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/fs/FileSystem.h"
#include "platform/sound/SoundApi.h"
#include "platform/sound/SoundPlayer.h"
#include "platform/sound/Wav.h"

namespace {

namespace stdfs = std::filesystem;
using namespace platform::sound;
using platform::BOOL;
using platform::UINT;

// Records what a window run hands to the sound device.
class FakeOutput : public AudioOutput {
 public:
  // Kept outside the output because the player owns that object; the test reads the log through
  // its own variable.
  struct Log {
    std::vector<std::vector<uint8_t>> played;
    std::vector<bool> loops;
    int waits = 0;
    int stops = 0;
    bool playing = false;
  };
  explicit FakeOutput(Log& log) : log_(log) {}
  bool play(const uint8_t* wav, size_t size, bool loop) override {
    // Copies the bytes, since the pointer belongs to the caller and may not be valid after the
    // call.
    log_.played.emplace_back(wav, wav + size);
    log_.loops.push_back(loop);
    // A sound played once counts as finished at once, so just a loop is reported as still playing.
    log_.playing = loop;
    return true;
  }
  void stop() override {
    ++log_.stops;
    log_.playing = false;
  }
  bool playing() override { return log_.playing; }
  void waitUntilDone() override { ++log_.waits; }

 private:
  Log& log_;
};

// A short constant signal, 100 samples of 16 bits or 200 bytes of data. Each call builds equal
// bytes, so a test can compare what was played with a fresh tone().
std::vector<uint8_t> tone() {
  std::vector<int16_t> samples(100, 1000);
  return makeWav(samples, 22050);
}

class Sounds : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/velmarc-sound-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    base = tmpl;
    files = platform::fs::FileSystem::open((base / "device").string());
    ASSERT_TRUE(files);
    std::vector<uint8_t> wav = tone();
    // Does not create My Documents: opening the file system above must already have made it, or
    // this write would fail unnoticed.
    std::ofstream(base / "device" / "My Documents" / "ding.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    std::ofstream(base / "device" / "My Documents" / "junk.wav") << "not a sound";
    // A file without a name, which the system removes when it is closed.
    log = std::tmpfile();
  }
  void TearDown() override {
    std::fclose(log);
    stdfs::remove_all(base);
  }
  // Gives everything written since the test began, not just what is new. Reading to the end leaves
  // the position there, so the player's next line is appended and not written over an old one.
  std::string logged() {
    std::fflush(log);
    std::rewind(log);
    std::string out;
    // `c` is an int because EOF has to differ from every byte value.
    for (int c; (c = std::fgetc(log)) != EOF;) out += char(c);
    return out;
  }
  // The flag after the files selects the headless run. It is given no maker for a sound device.
  SoundPlayer headless() { return SoundPlayer({files.get(), true, log, {}}); }
  // The maker keeps a reference to `out`, so the log must be declared before the player and
  // outlive it.
  SoundPlayer windowed(FakeOutput::Log& out) {
    return SoundPlayer({files.get(), false, log, [&out] { return std::make_unique<FakeOutput>(out); }});
  }

  stdfs::path base;
  std::unique_ptr<platform::fs::FileSystem> files;
  FILE* log = nullptr;
};

TEST_F(Sounds, HeadlessBeepsNameTheirSystemSound) {
  SoundPlayer player = headless();
  // The last two values match none of the named icons and fall back to the default sound, as MB_OK
  // does.
  for (UINT type : {MB_ICONASTERISK, MB_ICONEXCLAMATION, MB_ICONHAND, MB_OK, 0x20u, 0xFFFFFFFFu})
    EXPECT_TRUE(player.MessageBeep(type));
  EXPECT_EQ(logged(),
            "sound information\nsound exclamation\nsound stop\nsound default\nsound default\nsound default\n");
}

TEST_F(Sounds, HeadlessFilesNameTheirPathAndFailuresPlayTheDefaultUnlessAskedNot) {
  SoundPlayer player = headless();
  struct Case {
    const char16_t* name;
    UINT flags;
    BOOL result;
    // The exact text this one call adds to the log, empty when it must stay silent. A path appears
    // as the caller wrote it, not as the file is named on disk. The result is 0 for a file that
    // cannot be played, even when the default sound is played in its place.
    const char* line;
  } cases[] = {
      {u"\\My Documents\\ding.wav", SND_SYNC, 1, "sound \\My Documents\\ding.wav\n"},
      {u"\\my documents\\DING.WAV", SND_ASYNC, 1, "sound \\my documents\\DING.WAV\n"},
      {u"\\My Documents\\missing.wav", SND_ASYNC, 0, "sound default\n"},
      {u"\\My Documents\\missing.wav", SND_ASYNC | SND_NODEFAULT, 0, ""},
      {u"\\My Documents\\junk.wav", SND_SYNC, 0, "sound default\n"},
      {u"\\My Documents", SND_NODEFAULT, 0, ""},
      {u"\\My Documents\\ding.wav", SND_MEMORY | SND_NODEFAULT, 0, ""},
      {u"\\My Documents\\ding.wav", SND_LOOP | SND_NODEFAULT, 0, ""},  // a loop must be asynchronous
  };
  for (const Case& c : cases) {
    // The log grows over the whole table, so its length before the call is used to cut out what
    // this call wrote.
    const size_t before = logged().size();
    EXPECT_EQ(player.sndPlaySoundW(c.name, c.flags), c.result) << c.flags;
    EXPECT_EQ(logged().substr(before), c.line) << c.flags;
  }
}

TEST_F(Sounds, NoStopFailsWhileALoopPlaysUntilItIsStopped) {
  SoundPlayer player = headless();
  // Without a device the player itself has to remember that a loop is on, which is what makes the
  // next call fail.
  EXPECT_TRUE(player.sndPlaySoundW(u"\\My Documents\\ding.wav", SND_ASYNC | SND_LOOP));
  EXPECT_FALSE(player.sndPlaySoundW(u"\\My Documents\\ding.wav", SND_ASYNC | SND_NOSTOP));
  EXPECT_TRUE(player.sndPlaySoundW(nullptr, 0));
  EXPECT_TRUE(player.sndPlaySoundW(u"\\My Documents\\ding.wav", SND_ASYNC | SND_NOSTOP));
  // The empty name stops a loop too, and so does any other sound.
  for (auto stop :
       {+[](SoundPlayer& p) { p.sndPlaySoundW(u"", SND_NODEFAULT); }, +[](SoundPlayer& p) { p.MessageBeep(MB_OK); }}) {
    EXPECT_TRUE(player.sndPlaySoundW(u"\\My Documents\\ding.wav", SND_ASYNC | SND_LOOP));
    // `stop` is a plain function pointer. The + before each lambda converts it, because two
    // lambdas have different types and could not share one braced list.
    stop(player);
    // Success here proves that the loop has ended; this sound does not loop, so the next round
    // starts with nothing playing.
    EXPECT_TRUE(player.sndPlaySoundW(u"\\My Documents\\ding.wav", SND_ASYNC | SND_NOSTOP));
  }
}

TEST_F(Sounds, AWindowRunPlaysOnTheSoundDeviceAndWaitsOnlyWhenSynchronous) {
  FakeOutput::Log out;
  SoundPlayer player = windowed(out);
  EXPECT_TRUE(player.MessageBeep(MB_ICONHAND));
  EXPECT_TRUE(player.sndPlaySoundW(u"\\My Documents\\ding.wav", SND_SYNC));
  EXPECT_TRUE(player.sndPlaySoundW(u"\\My Documents\\ding.wav", SND_ASYNC | SND_LOOP));
  EXPECT_FALSE(player.sndPlaySoundW(u"\\My Documents\\ding.wav", SND_ASYNC | SND_NOSTOP));
  EXPECT_TRUE(player.sndPlaySoundW(nullptr, 0));
  // The beep, the synchronous file and the loop. The call refused by SND_NOSTOP must not reach the
  // device.
  ASSERT_EQ(out.played.size(), 3u);
  EXPECT_EQ(out.played[0], soundWav(SystemSound::stop));
  EXPECT_EQ(out.played[1], tone());
  EXPECT_EQ(out.loops, (std::vector<bool>{false, false, true}));
  // Just the SND_SYNC call waits; the beep returns at once.
  EXPECT_EQ(out.waits, 1);
  // The one stop comes from the null name, which ends the loop. Starting a sound when the last one
  // is over does not call stop.
  EXPECT_EQ(out.stops, 1);
  EXPECT_EQ(logged(), "");  // nothing is written in a window
}

TEST_F(Sounds, AWindowRunWithoutASoundDeviceIsSilentAndSucceeds) {
  // The maker gives a null pointer, as on a host with no sound device. A synchronous call must
  // then return without waiting, while a missing file is still reported as a failure.
  SoundPlayer player({files.get(), false, log, [] { return std::unique_ptr<AudioOutput>(); }});
  EXPECT_TRUE(player.MessageBeep(MB_OK));
  EXPECT_TRUE(player.sndPlaySoundW(u"\\My Documents\\ding.wav", SND_SYNC));
  EXPECT_FALSE(player.sndPlaySoundW(u"\\My Documents\\missing.wav", SND_SYNC));
  EXPECT_EQ(logged(), "");
}

TEST(Wav, TheSystemSoundsAreDistinctPlayableFiles) {
  std::set<std::vector<uint8_t>> seen;
  for (SystemSound s : {SystemSound::standard, SystemSound::information, SystemSound::exclamation, SystemSound::stop}) {
    std::optional<WavFormat> f = readWavFormat(soundWav(s));
    ASSERT_TRUE(f) << soundName(s);
    EXPECT_EQ(f->channels, 1);
    EXPECT_EQ(f->bitsPerSample, 16);
    // With one channel of 2 bytes a sample, this means more than 500 samples.
    EXPECT_GT(f->dataBytes, 1000u);
    // Equal files would fall together in the set, so a size of 4 shows that all four differ.
    seen.insert(soundWav(s));
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST(Wav, FilesThatAreNoPlainPcmAreRefused) {
  const std::vector<uint8_t> good = tone();
  // Changes a single byte of a file that is accepted, so a refusal can be put down to that field.
  // The numbers are byte offsets in the header, and setting the low byte is enough as WAV fields
  // are little-endian.
  auto with = [&](size_t at, uint8_t v) {
    std::vector<uint8_t> w = good;
    w[at] = v;
    return w;
  };
  EXPECT_TRUE(readWavFormat(good));
  EXPECT_FALSE(readWavFormat(std::vector<uint8_t>(good.begin(), good.begin() + 40)));  // data chunk cut
  EXPECT_FALSE(readWavFormat(with(0, 'X')));                                           // not RIFF
  EXPECT_FALSE(readWavFormat(with(20, 2)));                                            // compressed
  EXPECT_FALSE(readWavFormat(with(22, 6)));                                            // six channels
  EXPECT_FALSE(readWavFormat(with(34, 24)));                                           // 24 bits
  // Offset 16 holds the length of the format chunk, whose content starts at 20: with 0xF0, or 240,
  // it would run to 260, past the end of the file.
  EXPECT_FALSE(readWavFormat(with(16, 0xF0)));                                         // a chunk longer than the file
  EXPECT_FALSE(readWavFormat({}));
}

}  // namespace
