/*
 * Turns a RIFF wave file into 16-bit samples. LoadWave reads the whole file into memory and hands
 * it to ParseWave, which walks the chunks in file order: the format chunk has to come before the
 * data chunk, and parsing ends at the first data chunk. The result is built in a local Wave and
 * moved out only on success, so a failed parse leaves *out untouched.
 */
#include "platform/sound/wave.h"

#include <cstring>

#include "platform/sys/files.h"

namespace snd {
namespace {

// Put together byte by byte, so neither the machine's byte order nor the alignment of p matters:
// the bytes 44 AC 00 00 (hex) give 44100.
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// A wave file bigger than this is not a sound effect; refusing it keeps a damaged size field
// from asking for gigabytes.
constexpr uint64_t kMaxDataBytes = 64u << 20;

}  // namespace

const char* WaveErrorText(WaveError e) {
  switch (e) {
    case WaveError::kOk:
      return "no error";
    case WaveError::kNotWave:
      return "not a wave file";
    case WaveError::kTruncated:
      return "the wave file is truncated";
    case WaveError::kNoFormat:
      return "the wave file has no format chunk";
    case WaveError::kNoData:
      return "the wave file has no sound data";
    case WaveError::kUnsupported:
      return "the wave file is not 8- or 16-bit PCM in one or two channels";
    case WaveError::kBadFormat:
      return "the wave file's format chunk is damaged";
    case WaveError::kIoError:
      return "the wave file could not be read";
  }
  return "unknown error";
}

uint32_t Wave::DurationMs() const {
  if (rate <= 0) return 0;
  // Adding rate - 1 before the division rounds up: one frame at 44100 Hz gives (1000 + 44099) /
  // 44100 = 1 ms, not 0. The 64-bit product keeps long sounds from overflowing.
  return static_cast<uint32_t>((uint64_t{Frames()} * 1000 + rate - 1) / rate);
}

WaveError ParseWave(std::span<const uint8_t> bytes, Wave* out) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return WaveError::kNotWave;
  size_t pos = 12;
  bool have_format = false;
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  while (true) {
    // pos never passes the end of bytes, so this subtraction cannot wrap.
    if (bytes.size() - pos < 8) return have_format ? WaveError::kNoData : WaveError::kNoFormat;
    const uint8_t* head = bytes.data() + pos;
    uint32_t size = Le32(head + 4);
    pos += 8;
    bool is_data = std::memcmp(head, "data", 4) == 0;
    if (size > bytes.size() - pos) return WaveError::kTruncated;
    const uint8_t* body = bytes.data() + pos;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      if (size < 16) return WaveError::kBadFormat;
      uint16_t tag = Le16(body);
      channels = Le16(body + 2);
      rate = Le32(body + 4);
      uint16_t align = Le16(body + 12);
      bits = Le16(body + 14);
      if (tag == kFormatExtensible) {
        // The sub-format's first two bytes carry the real format tag.
        if (size < 26) return WaveError::kBadFormat;
        tag = Le16(body + 24);
      }
      if (tag != kFormatPcm || (bits != 8 && bits != 16) || channels < 1 || channels > 2)
        return WaveError::kUnsupported;
      if (rate < 1000 || rate > 192000) return WaveError::kUnsupported;
      // A frame holds one sample per channel: 16-bit stereo needs 2 * 16 / 8 = 4 bytes.
      if (align != channels * bits / 8) return WaveError::kBadFormat;
      have_format = true;
    } else if (is_data) {
      if (!have_format) return WaveError::kNoFormat;
      if (size > kMaxDataBytes) return WaveError::kUnsupported;
      Wave w;
      w.rate = static_cast<int>(rate);
      w.channels = channels;
      w.source_bits = bits;
      size_t frame_bytes = size_t{channels} * bits / 8;
      // The division drops a partial last frame: 7 bytes of 16-bit stereo give one frame. An empty
      // data chunk gives no samples and still succeeds.
      size_t frames = size / frame_bytes;
      w.samples.resize(frames * channels);
      if (bits == 8) {
        // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        for (size_t i = 0; i < w.samples.size(); i++)
          w.samples[i] = static_cast<int16_t>((int{body[i]} - 128) * 256);
      } else {
        for (size_t i = 0; i < w.samples.size(); i++)
          w.samples[i] = static_cast<int16_t>(Le16(body + 2 * i));
      }
      *out = std::move(w);
      return WaveError::kOk;
    }
    // Chunks are padded to an even length; the pad byte may be missing at the very end.
    pos += size;
    if ((size & 1) && pos < bytes.size()) pos++;
  }
}

WaveError LoadWave(const char* path, Wave* out) {
  plat::FileHandle f = plat::OpenFile(path, 0);
  if (f == plat::kNoFile) return WaveError::kIoError;
  int64_t size = plat::FileSize(f);
  // The extra 4096 bytes leave room for the other chunks; ParseWave holds the data chunk itself to
  // the exact limit.
  if (size < 0 || uint64_t(size) > kMaxDataBytes + 4096) {
    plat::CloseFile(f);
    return size < 0 ? WaveError::kIoError : WaveError::kUnsupported;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  long got = size ? plat::ReadFile(f, bytes.data(), static_cast<long>(size)) : 0;
  plat::CloseFile(f);
  if (got != size) return WaveError::kIoError;
  return ParseWave(bytes, out);
}

}  // namespace snd
