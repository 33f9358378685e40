#pragma once

#include <memory>

#include "platform/sound/soundoutput.h"
#include "platform/sound/wave.h"

// Wave playback on one voice: play (replacing what plays), play and wait, stop. A file that is
// missing or cannot be read plays nothing; no default sound is ever put in its place.
namespace snd {

enum PlayFlags : unsigned {
  kPlayAsync = 0,
  kPlayWait = 0x01,  // return when the sound has ended, been replaced or been stopped
};

// Plays the wave file at path (Windows-1252). The result says why nothing plays.
[[nodiscard]] WaveError Play(const char* path, unsigned flags = kPlayAsync);
// Stops whatever plays; a Play waiting for its sound returns.
void Stop();
// Whether a sound still sounds.
bool Playing();

// The output in use, made on first use (see RegisterOutput).
SoundOutput& Output();
// Replaces the output (tests install their own); null goes back to choosing on next use.
void InstallOutput(std::unique_ptr<SoundOutput> output);
// Stops the sound and closes the output, at the end of the program.
void ShutdownOutput();

}  // namespace snd
