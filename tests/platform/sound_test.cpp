/*
 * Tests the wave parser and the sound player with wave files built in memory. MakeWave turns a
 * WaveSpec into bytes, which go straight to ParseWave or, through WriteWave, into a file for Play.
 * Several damaged cases take a good file and cut or overwrite bytes at fixed offsets, so they
 * depend on the chunk layout MakeWave writes. The player tests run on a HeadlessAudio output,
 * whose record shows what was played and stopped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/headless/headlessaudio.h"
#include "platform/sound/soundplayer.h"
#include "platform/sound/wave.h"
#include "support/testenv.h"

namespace {

// Writes the low 16 bits, low byte first, as RIFF files store numbers; Put32 builds on it with the
// low half first.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
void PutTag(std::vector<uint8_t>& v, const char* tag) {
  v.insert(v.end(), tag, tag + 4);
}

struct WaveSpec {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  int align = -1;  // -1: the right one
  std::vector<uint8_t> data;
  bool extra_chunk = false;  // an unknown odd-sized chunk before the format
  bool data_first = false;
};

std::vector<uint8_t> MakeWave(const WaveSpec& s) {
  std::vector<uint8_t> fmt;
  Put16(fmt, s.tag);
  Put16(fmt, s.channels);
  Put32(fmt, s.rate);
  Put32(fmt, s.rate * s.channels * s.bits / 8);
  Put16(fmt, s.align >= 0 ? uint16_t(s.align) : uint16_t(s.channels * s.bits / 8));
  Put16(fmt, s.bits);
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  if (s.extra_chunk) {
    PutTag(body, "LIST");
    // The size says 3 but four bytes follow: RIFF pads an odd chunk to an even length without
    // counting the pad, and a reader that forgets this misses the next tag.
    Put32(body, 3);
    body.insert(body.end(), {1, 2, 3, 0});
  }
  auto put_data = [&] {
    PutTag(body, "data");
    Put32(body, uint32_t(s.data.size()));
    body.insert(body.end(), s.data.begin(), s.data.end());
  };
  if (s.data_first) put_data();
  PutTag(body, "fmt ");
  Put32(body, uint32_t(fmt.size()));
  body.insert(body.end(), fmt.begin(), fmt.end());
  if (!s.data_first) put_data();
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  Put32(file, uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::string WriteWave(const std::string& dir, const char* name, const std::vector<uint8_t>& b) {
  std::string path = dir + "/" + name;
  // The temporary stream is destroyed at the end of this statement, so the file is closed before
  // the path is handed out.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
  return path;
}

TEST(SoundWave, DecodesPcmDepthsAndChannels) {
  WaveSpec eight;
  eight.bits = 8;
  // 8-bit samples are unsigned around 128 and widen as (v - 128) * 256: 0 gives -32768 and 255
  // gives 127 * 256 = 32512.
  eight.data = {0, 128, 255};
  snd::Wave w;
  ASSERT_EQ(snd::ParseWave(MakeWave(eight), &w), snd::WaveError::kOk);
  EXPECT_EQ(w.samples, (std::vector<int16_t>{-32768, 0, 32512}));
  EXPECT_EQ(w.Frames(), 3u);

  WaveSpec stereo;
  stereo.channels = 2;
  stereo.rate = 44100;
  stereo.extra_chunk = true;
  // Eight bytes make two stereo frames and the ninth is ignored. Two frames at 44100 Hz last about
  // 0.05 ms, hence the 1 below.
  stereo.data = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F, 0x55};  // odd byte left over
  ASSERT_EQ(snd::ParseWave(MakeWave(stereo), &w), snd::WaveError::kOk);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.rate, 44100);
  EXPECT_EQ(w.samples, (std::vector<int16_t>{1, -1, -32768, 32767}));
  EXPECT_EQ(w.Frames(), 2u);
  EXPECT_EQ(w.DurationMs(), 1u);  // rounded up
}

TEST(SoundWave, RefusesDamagedAndUnsupportedFiles) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    snd::WaveError want;
  };
  WaveSpec good;
  good.data = {0, 0, 1, 0};
  std::vector<uint8_t> truncated = MakeWave(good);
  // The data chunk still claims 4 bytes, but 3 are left.
  truncated.resize(truncated.size() - 1);
  std::vector<uint8_t> huge = MakeWave(good);
  // The file ends with the size field and 4 sample bytes, so the offsets 8 to 5 from the end are
  // the size, low byte first, which becomes 0x7FFFFFFF.
  huge[huge.size() - 8] = 0xFF;  // the data chunk's size
  huge[huge.size() - 7] = 0xFF;
  huge[huge.size() - 6] = 0xFF;
  huge[huge.size() - 5] = 0x7F;
  std::vector<uint8_t> no_data = MakeWave(good);
  // Removes the 8-byte data header and its 4 sample bytes, leaving the format chunk last.
  no_data.resize(no_data.size() - 12);
  std::vector<uint8_t> riff_only = MakeWave(good);
  riff_only.resize(12);
  WaveSpec adpcm = good, depth24 = good, mono_bad_align = good, five_channels = good, slow = good,
           data_first = good;
  adpcm.tag = 2;
  depth24.bits = 24;
  // Mono 16-bit needs 1 * 16 / 8 = 2.
  mono_bad_align.align = 4;
  five_channels.channels = 5;
  slow.rate = 10;
  data_first.data_first = true;
  std::vector<uint8_t> not_wave = MakeWave(good);
  std::memcpy(not_wave.data() + 8, "AVI ", 4);
  const Case cases[] = {
      {"empty", {}, snd::WaveError::kNotWave},
      {"not wave", not_wave, snd::WaveError::kNotWave},
      {"header only", riff_only, snd::WaveError::kNoFormat},
      {"truncated data", truncated, snd::WaveError::kTruncated},
      {"data size past the end", huge, snd::WaveError::kTruncated},
      {"format without data", no_data, snd::WaveError::kNoData},
      {"compressed", MakeWave(adpcm), snd::WaveError::kUnsupported},
      {"24-bit", MakeWave(depth24), snd::WaveError::kUnsupported},
      {"five channels", MakeWave(five_channels), snd::WaveError::kUnsupported},
      {"10 Hz", MakeWave(slow), snd::WaveError::kUnsupported},
      {"wrong block align", MakeWave(mono_bad_align), snd::WaveError::kBadFormat},
      {"data before format", MakeWave(data_first), snd::WaveError::kNoFormat},
  };
  for (const Case& c : cases) {
    snd::Wave w;
    EXPECT_EQ(snd::ParseWave(c.bytes, &w), c.want) << c.name;
  }
}

class SoundPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The output must be installed before Current can return it. Ownership is handed over here, so
    // rec_ only borrows the recorder and is for use before TearDown.
    snd::InstallOutput(std::make_unique<snd::HeadlessAudio>());
    rec_ = snd::HeadlessAudio::Current();
    ASSERT_NE(rec_, nullptr);
    dir_ = testenv::NewDir("sound_player");
  }
  void TearDown() override { snd::ShutdownOutput(); }

  // A mono 16-bit wave of ms milliseconds at 8 kHz.
  std::string Tone(const char* name, int ms) {
    WaveSpec s;
    s.rate = 8000;
    // At 8000 Hz a millisecond is 8 frames of 2 bytes, so 10 ms is 160 zero bytes, which is
    // silence.
    s.data.assign(size_t(ms) * 8 * 2, 0);
    return WriteWave(dir_, name, MakeWave(s));
  }

  snd::HeadlessAudio* rec_ = nullptr;
  std::string dir_;
};

TEST_F(SoundPlayer, RecordsPlaysAndStopsInOrderAndSkipsBadFiles) {
  std::string a = Tone("a.wav", 10), b = Tone("b.wav", 10);
  std::string bad = WriteWave(dir_, "bad.wav", {'R', 'I', 'F', 'F'});
  EXPECT_EQ(snd::Play(a.c_str()), snd::WaveError::kOk);
  EXPECT_EQ(snd::Play((dir_ + "/missing.wav").c_str()), snd::WaveError::kIoError);
  EXPECT_EQ(snd::Play(bad.c_str()), snd::WaveError::kNotWave);
  EXPECT_EQ(snd::Play(b.c_str(), snd::kPlayWait), snd::WaveError::kOk);
  snd::Stop();
  auto entries = rec_->Entries();
  // The two failed calls leave no entry: what remains is a, b and the stop.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, a);
  EXPECT_EQ(entries[0].duration_ms, 10u);
  EXPECT_EQ(entries[1].path, b);
  EXPECT_TRUE(entries[2].path.empty());  // the stop
  EXPECT_EQ(rec_->Played(), (std::vector<std::string>{"a.wav", "b.wav"}));
}

TEST_F(SoundPlayer, PlayAndWaitLastsTheSoundAndEndsWhenStoppedOrReplaced) {
  rec_->SetRealTime(true);
  std::string short_tone = Tone("short.wav", 150), long_tone = Tone("long.wav", 5000);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(snd::Play(short_tone.c_str(), snd::kPlayWait), snd::WaveError::kOk);
  auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_GE(waited, std::chrono::milliseconds(140));

  for (bool replace : {false, true}) {
    // Acts about 100 ms into a 5000 ms tone, so a return in under 2000 ms shows that the wait was
    // cut short.
    std::thread other([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (replace)
        (void)snd::Play(short_tone.c_str());
      else
        snd::Stop();
    });
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(snd::Play(long_tone.c_str(), snd::kPlayWait), snd::WaveError::kOk);
    waited = std::chrono::steady_clock::now() - t0;
    // Joined inside the loop because the thread uses the loop variable by reference and a joinable
    // std::thread must not be destroyed. The EXPECT above lets a failed Play still get here.
    other.join();
    EXPECT_LT(waited, std::chrono::milliseconds(2000)) << (replace ? "replaced" : "stopped");
  }
  // The replacing tone was started without waiting and may still be playing.
  snd::Stop();
  EXPECT_FALSE(snd::Playing());
}

}  // namespace
