/*
 * Draws bursts of sparks by XOR, and runs a celebration that sets off many of them one after
 * another. A burst runs on the caller's thread or on a detached one; the threaded kind first takes
 * the effect semaphore and is counted, so that shutdown can wait for it. The celebration is an
 * event handler that keeps posting itself a delayed event, shows at most one burst per pass and
 * deletes itself when it has shown enough.
 */
#include "engine/render/sparkles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cutting/librandom.h"
#include "framework/app.h"
#include "framework/event.h"
#include "graphics/semaphore.h"
#include "platform/gfx/brush.h"
#include "platform/sys/clock.h"

namespace {

std::mutex g_mutex;
std::condition_variable g_done;
// Threaded bursts still running, guarded by g_mutex; g_done is notified after each decrement.
// Synchronous bursts aren't counted.
int g_running = 0;
std::atomic<int> g_started{0};
// The one current celebration: Start sets it and the destructor clears it.
Celebration* g_celebration = nullptr;

constexpr uint16_t kCelebrateEvent = 0x4C45;  // the celebration's own posted pass
constexpr int kIdleGapMs = 100;

// Bursts on several threads and the celebration draw from the same generator, so RandomBelow takes
// turns.
std::mutex g_random_mutex;

int RandomBelow(int n) {
  std::lock_guard<std::mutex> lock(g_random_mutex);
  return ProgramLibRandom().Scaled(n);
}

}  // namespace

// Gives offsets from the burst's centre that depend only on the arguments. At step 0 of 10, t is
// 0.1 and a spark has gone 19% of its reach; at the last step t is 1, so it is at full reach and
// has fallen 10 pixels.
void Sparkles::SparkPositions(int seed, int step, int steps, std::vector<Point>* out) {
  out->clear();
  // The first step already shows the sparks apart: all at the centre, their XORs would cancel.
  const double t = static_cast<double>(step + 1) / std::max(1, steps);
  // Sparks leave on evenly spread rays, each at its own speed, slowing as they go and falling
  // a little at the end.
  for (int i = 0; i < kSparks; i++) {
    // The seed turns the whole ring by a fraction of the gap between two rays: seed 3 gives 3/7 of
    // a gap.
    const double angle = (i + (seed % 7) / 7.0) * 2 * M_PI / kSparks;
    // Reach runs from 24 to 40 pixels, and the factor 13 keeps neighbours uneven: with seed 0 the
    // first three sparks get 24, 37 and 33.
    const double speed = 24 + ((seed / 7 + i * 13) % 17);
    const double r = speed * (1 - (1 - t) * (1 - t));
    const double fall = 10 * t * t;
    out->push_back(Point{static_cast<int16_t>(std::lround(std::cos(angle) * r)),
                         static_cast<int16_t>(std::lround(std::sin(angle) * r + fall))});
  }
}

void Sparkles::Run(DrawTarget& target, Point at, int duration_ms, bool threaded,
                   const std::function<void()>& between) {
  const EffectColours colours = kEffectColours[RandomBelow(6)];
  const int seed = RandomBelow(1000);
  const int ms = duration_ms > 0 ? duration_ms : kDefaultMs;
  const int steps = std::max(1, ms / kStepMs);
  std::vector<Point> shown, next;
  gfx::Colour shown_colour = 0;
  auto xor_sparks = [&](const std::vector<Point>& sparks, gfx::Colour colour) {
    return target.Draw([&](gfx::Dc& dc) {
      dc.SetDrawMode(gfx::DrawMode::kXor);
      for (const Point& p : sparks) {
        dc.FillBox(gfx::Box::Xywh(at.x + p.x - 1, at.y + p.y - 1, 2, 2), colour);
      }
    });
  };
  for (int step = 0; step < steps; step++) {
    SparkPositions(seed, step, steps, &next);
    // Sparks twinkle between the two colours of the pair.
    const gfx::Colour colour = (step & 1) ? colours.light : colours.dark;
    // The old sparks go before the new ones appear, in the colour they were drawn with, since XOR
    // cancels only with the same value. A target that refuses to draw ends the burst at once.
    if (!shown.empty() && !xor_sparks(shown, shown_colour)) return;
    if (!xor_sparks(next, colour)) return;
    shown.swap(next);
    shown_colour = colour;
    if (threaded) {
      plat::SleepMs(kStepMs);
      // Someone waiting for the semaphore cuts the burst short; leaving the loop rather than
      // returning still lets the last sparks be erased below.
      if (EffectSemaphore().Waiting()) break;
    } else if (between) {
      between();
    }
  }
  if (!shown.empty()) xor_sparks(shown, shown_colour);
}

EffectStart Sparkles::Sparkle(std::shared_ptr<DrawTarget> target, Point at, int duration_ms,
                              int flags, const std::function<void()>& between) {
  if (!target) return EffectStart::kDropped;
  // The synchronous path never touches the semaphore, so it runs even while a piece is held.
  if (flags & kSync) {
    Run(*target, at, duration_ms, false, between);
    return EffectStart::kRanNow;
  }
  CountedSemaphore& semaphore = EffectSemaphore();
  // Nothing draws over the board while a piece is held.
  if (semaphore.Nesting() > 0) return EffectStart::kDropped;
  if (!semaphore.Wait(kEffectWaitMs, (flags & kHurry) != 0)) return EffectStart::kTimedOut;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Counted before the thread exists, so a WaitIdle right after this call can't miss it.
    ++g_running;
  }
  g_started++;
  // The thread holds its own reference to the target and copies of the values. The between
  // callback isn't used here, as a threaded burst sleeps between steps itself.
  std::thread([target = std::move(target), at, duration_ms] {
    Run(*target, at, duration_ms, true, {});
    // Gives back what the caller's Wait took, and does so before the count drops, so an idle count
    // means each burst has released its place.
    EffectSemaphore().Release(1);
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      --g_running;
    }
    g_done.notify_all();
  }).detach();
  return EffectStart::kStarted;
}

bool Sparkles::WaitIdle(int ms) {
  std::unique_lock<std::mutex> lock(g_mutex);
  return plat::WaitFor(g_done, lock, static_cast<uint32_t>(std::max(ms, 0)),
                       [] { return g_running == 0; });
}

int Sparkles::Started() {
  return g_started.load();
}

Celebration::Celebration(const Rect& area, std::vector<Rect> excluded, int count,
                         std::function<void(Point)> show)
    : area_(area), excluded_(std::move(excluded)), count_(count), show_(std::move(show)) {}

Celebration::~Celebration() {
  // The base's destructor drops the passes still queued for this object.
  if (g_celebration == this) g_celebration = nullptr;
}

Celebration* Celebration::Current() {
  return g_celebration;
}

// Replaces a celebration already running. The first pass comes 100 ms later, not inside this call.
void Celebration::Start() {
  if (g_celebration != nullptr && g_celebration != this) g_celebration->Stop();
  g_celebration = this;
  App::Get()->Post(this, new Event(kCelebrateEvent), App::Get()->Ticks() + kIdleGapMs);
}

void Celebration::Stop() {
  // The object must come from new, and no member may be touched after this.
  delete this;
}

intptr_t Celebration::HandleEvent(Event& ev) {
  if (ev.code != kCelebrateEvent) return EventHandler::HandleEvent(ev);
  App* app = App::Get();
  // A held piece or a modal loop waits; the next pass tries again.
  if (EffectSemaphore().IsFree() && app->ModalStack().empty()) {
    // The limit of eight keeps a pass short even if the excluded areas cover everything; a pass
    // that finds no place shows nothing and doesn't count.
    for (int tries = 0; tries < 8; tries++) {
      // An area x of 100 with width 200 gives 100 to 299; the lower bound of 1 copes with an empty
      // area.
      const int x = area_.x + RandomBelow(std::max(1, static_cast<int>(area_.w)));
      const int y = area_.y + RandomBelow(std::max(1, static_cast<int>(area_.h)));
      const Rect square{static_cast<int16_t>(x - 16), static_cast<int16_t>(y - 16), 32, 32};
      bool blocked = false;
      for (const Rect& r : excluded_) blocked = blocked || r.Intersects(square);
      if (blocked) continue;
      show_(Point{static_cast<int16_t>(x), static_cast<int16_t>(y)});
      // Counts the attempt, as show_ doesn't report whether the burst was dropped.
      shown_++;
      break;
    }
  }
  if (shown_ >= count_) {
    // Deleting from inside the dispatch is safe once the event is marked handled.
    ev.Handle();
    Stop();
    return 0;
  }
  // Reached after waiting passes too, so a held piece only delays the rest. Twenty bursts take at
  // least two seconds.
  app->Post(this, new Event(kCelebrateEvent), app->Ticks() + kIdleGapMs);
  return ev.Handle();
}
