/*
 * Turns the engine's signals into window system calls, converting window coordinates to screen
 * coordinates on the way. A dragged piece or group becomes a sprite that is created, moved and
 * destroyed through one sprite id, while sparkles and the turning outline are XORed onto the
 * overlay and taken off again. Bursts run either on this thread, with a flush after each step, or
 * on a thread of their own. The destructor therefore ends the celebration first, then waits for
 * running bursts, and only then drops the sprite.
 */
#include "engine/render/screensignals.h"

#include <array>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/board/gamesession.h"
#include "engine/render/sparkles.h"
#include "framework/app.h"
#include "graphics/rectgeom.h"
#include "platform/wm/windowsystem.h"

namespace {

Point MakePoint(int x, int y) {
  return Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// Each sparkle of the success celebration.
constexpr int kCelebrationSparkleMs = 540;
// The longest wait at the end for a sparkle still drawing.
constexpr int kSparkleEndWaitMs = 2000;

}  // namespace

// Reports success each time, so a burst on the overlay isn't cut short by its target.
bool OverlayTarget::Draw(const std::function<void(gfx::Dc&)>& draw) {
  ws_.DrawOverlay(gfx::Box::Xywh(damage_.x, damage_.y, damage_.w, damage_.h), draw);
  return true;
}

ScreenSignals::ScreenSignals(GameSession& game, wm::WindowSystem& ws) : game_(game), ws_(ws) {}

ScreenSignals::~ScreenSignals() {
  // The celebration draws through this object.
  if (Celebration::Current() != nullptr) Celebration::Current()->Stop();
  // A sparkle still running on its own thread draws on the window system, which may go soon
  // after the board: it ends first (a burst lasts well under a second).
  Sparkles::WaitIdle(kSparkleEndWaitMs);
  DeleteDragImage();
}

void ScreenSignals::Sound(const char* name) {
  if (play_sound) play_sound(name);
}

ShadowParams ScreenSignals::Shadow() const {
  return ShadowParamsFor(game_.puz.CellWidth(), game_.puz.CellHeight(), no_shadow, solid_shadow);
}

// The previous image goes first, so after a false return there is no moving image at all. It fails
// without sheets, with an empty list or when the surfaces can't be made.
bool ScreenSignals::CreateDragImage(const PieceList& pieces, int window) {
  DeleteDragImage();
  if (!game_.sheets || pieces.Empty()) return false;
  PieceList& list = const_cast<PieceList&>(pieces);
  const ShadowParams shadow = Shadow();
  image_ = pieces.Count() == 1
               ? DragImage::MakeDragImage(*game_.sheets, *pieces.First(), shadow)
               : DragImage::MakeGroupImage(*game_.sheets, pieces, list.Bounds(0), shadow);
  if (!image_) return false;
  const wm::WinId handle = game_.puz.Window(window).handle;
  // Without a window handle the coordinates are taken as screen coordinates already.
  const gfx::Pt at = handle != wm::kNoWindow
                         ? ws_.ClientToScreen(handle, {image_->origin.x, image_->origin.y})
                         : gfx::Pt{image_->origin.x, image_->origin.y};
  // The surfaces are handed to the sprite, but image_ stays, because MoveDragImage still needs its
  // piece_offset.
  sprite_ = ws_.CreateSprite(std::move(image_->image), std::move(image_->mask), at, handle);
  sprite_window_ = window;
  return true;
}

void ScreenSignals::DeleteDragImage() {
  if (sprite_ != 0) ws_.DestroySprite(sprite_);
  sprite_ = 0;
  // -2 stands for no window; -1 is taken by the main board.
  sprite_window_ = -2;
  image_.reset();
}

// Expects the piece that piece_offset was measured from. With its outline at (200, 150) and an
// offset of (30, 10), the sprite's corner goes to (170, 140) in the window before conversion to
// the screen.
void ScreenSignals::MoveDragImage(const SPuz& piece) {
  if (sprite_ == 0 || !image_) return;
  const wm::WinId handle = game_.puz.Window(piece.window).handle;
  // The sprite is clipped to a window, so crossing into another one needs a new clip before the
  // move.
  if (piece.window != sprite_window_) {
    ws_.SetSpriteClip(sprite_, handle);
    sprite_window_ = piece.window;
  }
  const gfx::Pt corner{piece.board_outline.x - image_->piece_offset.x,
                       piece.board_outline.y - image_->piece_offset.y};
  ws_.MoveSprite(sprite_, handle != wm::kNoWindow ? ws_.ClientToScreen(handle, corner) : corner);
}

void ScreenSignals::SetCursorPos(Point screen) {
  ws_.SetCursorPos({screen.x, screen.y});
}

void ScreenSignals::BusyCursor(bool on) {
  ws_.SetBusy(on);
}

// Runs synchronously: the call returns only when the burst is over and erased.
void ScreenSignals::Sparkle(int window, Point at) {
  if (no_sparkle || !game_.puz.ValidWindow(window)) return;
  const wm::WinId handle = game_.puz.Window(window).handle;
  const gfx::Pt s =
      handle != wm::kNoWindow ? ws_.ClientToScreen(handle, {at.x, at.y}) : gfx::Pt{at.x, at.y};
  SparkleScreen(MakePoint(s.x, s.y), sparkle_ms, true);
}

void ScreenSignals::SparkleAt(const SPuz& piece, Point at, int duration_ms, bool synchronous) {
  if (no_sparkle) return;
  if (at.x == -1 && at.y == -1) {
    // A cell at x 100 that is 50 wide gives 125.
    at = MakePoint(piece.board_cell.x + piece.board_cell.w / 2,
                   piece.board_cell.y + piece.board_cell.h / 2);
  }
  const wm::WinId handle = game_.puz.WindowOf(piece).handle;
  const gfx::Pt s =
      handle != wm::kNoWindow ? ws_.ClientToScreen(handle, {at.x, at.y}) : gfx::Pt{at.x, at.y};
  SparkleScreen(MakePoint(s.x, s.y), duration_ms, synchronous || no_threads);
}

void ScreenSignals::SparkleScreen(Point screen, int duration_ms, bool synchronous) {
  // Sparks travel at most 40 pixels from the centre and fall 10 more, so 64 each way holds the
  // whole burst.
  const Rect damage = MakeRect(screen.x - 64, screen.y - 64, 128, 128);
  // Shared ownership, because a burst on its own thread outlives this call.
  auto target = std::make_shared<OverlayTarget>(ws_, damage);
  if (!synchronous) {
    Sparkles::Sparkle(target, screen, duration_ms, 0);
    return;
  }
  // On the user-interface thread every step is presented before the next one.
  Sparkles::Sparkle(target, screen, duration_ms, Sparkles::kSync, [this] {
    ws_.Flush();
    ws_.GetBackend().WaitInput(Sparkles::kStepMs);
  });
  // The burst erases its last sparks after the final between call, so that erasure needs its own
  // flush.
  ws_.Flush();
}

void ScreenSignals::SuccessSparkles() {
  Celebrate();
}

// Does nothing without an App, which the celebration needs for posting its passes. The area is the
// whole screen unless a solved puzzle is shown in a window.
void ScreenSignals::Celebrate(int count) {
  if (no_sparkle || App::Get() == nullptr) return;
  Puz& puz = game_.puz;
  Rect area = MakeRect(0, 0, ws_.ScreenWidth(), ws_.ScreenHeight());
  if (puz.HasFlag(GS_SOLVED) && puz.Count() > 0 && puz.Board().handle != wm::kNoWindow) {
    Rect strips[4];
    puz.FrameStrips(strips);
    const gfx::Pt corner = ws_.ClientToScreen(puz.Board().handle, {strips[1].x, strips[1].y});
    // Pulls the area in by 16 pixels on each side: a strip 400 wide leaves 368 for burst centres.
    area = MakeRect(corner.x + 16, corner.y + 16, strips[1].w - 32, strips[0].h - 32);
  }
  std::vector<Rect> excluded;
  if (puz.ScoreVisible()) excluded.push_back(puz.ScoreWindow());
  // Nothing here keeps the pointer: the celebration deletes itself after its last burst, or when
  // Stop is called on it.
  auto* c = new Celebration(area, std::move(excluded), count, [this](Point at) {
    SparkleScreen(at, kCelebrationSparkleMs, no_threads);
  });
  c->Start();
}

// Blocks until the swing is over. The outline and pivot are in screen coordinates, where y grows
// downwards, so a positive angle turns clockwise.
void ScreenSignals::TurnAnimation(const Rect& outline, Point pivot, int quarters, int ms) {
  const int steps = std::max(1, ms / Sparkles::kStepMs);
  // Three quarter turns are shown as one quarter the other way.
  const double total = (quarters == 3 ? -1 : quarters) * M_PI / 2;
  const double corners[4][2] = {
      {static_cast<double>(outline.x), static_cast<double>(outline.y)},
      {static_cast<double>(outline.Right()), static_cast<double>(outline.y)},
      {static_cast<double>(outline.Right()), static_cast<double>(outline.Bottom())},
      {static_cast<double>(outline.x), static_cast<double>(outline.Bottom())}};
  double reach = 0;
  // The farthest corner's distance bounds the outline at every angle, so one damage box serves all
  // frames. Corners 30 across and 40 down from the pivot give a reach of 50, r = 52 and a box 104
  // pixels square; the extra 2 leaves room for rounding and the pen.
  for (const auto& c : corners) reach = std::max(reach, std::hypot(c[0] - pivot.x, c[1] - pivot.y));
  const int r = static_cast<int>(reach) + 2;
  const gfx::Box damage = gfx::Box::Xywh(pivot.x - r, pivot.y - r, 2 * r, 2 * r);
  auto frame = [&](double angle) {
    std::array<gfx::Pt, 5> pts;
    for (int i = 0; i < 4; i++) {
      const double dx = corners[i][0] - pivot.x, dy = corners[i][1] - pivot.y;
      pts[i] = {
          pivot.x + static_cast<int>(std::lround(dx * std::cos(angle) - dy * std::sin(angle))),
          pivot.y + static_cast<int>(std::lround(dx * std::sin(angle) + dy * std::cos(angle)))};
    }
    // Repeating the first corner closes the outline.
    pts[4] = pts[0];
    ws_.DrawOverlay(damage, [&](gfx::Dc& dc) {
      dc.SetDrawMode(gfx::DrawMode::kXor);
      dc.SetPen(gfx::Pen::Solid(0xFFFFFF));
      dc.Polyline(pts);
    });
  };
  // Each outline is drawn, shown for a step and taken away again (XOR twice).
  for (int i = 1; i <= steps; i++) {
    const double angle = total * i / steps;
    frame(angle);
    ws_.Flush();
    ws_.GetBackend().WaitInput(Sparkles::kStepMs);
    frame(angle);
  }
  ws_.Flush();
}
