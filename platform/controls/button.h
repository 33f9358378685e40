#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/control.h"

namespace ctl {

// What an owner-drawn item or button is to look like.
struct DrawItemInfo {
  gfx::Box box;
  int index = -1;
  intptr_t data = 0;
  bool selected = false;  // list item selected, button pressed
  bool focused = false;
  bool disabled = false;
};
using DrawItemFn = std::function<void(gfx::Dc&, const DrawItemInfo&)>;

// Push, picture, check and radio buttons. A push button's check is its pressed (toggle) look.
class Button : public Control {
 public:
  // kind: kPush, kPicture, kCheck or kRadio.
  static Button* Create(Kind kind, wm::WinId parent, int id, const gfx::Box& box,
                        const std::string& text, unsigned style = kTabStop);

  int Check() const { return check_; }
  // 0, 1 or 2 (2 only for three-state boxes; others become 1).
  void SetCheck(int state);
  bool IsDefault() const { return (style_ & kDefaultButton) != 0; }
  void SetDefault(bool on);
  void SetDrawItem(DrawItemFn fn) { draw_item_ = std::move(fn); }
  // A picture drawn left of a push button's text; pure magenta pixels are see-through.
  void SetPicture(std::shared_ptr<const gfx::Surface> picture);
  const gfx::Surface* Picture() const { return picture_.get(); }
  // As if the user clicked it.
  void Click();
  gfx::Pt IdealSize() const override;
  gfx::Pt Overflow() const override;
  // Whether a check box or radio button shows its label on several lines: when the label is
  // too long for one and the control is at least two lines tall.
  bool WrapsLabel() const;
  // The radio buttons of the group this one belongs to, in child order.
  std::vector<Button*> Group() const;

 protected:
  void Paint(gfx::Dc& dc) override;
  bool OnMsg(wm::Msg& m) override;

 private:
  using Control::Control;
  void PaintPush(gfx::Dc& dc, const gfx::Box& c);
  void PaintMark(gfx::Dc& dc, const gfx::Box& c);
  // Draws the picture into the text area, returns the box left for the text.
  gfx::Box PlacePicture(gfx::Dc& dc, const gfx::Box& inner, unsigned flags);

  int check_ = 0;
  bool down_ = false;    // pressed by mouse or space, not yet released
  bool inside_ = false;  // the pointer is over it while down
  DrawItemFn draw_item_;
  std::shared_ptr<const gfx::Surface> picture_;
};

}  // namespace ctl
