#include "graphics/effect.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <random>
#include <thread>
#include <utility>

#include "graphics/rectgeom.h"
#include "graphics/semaphore.h"
#include "platform/sys/clock.h"

const EffectColours kEffectColours[6] = {
    {0xFF0000, 0xFFFF00}, {0x008080, 0x00FFFF}, {0x008000, 0x00FF00},
    {0x808000, 0xFFFF00}, {0x800080, 0xFF00FF}, {0x808080, 0xC0C0C0},
};

bool SurfaceTarget::Draw(const std::function<void(gfx::Dc&)>& draw) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!surface_) return false;
  gfx::Dc dc(surface_);
  draw(dc);
  return true;
}

void SurfaceTarget::Detach() {
  std::lock_guard<std::mutex> lock(mutex_);
  surface_ = nullptr;
}

namespace {

using Clock = std::chrono::steady_clock;

std::mutex g_run_mutex;
std::condition_variable g_run_cv;
int g_running = 0;

int RandomPair() {
  static std::mutex mutex;
  static std::minstd_rand random(
      static_cast<unsigned>(Clock::now().time_since_epoch().count() & 0x7FFFFFFF));
  std::lock_guard<std::mutex> lock(mutex);
  return static_cast<int>(random() % 6);
}

// Square frames growing from the position until they hold the whole rectangle, alternately in
// the dark and the light colour. Each frame is XORed on and, one step later, XORed off again.
class Effect {
 public:
  Effect(DrawTarget& target, Point position, const Rect& rect, EffectColours colours)
      : target_(target), position_{position.x, position.y}, rect_(ToBox(rect)), colours_(colours) {}

  // Draws the next frame in place of the last; false once the frames cover the rectangle or
  // the target has gone.
  bool Step() {
    int r = 2 + 3 * step_;
    gfx::Box frame{position_.x - r, position_.y - r, position_.x + r + 1, position_.y + r + 1};
    if (frame.l <= rect_.l && frame.t <= rect_.t && frame.r >= rect_.r && frame.b >= rect_.b) {
      return false;
    }
    Finish();
    shown_ = frame.Intersect(rect_);
    shown_colour_ = (step_ % 2) ? colours_.light : colours_.dark;
    ++step_;
    if (shown_.Empty()) return !gone_;
    has_shown_ = Xor(shown_, shown_colour_);
    return has_shown_;
  }

  // Takes the last frame away.
  void Finish() {
    if (has_shown_) Xor(shown_, shown_colour_);
    has_shown_ = false;
  }

 private:
  bool Xor(const gfx::Box& box, gfx::Colour colour) {
    bool drawn = target_.Draw([&](gfx::Dc& dc) {
      dc.SetDrawMode(gfx::DrawMode::kXor);
      dc.FrameBox(box, gfx::Brush::Solid(colour), 2);
    });
    if (!drawn) gone_ = true;
    return drawn;
  }

  DrawTarget& target_;
  gfx::Pt position_;
  gfx::Box rect_;
  EffectColours colours_;
  int step_ = 0;
  gfx::Box shown_;
  gfx::Colour shown_colour_ = 0;
  bool has_shown_ = false;
  bool gone_ = false;
};

void RunEffect(DrawTarget& target, Point position, const Rect& rect, int duration_ms,
               bool threaded) {
  Effect effect(target, position, rect, kEffectColours[RandomPair()]);
  const uint32_t start = plat::NowMs();
  const uint32_t length = static_cast<uint32_t>(duration_ms > 0 ? duration_ms : kEffectDefaultMs);
  while (effect.Step()) {
    plat::SleepMs(kEffectStepMs);
    if (plat::NowMs() - start >= length) break;
    // Somebody waits for the semaphore and asked us to hurry: end with this step.
    if (threaded && EffectSemaphore().Waiting()) break;
  }
  effect.Finish();
}

}  // namespace

EffectStart StartEffect(std::shared_ptr<DrawTarget> window, Point position, const Rect& rect,
                        int duration_ms, unsigned flags) {
  if (!window) return EffectStart::kDropped;
  if (flags & kEffectNow) {
    RunEffect(*window, position, rect, duration_ms, false);
    return EffectStart::kRanNow;
  }
  CountedSemaphore& semaphore = EffectSemaphore();
  // While a piece is held nothing may draw over the board.
  if (semaphore.Nesting() > 0) return EffectStart::kDropped;
  if (!semaphore.Wait(kEffectWaitMs, (flags & kEffectHurry) != 0)) return EffectStart::kTimedOut;
  {
    std::lock_guard<std::mutex> lock(g_run_mutex);
    ++g_running;
  }
  std::thread([window = std::move(window), position, rect, duration_ms] {
    RunEffect(*window, position, rect, duration_ms, true);
    EffectSemaphore().Release(1);
    {
      std::lock_guard<std::mutex> lock(g_run_mutex);
      --g_running;
    }
    g_run_cv.notify_all();
  }).detach();
  return EffectStart::kStarted;
}

bool WaitForEffects(int ms) {
  std::unique_lock<std::mutex> lock(g_run_mutex);
  return plat::WaitFor(g_run_cv, lock, static_cast<uint32_t>(std::max(ms, 0)),
                       [] { return g_running == 0; });
}
