#pragma once

#include <map>
#include <memory>
#include <utility>

#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"
#include "platform/wm/wmtypes.h"

namespace wm {

class Backend;

// The mouse cursor: the pictures the program registers, the cursor the windows ask for, the
// busy cursor that overrides it, and where the cursor is. The back end is told only when the
// cursor shown changes.
class Cursors {
 public:
  explicit Cursors(Backend& backend) : backend_(backend) {}

  int Register(std::unique_ptr<gfx::Surface> image, gfx::Pt hot);
  // The picture of a registered cursor and its hot spot, or nullptr.
  const gfx::Surface* Image(int id, gfx::Pt* hot) const;
  void Set(int id);
  int Shown() const { return shown_; }
  void SetBusy(bool busy);
  gfx::Pt Pos() const { return pos_; }
  // Where the mouse was seen (the back end already shows it there).
  void Moved(gfx::Pt screen) { pos_ = screen; }
  // Puts the cursor at a screen point.
  void Warp(gfx::Pt screen);

 private:
  void Apply();

  Backend& backend_;
  std::map<int, std::pair<std::unique_ptr<gfx::Surface>, gfx::Pt>> pictures_;
  int next_ = kCursorFirstCustom;
  int shown_ = -1;
  int wanted_ = kCursorArrow;
  bool busy_ = false;
  gfx::Pt pos_;
};

}  // namespace wm
