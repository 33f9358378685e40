#pragma once

#include <functional>
#include <memory>

#include "engine/board/moves.h"
#include "engine/render/dragimage.h"
#include "graphics/effect.h"

class GameSession;
namespace wm {
class WindowSystem;
}

// The engine's signals shown on the screen: the moving image of a picked piece or group as a
// sprite over its window, sparkles on the overlay, the success celebration, the cursor. Sounds
// go to whatever the sound table hands in.
class ScreenSignals : public EngineSignals {
 public:
  ScreenSignals(GameSession& game, wm::WindowSystem& ws);
  ~ScreenSignals() override;

  void Sound(const char* name) override;
  void Sparkle(int window, Point at) override;
  void SuccessSparkles() override;
  void SetCursorPos(Point screen) override;
  void BusyCursor(bool on) override;
  bool CreateDragImage(const PieceList& pieces, int window) override;
  void DeleteDragImage() override;
  void MoveDragImage(const SPuz& piece) override;
  // The outline of a turning piece swings about the pivot on the overlay.
  void TurnAnimation(const Rect& screen_outline, Point pivot, int quarters, int ms) override;
  // What the aids around the board and the game's saving do, handed on to whoever set them.
  void GrowBox(int box, const Rect& cells) override {
    if (grow_box) grow_box(box, cells);
  }
  void RefreshOverlay(int window) override {
    if (refresh_overlay) refresh_overlay(window);
  }
  void OpenBox(int box) override {
    if (open_box) open_box(box);
  }
  void CollapseBox(int box) override {
    if (collapse_box) collapse_box(box);
  }
  void AutoSave(bool now) override {
    if (auto_save) auto_save(now);
  }

  // A sparkle at a point of a piece's window (-1, -1: the centre of its board cell), unless
  // sparkles are off; synchronous when asked or when threads are off.
  void SparkleAt(const SPuz& piece, Point at, int duration_ms, bool synchronous);
  // The success sparkles: count bursts inside the finished frame when solved, else anywhere.
  void Celebrate(int count = 20);

  // Settings ("NoSparkle", "NoThreads", "NoShadow", "SolidShadow").
  bool no_sparkle = false;
  bool no_threads = false;
  bool no_shadow = false;
  bool solid_shadow = false;
  int sparkle_ms = 0;  // 0: the default duration
  std::function<void(const char*)> play_sound;
  std::function<void(int box, const Rect& cells)> grow_box;
  std::function<void(int window)> refresh_overlay;
  std::function<void(int box)> open_box;
  std::function<void(int box)> collapse_box;
  std::function<void(bool now)> auto_save;

  int DragSprite() const { return sprite_; }
  const DragImage* Image() const { return image_.get(); }
  ShadowParams Shadow() const;

 private:
  void SparkleScreen(Point screen, int duration_ms, bool synchronous);

  GameSession& game_;
  wm::WindowSystem& ws_;
  std::unique_ptr<DragImage> image_;
  int sprite_ = 0;
  int sprite_window_ = -2;
};

// A draw target on the screen's overlay, damaging only the box it is given.
class OverlayTarget : public DrawTarget {
 public:
  OverlayTarget(wm::WindowSystem& ws, const Rect& damage) : ws_(ws), damage_(damage) {}
  bool Draw(const std::function<void(gfx::Dc&)>& draw) override;

 private:
  wm::WindowSystem& ws_;
  Rect damage_;
};
