#include "platform/sound/soundplayer.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/backend/headless/headlessaudio.h"
#include "platform/sys/environment.h"

namespace snd {
namespace {

std::map<std::string, SoundOutputFactory>& Registry() {
  static std::map<std::string, SoundOutputFactory> registry;
  return registry;
}

struct PlayerState {
  std::mutex mutex;
  std::condition_variable changed;
  std::unique_ptr<SoundOutput> output;
  // Counts starts and stops, so that a waiting Play can tell that its sound was replaced.
  uint64_t generation = 0;
};

PlayerState& State() {
  static PlayerState* state = new PlayerState();  // outlives every static that plays at exit
  return *state;
}

SoundOutput& OutputLocked(PlayerState& s) {
  if (!s.output) {
    std::string name = plat::GetEnv("QVDL_BACKEND");
    if (name.empty()) name = "sdl";
    auto it = Registry().find(name);
    if (it != Registry().end()) s.output = it->second();
    if (!s.output) s.output = std::make_unique<HeadlessAudio>();
  }
  return *s.output;
}

// With QVDL_SOUNDLOG naming a file, the path of every sound started is added to it as a line,
// so that a run without a sound device (a virtual display) can still be checked for what it
// played.
void LogStart(const char* path) {
  static const std::string log = plat::GetEnv("QVDL_SOUNDLOG");
  if (log.empty()) return;
  if (std::FILE* f = std::fopen(log.c_str(), "a")) {
    std::fprintf(f, "%s\n", path);
    std::fclose(f);
  }
}

}  // namespace

void RegisterOutput(const char* name, SoundOutputFactory factory) {
  Registry()[name] = std::move(factory);
}

WaveError Play(const char* path, unsigned flags) {
  auto wave = std::make_shared<Wave>();
  WaveError e = LoadWave(path, wave.get());
  if (e != WaveError::kOk) return e;
  uint32_t duration = wave->DurationMs();
  PlayerState& s = State();
  std::unique_lock<std::mutex> lock(s.mutex);
  SoundOutput& out = OutputLocked(s);
  uint64_t mine = ++s.generation;
  out.Start(std::move(wave), path);
  LogStart(path);
  s.changed.notify_all();
  if (!(flags & kPlayWait)) return WaveError::kOk;
  // The output has no completion signal of its own, so the wait looks every few milliseconds;
  // it never outlasts the sound by more than a second, whatever the device does.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(duration + 1000);
  while (s.generation == mine && out.Busy() && std::chrono::steady_clock::now() < give_up)
    s.changed.wait_for(lock, std::chrono::milliseconds(5));
  return WaveError::kOk;
}

void Stop() {
  PlayerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.generation++;
  if (s.output) s.output->Halt();
  s.changed.notify_all();
}

bool Playing() {
  PlayerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.output && s.output->Busy();
}

SoundOutput& Output() {
  PlayerState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return OutputLocked(s);
}

void InstallOutput(std::unique_ptr<SoundOutput> output) {
  PlayerState& s = State();
  std::unique_ptr<SoundOutput> old;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.output) s.output->Halt();
    old = std::move(s.output);
    s.output = std::move(output);
    s.generation++;
    s.changed.notify_all();
  }
}

void ShutdownOutput() {
  InstallOutput(nullptr);
}

}  // namespace snd
