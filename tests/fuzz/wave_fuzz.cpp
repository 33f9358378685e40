// Any bytes as a WAV sound the player chose: the chunks, the format and the samples must give an
// error code and never read outside the bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/sound/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  snd::Wave wave;
  if (snd::ParseWave(std::span<const uint8_t>(data, size), &wave) == snd::WaveError::kOk)
    (void)wave.DurationMs();
  return 0;
}
