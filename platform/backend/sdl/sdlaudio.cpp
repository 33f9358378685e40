/*
 * Plays one sound at a time through an SDL audio device. Start converts a whole wave to the
 * device's rate and channels and swaps it into buffer_; SDL then calls Feed on its audio thread,
 * which copies from position_ onwards and fills up with silence. Both fields are shared with that
 * thread, so Start, Halt and Busy touch them only between locking and unlocking the device.
 */
#include "platform/backend/sdl/sdlaudio.h"

#include <cstdio>
#include <cstring>

namespace snd {
namespace {

// Runs during static initialisation, so the "sdl" output is registered before main starts.
const bool kRegistered = [] {
  RegisterOutput("sdl", []() -> std::unique_ptr<SoundOutput> { return SdlAudio::Create(); });
  return true;
}();

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Create() {
  (void)kRegistered;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "quorvandil: no sound (%s)\n", SDL_GetError());
    return nullptr;
  }
  std::unique_ptr<SdlAudio> a(new SdlAudio());
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  // Feed gets the object through userdata, so the object must keep its address while the device is
  // open.
  want.callback = &SdlAudio::Feed;
  want.userdata = a.get();
  a->device_ =
      SDL_OpenAudioDevice(nullptr, 0, &want, &a->spec_,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (a->device_ == 0) {
    std::fprintf(stderr, "quorvandil: no sound device (%s)\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused; from here on Feed is called steadily and delivers zeros until a
  // sound starts.
  SDL_PauseAudioDevice(a->device_, 0);
  return a;
}

SdlAudio::~SdlAudio() {
  // Closing ends the callbacks before buffer_, which they read, is destroyed.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL holds the device lock during the callback. The position never passes the buffer's end, so
// the subtraction cannot wrap. For len 4096 with 500 samples left, 1000 bytes are copied and 3096
// zeroed.
void SdlAudio::Feed(void* self, Uint8* stream, int len) {
  auto* a = static_cast<SdlAudio*>(self);
  size_t want = static_cast<size_t>(len) / sizeof(int16_t);
  size_t left = a->buffer_.size() - a->position_;
  size_t n = want < left ? want : left;
  if (n) std::memcpy(stream, a->buffer_.data() + a->position_, n * sizeof(int16_t));
  std::memset(stream + n * sizeof(int16_t), 0, static_cast<size_t>(len) - n * sizeof(int16_t));
  a->position_ += n;
}

void SdlAudio::Start(std::shared_ptr<const Wave> wave, const char* /*path*/) {
  // The conversion to the device's rate and channels happens here, off the audio thread.
  std::vector<int16_t> converted;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(wave->channels), wave->rate, AUDIO_S16SYS,
                         spec_.channels, spec_.freq);
  if (stream) {
    if (SDL_AudioStreamPut(stream, wave->samples.data(),
                           static_cast<int>(wave->samples.size() * sizeof(int16_t))) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
      converted.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
      int got = SDL_AudioStreamGet(stream, converted.data(),
                                   static_cast<int>(converted.size() * sizeof(int16_t)));
      converted.resize(got > 0 ? static_cast<size_t>(got) / sizeof(int16_t) : 0);
    }
    SDL_FreeAudioStream(stream);
  }
  SDL_LockAudioDevice(device_);
  // Swapping keeps the lock short: the old samples are freed when converted goes out of scope,
  // after the unlock. A failed conversion leaves converted empty, so the old sound stops and
  // nothing follows.
  buffer_.swap(converted);
  position_ = 0;
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Halt() {
  SDL_LockAudioDevice(device_);
  buffer_.clear();
  position_ = 0;
  SDL_UnlockAudioDevice(device_);
}

bool SdlAudio::Busy() {
  SDL_LockAudioDevice(device_);
  // True only while samples remain to be handed to SDL; the last block may still be sounding when
  // this turns false.
  bool busy = position_ < buffer_.size();
  SDL_UnlockAudioDevice(device_);
  return busy;
}

}  // namespace snd
