#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/window.h"

class GameSession;
class LiveRanking;
namespace gfx {
class Font;
}

// The mini score window: a small borderless strip over the board's top edge that shows the
// time played, the score, the projected score and the game's places in its ranking. Pointing at
// a field explains it; a double click opens the ranking; a drag moves the strip.
class WMiniScore : public Window {
 public:
  enum Field { kTime, kScore, kBest, kPlace, kBestPlace, kFields };

  WMiniScore(Window* owner, GameSession& game, const LiveRanking& live);
  ~WMiniScore() override;

  // Shows the strip with its top-left corner at a screen point (kept inside the screen).
  bool Open(int sx, int sy);
  // Paints the fields whose values changed (the second, the scores, the places).
  void Refresh();
  // The field's text and colour as shown now.
  std::string FieldText(Field f) const;
  uint32_t FieldColour(Field f) const;
  // Where a field lies (client coordinates).
  gfx::Box FieldBox(Field f) const;
  int Width() const { return width_; }
  int Height() const { return height_; }

  // A double click (the ranking), and the strip moved by the player (its new place).
  std::function<void()> open_ranking;
  std::function<void(int sx, int sy)> moved;

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

 private:
  void Layout();
  void Paint(gfx::Dc& dc);
  std::string Shown() const;  // every field's text, to see what changed

  GameSession& game_;
  const LiveRanking& live_;
  std::shared_ptr<const gfx::Font> head_font_, value_font_;
  int x_[kFields + 1] = {};
  int width_ = 120, height_ = 34, head_h_ = 12;
  std::string shown_;
  bool dragging_ = false;
  int drag_dx_ = 0, drag_dy_ = 0;
};
