/*
 * Runs a colour picker with 48 fixed colours, 16 custom slots and, once expanded, a hue and
 * saturation field, a lightness bar and number fields. The current choice is colour_; clicks and
 * typed numbers reach it through SetColour, which invalidates the window so that Paint shows
 * swatches and markers anew. Hue, saturation and lightness are not stored but worked out from
 * colour_ when needed. ChooseColour wraps the dialog and hands results back only on OK.
 */
#include "platform/dialogs/colourdialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/controls/label.h"

namespace dlg {

namespace {

constexpr int kCell = 25, kCellH = 21;
constexpr gfx::Box kSpectrum = {230, 8, 402, 162};
constexpr gfx::Box kLumBar = {410, 8, 420, 162};
constexpr gfx::Box kPreview = {230, 172, 290, 212};
// Marks an unused custom slot. It has bits above the low 24, so it cannot equal a colour kept in
// colour_, which is masked.
constexpr uint32_t kEmpty = 0x80808080;

// Takes h in degrees and s and l from 0 to 1. The helper gives one channel, and its argument
// shifts the same curve round the hue circle. For h 0, s 1, l 0.5 it yields 1 for red and 0 for
// green and blue.
gfx::Colour FromHsl(double h, double s, double l) {
  auto f = [&](double n) {
    double k = std::fmod(n + h / 30.0, 12.0);
    double a = s * std::min(l, 1 - l);
    return l - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
  };
  return gfx::Rgb(static_cast<int>(std::lround(f(0) * 255)),
                  static_cast<int>(std::lround(f(8) * 255)),
                  static_cast<int>(std::lround(f(4) * 255)));
}

// Undoes FromHsl, with red in the lowest byte. Greys have no hue, so h and s become 0, which also
// avoids dividing by zero at black and white.
void ToHsl(gfx::Colour c, double* h, double* s, double* l) {
  double r = (c & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = ((c >> 16) & 0xFF) / 255.0;
  double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  *l = (mx + mn) / 2;
  double d = mx - mn;
  *s = d == 0 ? 0 : d / (1 - std::abs(2 * *l - 1));
  // The hue depends on which channel is largest. Adding 6 in the red case keeps it from going
  // negative: red 1, green 0, blue 0.5 gives -0.5 + 6 = 5.5, or 330 degrees.
  if (d == 0)
    *h = 0;
  else if (mx == r)
    *h = 60 * std::fmod((g - b) / d + 6, 6.0);
  else if (mx == g)
    *h = 60 * ((b - r) / d + 2);
  else
    *h = 60 * ((r - g) / d + 4);
}

// Rows 0 to 4 hold eight hues at falling lightness, and row 5 runs from black to white. Index 11
// is row 1, column 3: hue 120 at lightness 0.7. Index 43 is the grey 3 * 255 / 7 = 109.
gfx::Colour Basic(int i) {
  static const double kHues[8] = {0, 30, 60, 120, 180, 240, 280, 320};
  static const double kLums[5] = {0.85, 0.7, 0.5, 0.35, 0.2};
  int row = i / 8, col = i % 8;
  if (row == 5) {
    int v = col * 255 / 7;
    return gfx::Rgb(v, v, v);
  }
  return FromHsl(kHues[col], 1.0, kLums[row]);
}

void Swatch(gfx::Dc& dc, const gfx::Box& b, uint32_t colour, bool chosen) {
  ctl::DrawSunkenField(dc, b);
  dc.FillBox(b.Inflate(-2, -2), colour == kEmpty ? ctl::colours::kLight : (colour & 0xFFFFFF));
  // The frame lies 2 pixels outside the swatch, within the 5-pixel gap between cells.
  if (chosen) dc.FrameBox(b.Inflate(2, 2), gfx::Brush::Solid(0), 1);
}

}  // namespace

ColourDialog::ColourDialog(wm::WinId owner, gfx::Colour colour, const CustomColours& custom,
                           bool full, const ColourTexts& texts)
    : texts_(texts),
      frame_(owner, texts.title, full ? kFullWidth : kCompactWidth, kHeight),
      colour_(colour & 0xFFFFFF),
      custom_(custom) {
  wm::WinId w = frame_.Handle();
  ctl::Label::Create(w, 0, gfx::Box::Xywh(8, 4, 200, 14), texts.basic);
  ctl::Label::Create(w, 0, gfx::Box::Xywh(8, 142, 200, 14), texts.custom);
  define_ = ctl::Button::Create(ctl::kPush, w, 3, gfx::Box::Xywh(8, 206, 206, 23), texts.define);
  auto* ok = ctl::Button::Create(ctl::kPush, w, 1, gfx::Box::Xywh(8, 266, 64, 23), texts.ok,
                                 ctl::kTabStop | ctl::kDefaultButton);
  auto* cancel =
      ctl::Button::Create(ctl::kPush, w, 2, gfx::Box::Xywh(79, 266, 64, 23), texts.cancel);
  auto* help = ctl::Button::Create(ctl::kPush, w, 9, gfx::Box::Xywh(150, 266, 64, 23), texts.help);
  for (ctl::Control* c : {static_cast<ctl::Control*>(define_), static_cast<ctl::Control*>(ok),
                          static_cast<ctl::Control*>(cancel), static_cast<ctl::Control*>(help)})
    frame_.Wire(c);
  frame_.OnMessage([this](wm::Msg& m) { return OnMsg(m); });
  frame_.OnCommand([this](int id) {
    if (id == 3)
      Expand();
    else if (id == 4) {
      // Stores the colour in the current slot and moves on to the next, going from 15 back to 0,
      // so repeated adding fills the slots in turn.
      custom_[custom_slot_] = colour_;
      custom_slot_ = (custom_slot_ + 1) % 16;
      frame_.Ws().Invalidate(frame_.Handle());
    } else if (id == 1 || id == 2)
      frame_.End(id);
  });
  // Expand disables define_ and adds controls to the frame, so it has to come after both exist.
  if (full) Expand();
}

// Works once and cannot be undone; the button that leads here is disabled.
void ColourDialog::Expand() {
  if (full_) return;
  full_ = true;
  wm::WindowSystem& ws = frame_.Ws();
  wm::WinId w = frame_.Handle();
  gfx::Box r = ws.WindowRect(w);
  // Asks for the outer window size that belongs to the full client size, then resizes with the top
  // left corner kept in place.
  gfx::Pt size = ws.WindowSizeFor(w, kFullWidth, kHeight);
  ws.SetRect(w, gfx::Box::Xywh(r.l, r.t, size.x, size.y));
  define_->Enable(false);
  ctl::Label::Create(w, 0, gfx::Box::Xywh(kPreview.l, kPreview.b + 2, 60, 14), texts_.solid,
                     ctl::kCentre);
  const std::string* names[3] = {&texts_.red, &texts_.green, &texts_.blue};
  for (int i = 0; i < 3; i++) {
    ctl::Label::Create(w, 0, gfx::Box::Xywh(300, 174 + i * 26, 50, 14), *names[i]);
    rgb_[i] = ctl::Edit::Create(w, 20 + i, gfx::Box::Xywh(352, 170 + i * 26, 40, 21), "");
    rgb_[i]->LimitText(3);
    frame_.Wire(rgb_[i], [this](int, int code) {
      // updating_ is set while SetColour writes the fields itself; without this test each write
      // would read back a half-updated set of three.
      if (code != ctl::kNoteChange || updating_) return;
      int v[3];
      // An empty field counts as 0 and 999 as 255. The clamped values go into the colour, while
      // the typed text stays as it is.
      for (int k = 0; k < 3; k++) v[k] = std::clamp(std::atoi(rgb_[k]->Text().c_str()), 0, 255);
      SetColour(gfx::Rgb(v[0], v[1], v[2]), true);
    });
  }
  auto* add = ctl::Button::Create(ctl::kPush, w, 4, gfx::Box::Xywh(230, 266, 210, 23), texts_.add);
  frame_.Wire(add);
  // Fills the new fields from the current colour, which needs all three to exist.
  SetColour(colour_);
  ws.Invalidate(w);
}

gfx::Box ColourDialog::BasicBox(int i) const {
  return gfx::Box::Xywh(10 + (i % 8) * kCell, 20 + (i / 8) * kCellH, kCell - 5, kCellH - 5);
}

gfx::Box ColourDialog::CustomBox(int i) const {
  return gfx::Box::Xywh(10 + (i % 8) * kCell, 158 + (i / 8) * kCellH, kCell - 5, kCellH - 5);
}

// With from_edits the fields are not rewritten, so the text and caret are not disturbed while the
// user types.
void ColourDialog::SetColour(gfx::Colour c, bool from_edits) {
  colour_ = c & 0xFFFFFF;
  if (full_ && !from_edits) {
    updating_ = true;
    int v[3] = {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF)};
    for (int k = 0; k < 3; k++)
      if (rgb_[k]) rgb_[k]->SetText(std::to_string(v[k]));
    updating_ = false;
  }
  frame_.Ws().Invalidate(frame_.Handle());
}

void ColourDialog::Paint(gfx::Dc& dc) {
  for (int i = 0; i < 48; i++) Swatch(dc, BasicBox(i), Basic(i), Basic(i) == colour_);
  // The current slot is framed only in the full dialog, where the button that stores into it
  // exists.
  for (int i = 0; i < 16; i++) Swatch(dc, CustomBox(i), custom_[i], i == custom_slot_ && full_);
  if (!full_) return;
  ctl::DrawSunkenField(dc, kSpectrum.Inflate(2, 2));
  for (int y = kSpectrum.t; y < kSpectrum.b; y++) {
    // Saturation falls from 1 at the top to 0 at the bottom and hue rises from 0 to 359 across,
    // both at a fixed lightness of 0.5. OnMsg uses the same formulas to read a click.
    double s = 1.0 - static_cast<double>(y - kSpectrum.t) / (kSpectrum.Height() - 1);
    for (int x = kSpectrum.l; x < kSpectrum.r; x++) {
      double h = 359.0 * (x - kSpectrum.l) / (kSpectrum.Width() - 1);
      dc.SetPixel(x, y, FromHsl(h, s, 0.5));
    }
  }
  double h, s, l;
  ToHsl(colour_, &h, &s, &l);
  ctl::DrawSunkenField(dc, kLumBar.Inflate(2, 2));
  for (int y = kLumBar.t; y < kLumBar.b; y++) {
    double lum = 1.0 - static_cast<double>(y - kLumBar.t) / (kLumBar.Height() - 1);
    // Each line shows the current hue and saturation at its own lightness, from white at the top
    // to black at the bottom.
    dc.FillBox({kLumBar.l, y, kLumBar.r, y + 1}, FromHsl(h, s, lum));
  }
  // The cross hair on the spectrum and the arrow beside the bar.
  int cx = kSpectrum.l + static_cast<int>(h / 359.0 * (kSpectrum.Width() - 1));
  // Turns saturation back into a row, the reverse of the loop above: s 1 is the top row and s 0
  // the last.
  int cy = kSpectrum.t + static_cast<int>((1 - s) * (kSpectrum.Height() - 1));
  dc.FillBox({cx - 6, cy, cx - 2, cy + 1}, 0);
  dc.FillBox({cx + 3, cy, cx + 7, cy + 1}, 0);
  dc.FillBox({cx, cy - 6, cx + 1, cy - 2}, 0);
  dc.FillBox({cx, cy + 3, cx + 1, cy + 7}, 0);
  int ay = kLumBar.t + static_cast<int>((1 - l) * (kLumBar.Height() - 1));
  ctl::DrawArrow(dc, gfx::Box::Xywh(kLumBar.r + 3, ay - 4, 9, 9), 2, 0);
  ctl::DrawSunkenField(dc, kPreview);
  dc.FillBox(kPreview.Inflate(-2, -2), colour_);
}

bool ColourDialog::OnMsg(wm::Msg& m) {
  if (m.kind == wm::MsgKind::kPaint && m.dc) {
    Paint(*m.dc);
    return false;  // the dialog's own processing is nothing more
  }
  // Moves with the left button down count like presses, so dragging over the spectrum or the bar
  // changes the colour continuously.
  if (m.kind != wm::MsgKind::kButtonDown && m.kind != wm::MsgKind::kDoubleClick &&
      !(m.kind == wm::MsgKind::kMouseMove && (m.buttons & wm::kButtonLeft)))
    return false;
  // The 2-pixel margin makes the frame clickable too. Neighbours are 5 apart, so the enlarged
  // boxes do not overlap.
  for (int i = 0; i < 48; i++)
    if (BasicBox(i).Inflate(2, 2).Contains(m.x, m.y)) {
      SetColour(Basic(i));
      return true;
    }
  for (int i = 0; i < 16; i++)
    if (CustomBox(i).Inflate(2, 2).Contains(m.x, m.y)) {
      custom_slot_ = i;
      // An empty slot becomes the target for adding but leaves the colour alone. The redraw below
      // is then what moves the frame.
      if (custom_[i] != kEmpty) SetColour(custom_[i]);
      frame_.Ws().Invalidate(frame_.Handle());
      return true;
    }
  if (!full_) return false;
  double h, s, l;
  ToHsl(colour_, &h, &s, &l);
  if (kSpectrum.Contains(m.x, m.y)) {
    h = 359.0 * (m.x - kSpectrum.l) / (kSpectrum.Width() - 1);
    s = 1.0 - static_cast<double>(m.y - kSpectrum.t) / (kSpectrum.Height() - 1);
    // Near black or white each hue looks the same, so a pick there would seem to do nothing;
    // lightness 0.5 is used instead.
    SetColour(FromHsl(h, s, l < 0.01 || l > 0.99 ? 0.5 : l));
    return true;
  }
  // Widened sideways only, because a y outside the bar would give a lightness outside 0 to 1.
  if (kLumBar.Inflate(2, 0).Contains(m.x, m.y)) {
    l = 1.0 - static_cast<double>(m.y - kLumBar.t) / (kLumBar.Height() - 1);
    SetColour(FromHsl(h, s, l));
    return true;
  }
  return false;
}

bool ChooseColour(wm::WinId owner, gfx::Colour* colour, CustomColours* custom, bool full,
                  const ColourTexts& texts) {
  wm::WindowSystem* ws = wm::WindowSystem::Current();
  if (!ws) return false;
  std::string answer;
  // A scripted answer replaces the dialog: empty or "cancel" counts as cancelling, # with six hex
  // digits is read as red, green, blue, and anything else as a decimal colour value with red in
  // the low byte, so "255" is pure red.
  if (DialogFrame::Scripted(*ws, &answer)) {
    if (answer.empty() || answer == "cancel") return false;
    if (answer[0] == '#' && answer.size() == 7) {
      unsigned long v = std::strtoul(answer.c_str() + 1, nullptr, 16);
      *colour = gfx::Rgb(static_cast<int>(v >> 16), static_cast<int>(v >> 8), static_cast<int>(v));
    } else {
      *colour = static_cast<gfx::Colour>(std::strtoul(answer.c_str(), nullptr, 10)) & 0xFFFFFF;
    }
    return true;
  }
  ColourDialog d(owner, *colour, *custom, full, texts);
  // 1 is the id of the OK button. On any other result the caller's colour and custom slots stay
  // untouched, since the dialog worked on its own copies.
  if (d.Frame().Run() != 1) return false;
  *colour = d.Colour();
  *custom = d.Custom();
  return true;
}

}  // namespace dlg
