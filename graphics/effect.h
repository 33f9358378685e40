#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "foundation/rect.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"
#include "platform/wm/windowsystem.h"

// A surface that a worker thread may draw on: each drawing runs under the target's lock, and
// once the target's window has gone it draws nothing.
class DrawTarget {
 public:
  virtual ~DrawTarget() = default;
  // Runs draw on a device context of the target; false (and draw not called) when it is gone.
  virtual bool Draw(const std::function<void(gfx::Dc&)>& draw) = 0;
};

// A DrawTarget on a plain surface, detached by its owner before the surface goes away.
class SurfaceTarget : public DrawTarget {
 public:
  explicit SurfaceTarget(gfx::Surface* surface) : surface_(surface) {}
  bool Draw(const std::function<void(gfx::Dc&)>& draw) override;
  // After this returns no drawing is under way and none will start.
  void Detach();

 private:
  std::mutex mutex_;
  gfx::Surface* surface_;
};

// A DrawTarget on a window of the window system. It draws through the window's canvas, which
// takes the window's store lock and draws nothing once the window is destroyed.
class WindowTarget : public DrawTarget {
 public:
  explicit WindowTarget(std::shared_ptr<wm::WindowCanvas> canvas) : canvas_(std::move(canvas)) {}
  bool Draw(const std::function<void(gfx::Dc&)>& draw) override {
    return canvas_ && canvas_->Draw(draw);
  }

 private:
  std::shared_ptr<wm::WindowCanvas> canvas_;
};

enum EffectFlags : unsigned {
  kEffectNow = 0x01,    // run at once on the calling thread
  kEffectHurry = 0x02,  // while waiting, ask the running effect to finish early
};

enum class EffectStart {
  kRanNow,    // ran on the calling thread
  kStarted,   // runs on a thread of its own
  kDropped,   // the user-interface thread holds the effect lock
  kTimedOut,  // the running effect did not end within the wait
};

// The colour pairs of the effect, dark and light (red in bits 0-7).
struct EffectColours {
  gfx::Colour dark;
  gfx::Colour light;
};
extern const EffectColours kEffectColours[6];

constexpr int kEffectWaitMs = 3500;
constexpr int kEffectDefaultMs = 540;
constexpr int kEffectStepMs = 16;

// A short highlight at position inside rect on the window, for duration_ms (0 takes the
// default), drawn with XOR so that the window looks as before when it ends. Effects run one at
// a time under EffectSemaphore(); see EffectStart for what becomes of a request.
EffectStart StartEffect(std::shared_ptr<DrawTarget> window, Point position, const Rect& rect,
                        int duration_ms, unsigned flags);
// Waits until no effect thread runs; false when some still runs after ms milliseconds.
bool WaitForEffects(int ms);
