#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/sound/soundoutput.h"

namespace snd {

// Sound through SDL2's audio: one device opened for 16-bit samples, each wave converted to the
// device's format when it starts, and mixed by nothing: a new sound replaces the old one.
class SdlAudio : public SoundOutput {
 public:
  // nullptr when there is no sound device; the program then stays silent.
  static std::unique_ptr<SdlAudio> Create();
  ~SdlAudio() override;

  const char* Name() const override { return "sdl"; }
  void Start(std::shared_ptr<const Wave> wave, const char* path) override;
  void Halt() override;
  bool Busy() override;

 private:
  SdlAudio() = default;
  static void Feed(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  // Read by the audio thread under the device lock.
  std::vector<int16_t> buffer_;
  size_t position_ = 0;
};

}  // namespace snd
