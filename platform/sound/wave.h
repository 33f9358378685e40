#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Wave files as the sound layer plays them: uncompressed PCM, 8 or 16 bits, one or two
// channels, any sample rate from 1 kHz to 192 kHz.
namespace snd {

enum class WaveError : int {
  kOk = 0,
  kNotWave,      // no "RIFF" ... "WAVE" header
  kTruncated,    // a chunk runs past the end of the data
  kNoFormat,     // no "fmt " chunk before the "data" chunk
  kNoData,       // no "data" chunk
  kUnsupported,  // compressed, or a depth, channel count or rate we do not play
  kBadFormat,    // a format chunk whose numbers contradict each other
  kIoError,      // the file could not be read
};

// A short English description of an error, for details and test output.
const char* WaveErrorText(WaveError e);

// The decoded samples: 16-bit signed, interleaved when there are two channels.
struct Wave {
  int rate = 0;
  int channels = 0;
  int source_bits = 0;  // 8 or 16, as stored in the file
  std::vector<int16_t> samples;

  size_t Frames() const { return channels ? samples.size() / channels : 0; }
  // Length in milliseconds, rounded up.
  uint32_t DurationMs() const;
};

// Reads a wave file from bytes. Unknown chunks are skipped; a data chunk that claims more bytes
// than there are is refused, and an odd trailing byte of a 16-bit chunk is ignored.
[[nodiscard]] WaveError ParseWave(std::span<const uint8_t> bytes, Wave* out);
// Reads the file at path (Windows-1252) and parses it.
[[nodiscard]] WaveError LoadWave(const char* path, Wave* out);

}  // namespace snd
