#pragma once

#include "platform/controls/control.h"

namespace ctl {

// A static text: left, centred or right-aligned, wrapped at words; with kNotify a click and a
// double click are told to the creator. Its background is the face colour unless given one.
class Label : public Control {
 public:
  static Label* Create(wm::WinId parent, int id, const gfx::Box& box, const std::string& text,
                       unsigned style = 0);
  gfx::Pt IdealSize() const override;
  gfx::Pt Overflow() const override;

 protected:
  void Paint(gfx::Dc& dc) override;
  bool OnMsg(wm::Msg& m) override;

 private:
  using Control::Control;
  unsigned Flags() const;
};

}  // namespace ctl
