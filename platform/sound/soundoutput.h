#pragma once

#include <functional>
#include <memory>

#include "platform/sound/wave.h"

namespace snd {

// One voice of sound output. A new Start replaces whatever still sounds. Calls may come from
// any thread; the player serialises them.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  virtual const char* Name() const = 0;
  // Starts the wave at once; path is the file it came from, for recorders.
  virtual void Start(std::shared_ptr<const Wave> wave, const char* path) = 0;
  // Silences the voice.
  virtual void Halt() = 0;
  // Whether the voice still sounds.
  virtual bool Busy() = 0;
};

using SoundOutputFactory = std::function<std::unique_ptr<SoundOutput>()>;

// Outputs register themselves by name, as the display back ends do. The output in use is the
// one named like the display back end (QVDL_BACKEND, default "sdl"); when it is missing or
// cannot start (no sound device), the headless recorder takes its place and the program stays
// silent.
void RegisterOutput(const char* name, SoundOutputFactory factory);

}  // namespace snd
