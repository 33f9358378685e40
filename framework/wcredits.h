#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/creditsmarkup.h"
#include "framework/window.h"

namespace gfx {
class Font;
class Surface;
}  // namespace gfx

// The about box: a small pop-up without frame that brings in the blocks of a credits markup
// (CreditsMarkup) one at a time, each by one of twenty transition effects, scrolling the
// content up to make room, one step every step time of the platform's clock. Escape, a press of
// the left or right button in it, or losing the focus close it; the mouse cursor is hidden over
// it.
class WCredits : public Window {
 public:
  enum CreditsFlags : unsigned {
    kKeepOpen = 0x1,  // losing the focus does not close it
    kSilent = 0x2,    // the markup's sound is not played
  };
  static constexpr int kMinWidth = 360;
  static constexpr int kHeight = 200;
  static constexpr int kWidthMargin = 38;  // added to the widest block
  static constexpr int kBlockGap = 4;
  static constexpr int kEffectSteps = 16;  // steps of one block's transition
  static constexpr int kScrollStep = 4;    // pixels the content scrolls in one step
  static constexpr int kEffectCount = 20;

  // pictures: the memory bitmaps that "{@bmp:N}" names, by number; icons show the program's
  // icon. The window is shown at once and its animation starts.
  WCredits(Window* owner, std::string_view markup, unsigned flags,
           std::map<long, std::shared_ptr<const gfx::Surface>> pictures = {});
  ~WCredits() override;
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

  const CreditsMarkup& Markup() const { return markup_; }
  // Each block's place in the content (before scrolling), in markup order, and the height of
  // them all: their heights with a gap of kBlockGap each.
  std::vector<gfx::Box> BlockBoxes() const;
  int TotalHeight() const { return total_height_; }
  // Steps done since the start, the block coming in next, and whether the last one is in.
  int Steps() const { return steps_; }
  int Shown() const { return shown_; }
  bool Done() const { return done_; }
  int ScrollOffset() const { return scroll_; }
  // The effect that brings block i in (1 to 20).
  static int EffectFor(int block);
  // Where a pixel (x, y) of a block of w x h takes its colour from while effect is at progress p
  // (0 to 1): false shows the background, true the block's pixel (*sx, *sy). Effect 10 (the
  // fade) answers the block's own pixel and *mix, the share of the block's colour in 1/256.
  static bool EffectSource(int effect, int x, int y, int w, int h, double p, int* sx, int* sy,
                           int* mix);

 private:
  struct Laid {
    gfx::Box box;
    std::unique_ptr<gfx::Surface> image;
  };

  void Build(std::map<long, std::shared_ptr<const gfx::Surface>>& pictures);
  void Place(Window* owner);
  void Advance();
  void OnTimer();
  void Paint(gfx::Dc& dc);
  void Close();

  CreditsMarkup markup_;
  unsigned flags_;
  std::vector<std::shared_ptr<const gfx::Font>> fonts_;
  std::vector<Laid> laid_;
  int width_ = kMinWidth;
  int total_height_ = 0;
  uint32_t start_tick_ = 0;
  int steps_ = 0;
  int shown_ = 0;        // blocks fully in
  int effect_step_ = 0;  // of the block coming in; 0 while the content scrolls
  int scroll_ = 0;
  bool done_ = false;
  bool closing_ = false;
  std::unique_ptr<gfx::Surface> frame_;
};
