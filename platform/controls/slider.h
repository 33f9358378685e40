#pragma once

#include "platform/controls/control.h"

namespace ctl {

// A horizontal slider over a range. The arrows move by one line, Page Up and Page Down by a
// page, Home and End to the ends, and the thumb can be dragged; every move is told to the
// creator (kNoteScroll with the kind), followed by kScrollEnd when the move is over.
class Slider : public Control {
 public:
  static Slider* Create(wm::WinId parent, int id, const gfx::Box& box, unsigned style = kTabStop);

  void SetRange(int min, int max);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Pos() const { return pos_; }
  // Sets the position without telling anyone.
  void SetPos(int pos);
  void SetPageSize(int page) { page_ = page > 0 ? page : 1; }
  int PageSize() const { return page_; }
  gfx::Box ThumbBox() const;

 protected:
  void Paint(gfx::Dc& dc) override;
  bool OnMsg(wm::Msg& m) override;

 private:
  using Control::Control;
  gfx::Box Channel() const;
  int PosAtX(int x) const;
  void MoveBy(int kind, int to);

  int min_ = 0, max_ = 100, pos_ = 0, page_ = 20;
  bool dragging_ = false;
  int grab_ = 0;
};

}  // namespace ctl
