/*
 * Lets the player change the piece size of a running game with a slider in percent. The
 * constructor works out the range from the screen, the picture and the grid, and OnSlider keeps
 * the two texts in step with the slider. OK hands the chosen factor to the session, and the dialog
 * ends with 1 only when the session accepted a changed size.
 */
#include "engine/dialogs/wresize.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/board/gamesession.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "graphics/rectgeom.h"
#include "platform/controls/slider.h"

namespace {

// The page of the help about the size of the pieces.
constexpr int kHelpTopic = 133;

constexpr int kWidth = 300, kHeight = 118;
constexpr int kMargin = 12, kButtonWidth = 88, kButtonHeight = 24;

}  // namespace

WResize::WResize(Window* owner, GameSession& game)
    : GameDialog(owner, kWidth, kHeight, tr::TitleLabel(cmd::kPieceSize).c_str()), game_(game) {
  SetHelpTopic(kHelpTopic);
  // The same limits as the resizing itself: not beyond the screen, and pieces and puzzle not
  // below their smallest sizes.
  const double f = game.resize_factor;
  const double w = std::max(1, game.picture ? game.picture->Width() : 1);
  const double h = std::max(1, game.picture ? game.picture->Height() : 1);
  // w and h are the play size at the present factor f, so screen over size tells how much it may
  // still grow. With f = 1, a 600 x 400 picture and a 1200 x 1000 screen, min(2, 2.5) gives 2,
  // which is 200 percent.
  const double most = f * std::min(game.screen_width / w, game.screen_height / h);
  const double min_w = std::min(280, game.screen_width / 2);
  const double min_h = std::min(200, game.screen_height / 2);
  const double cell_w = w / std::max(1, game.columns), cell_h = h / std::max(1, game.rows);
  const double least =
      f * std::max({kMinPieceSize / cell_w, kMinPieceSize / cell_h, min_w / w, min_h / h});
  const int now = static_cast<int>(std::lround(f * 100));
  // The 1e-9 absorbs rounding noise: a least of 50.0000000001 percent stays 50 instead of becoming
  // 51. Taking now into both limits keeps the present size inside the range even when it breaks a
  // limit.
  min_ = std::min(now, static_cast<int>(std::ceil(least * 100 - 1e-9)));
  max_ = std::max(now, static_cast<int>(std::floor(most * 100 + 1e-9)));

  const VString heading = tr::Label(txt::kLabelPieceSize);
  AddText(MakeRect(kMargin, 10, kWidth - 2 * kMargin, Measure(heading.c_str()).y), heading.c_str());
  const int percent_w = Measure("1000%").x + 4;
  Control* slider = Add("msctls_trackbar32", kIdSlider, ctl::kTabStop,
                        MakeRect(kMargin, 28, kWidth - 2 * kMargin - percent_w - 4, 24), "");
  Add("Static", kIdPercent, 0, MakeRect(kWidth - kMargin - percent_w, 33, percent_w, 0), "");
  Add("Static", kIdSize, 0, MakeRect(kMargin, 56, kWidth - 2 * kMargin, 0), "");
  const int bx = (kWidth - 2 * kButtonWidth - 8) / 2, by = kHeight - 8 - kButtonHeight;
  Add("Button", 1, ctl::kTabStop | ctl::kDefaultButton,
      MakeRect(bx, by, kButtonWidth, kButtonHeight), nullptr);
  Add("Button", 2, ctl::kTabStop, MakeRect(bx + kButtonWidth + 8, by, kButtonWidth, kButtonHeight),
      nullptr);
  if (slider != nullptr) {
    auto* s = static_cast<ctl::Slider*>(slider->Platform());
    // The range is set before the position, so that now is placed on the final scale.
    s->SetRange(min_, max_);
    s->SetPageSize(10);
    slider->Set(now);
  }
  OnSlider(kIdSlider, now);
}

bool WResize::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WResize")) return true;
  return !exact && GameDialog::IsA(name, false);
}

int WResize::Percent() const {
  Control* c = ControlById(kIdSlider);
  return c ? static_cast<int>(c->Get()) : 100;
}

void WResize::OnSlider(int id, int position) {
  if (id != kIdSlider) return;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d%%", position);
  SetTextOf(kIdPercent, buf);
  // The picture already has the present factor in it, so only the change is applied. At factor 2 a
  // 900 pixel wide picture and position 100 give ratio 0.5 and width 450.
  const double ratio = position / (100.0 * game_.resize_factor);
  const int w = game_.picture ? static_cast<int>(game_.picture->Width() * ratio) : 0;
  const int h = game_.picture ? static_cast<int>(game_.picture->Height() * ratio) : 0;
  std::snprintf(buf, sizeof buf, "%d x %d", w, h);
  SetTextOf(kIdSize, buf);
}

bool WResize::OnCommand(int id) {
  if (id != 1) return GameDialog::OnCommand(id);
  const int percent = Percent();
  // Compared in whole percent, as the slider stores it: a factor of 1.254 counts as unchanged at
  // 125. Ending with 2 makes RunResizeDialog answer false.
  if (percent == static_cast<int>(std::lround(game_.resize_factor * 100))) {
    Destroy(2);
    return true;
  }
  Status st = game_.ResizePieces(percent / 100.0, false);
  // On failure the dialog stays open, so another size can be tried.
  if (st.Failed()) {
    st.Show();
    return true;
  }
  Destroy(1);
  return true;
}

bool RunResizeDialog(Window* owner, GameSession& game) {
  if (!game.HasGame()) return false;
  auto* dialog = new WResize(owner, game);
  return dialog->Run() == 1;
}
