/*
 * Lets the player pick a level or custom grid, a cut style, turning and piece size for a puzzle,
 * then hands the choice to the caller as an OpenRequest. RunLoadDialog creates the dialog, sets
 * its output and runs it; creation reads the header first, then decodes the picture, and lays out
 * the controls only when both worked. While the dialog is open, the controls themselves hold the
 * choice: the level, the custom text and the slider feed one another through Fit, which gives the
 * play size at a zoom, and CustomGrid, which turns text into rows and columns at that size. OK
 * checks the choice again, fills the request, stores the settings and closes with 1.
 */
#include "engine/dialogs/wload.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cutting/piecesheets.h"
#include "framework/app.h"
#include "framework/control.h"
#include "framework/msgbox.h"
#include "framework/mubox.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "graphics/bmpmem.h"
#include "graphics/rectgeom.h"
#include "platform/controls/control.h"
#include "platform/controls/slider.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/surface.h"
#include "puzzle/picturecache.h"
#include "puzzle/puzzleitems.h"

namespace {

// The page of the help about choosing the level, the cut and turning.
constexpr int kHelpTopic = 130;

// Layout of the dialog: the levels on the left, the picture and the piece size on the right,
// the cut styles across below, then the rotation box and the buttons.
constexpr int kMargin = 12;
constexpr int kLeftWidth = 186;
constexpr int kRightX = 212;
// With a width of 420 this comes to 420 - 212 - 12 = 196 pixels, which is also the widest the
// preview picture can be.
constexpr int kRightWidth = WLoad::kWidth - kRightX - kMargin;
constexpr int kPreviewHeight = 112;
constexpr int kRadioHeight = 18;
constexpr int kLevelStep = 20;
// Three cut styles to a row across the dialog.
constexpr int kStyleColumn = (WLoad::kWidth - 2 * kMargin) / 3;
constexpr int kSampleWidth = 44, kSampleHeight = 22;
constexpr int kButtonWidth = 86, kButtonHeight = 28, kButtonGap = 16;
constexpr int kMaxCustomText = 9;  // "10000" or "100x100"
// The seed of the style samples: any fixed seed, so that the drawings stay the same.
constexpr uint32_t kSampleSeed = 7;

constexpr gfx::Pixel kSampleDark = gfx::MakePixel(52, 84, 150);
constexpr gfx::Pixel kSampleLight = gfx::MakePixel(236, 214, 150);
constexpr gfx::Pixel kSampleFrame = gfx::MakePixel(64, 64, 64);

// Rows come first: 10 rows and 15 columns read "10 x 15  (150)".
VString LevelLabel(int rows, int columns) {
  char buf[64];
  snprintf(buf, sizeof buf, "%d x %d  (%d)", rows, columns, rows * columns);
  return VString(buf);
}

}  // namespace

// Cuts a grid of one row and two columns at the sample's own size and paints the pixels of piece 0
// dark over a light ground, so the light piece is simply what is left. Returns null only when the
// surface cannot be created.
std::unique_ptr<gfx::Surface> CutStyleSample(int style, int width, int height) {
  auto out = gfx::Surface::Create(width, height, 32);
  if (out == nullptr) return nullptr;
  out->Fill(kSampleLight);
  CutParams params;
  params.width = width;
  params.height = height;
  params.columns = 2;
  params.rows = 1;
  params.style = style;
  params.seed = kSampleSeed;
  params.no_rotate = true;
  CutResult cut;
  BmpMem mask(nullptr, width, height);
  // If the cut fails or the mask has no surface, the sample stays plain light with its frame, and
  // the dialog still opens.
  if (CutPieces(params, &cut).Take() == 0 && mask.Surface() != nullptr) {
    // The whole mask starts as outside, so the test below finds only pixels that DrawMask marked
    // as inside the piece.
    mask.Surface()->Fill(kMaskOutside);
    DrawMask(mask, PieceShape::FromCut(cut, 0), false);
    for (int y = 0; y < height; y++) {
      for (int x = 0; x < width; x++) {
        if (mask.Surface()->Get(x, y) == kMaskInside) out->Set(x, y, kSampleDark);
      }
    }
  }
  // The frame goes on last, because the dark piece reaches the edges and would cover it.
  for (int x = 0; x < width; x++) {
    out->Set(x, 0, kSampleFrame);
    out->Set(x, height - 1, kSampleFrame);
  }
  for (int y = 0; y < height; y++) {
    out->Set(0, y, kSampleFrame);
    out->Set(width - 1, y, kSampleFrame);
  }
  return out;
}

WLoad::WLoad(Window* owner, const char* title) : GameDialog(owner, kWidth, kHeight, title) {
  SetHelpTopic(kHelpTopic);
}

// The header is read before the dialog exists because the window title contains the puzzle's
// title. A failure at either step returns null with the reason in *st.
WLoad* WLoad::Create(Window* owner, const char* path, int board_w, int board_h, int screen_w,
                     int screen_h, Status* st) {
  PuzzleHeader header;
  *st = ReadPuzzleHeader(path, header);
  if (st->Failed()) return nullptr;
  VString title = tr::Format(31011, header.title.c_str());
  auto* dialog = new WLoad(owner, title.c_str());
  dialog->header_ = header;
  *st = dialog->Load(path, board_w, board_h, screen_w, screen_h);
  if (st->Failed()) {
    // By now the dialog is a window with an owner, so it is ended through Destroy and not deleted;
    // the 0 differs from the 1 that OK gives.
    dialog->Destroy(0);
    return nullptr;
  }
  // Build relies on defined_, header_ and the play size from Load, so it must come after it.
  dialog->Build();
  return dialog;
}

bool WLoad::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WLoad")) return true;
  return !exact && GameDialog::IsA(name, false);
}

Status WLoad::Load(const char* path, int board_w, int board_h, int screen_w, int screen_h) {
  path_ = path;
  board_w_ = board_w;
  board_h_ = board_h;
  screen_w_ = screen_w;
  screen_h_ = screen_h;
  defined_ = header_.DefinedLevels();
  PuzzleItems items;
  // The header's values go in first, then the items parsed from its text are added to the same
  // object; img_full_ is read only after both.
  items.FromHeader(header_);
  ParsePuzzleItems(header_.header_text, 0, items);
  img_full_ = items.img_full;
  CacheScreen screen;
  screen.width = screen_w;
  screen.height = screen_h;
  std::unique_ptr<BmpMem> decoded;
  // A large picture is decoded only as large as this screen can show it, as the game decodes
  // it: the game then takes this picture.
  PictureNeed need;
  need.box_for = [screen_w, screen_h](int w, int h) { return ScreenBox(w, h, screen_w, screen_h); };
  Status st = PictureCache::Load(path, screen, false, false, &decoded, nullptr, nullptr, &need);
  if (st.Failed()) return st;
  // Fit must work from the full size of the picture; the decoded one may be smaller, and its size
  // would give the wrong play size.
  picture_w_ = need.full_width;
  picture_h_ = need.full_height;
  // The preview is made before the move below, which leaves decoded empty. Reduced gives the box
  // relative to the preview area, so the column's left edge and the top margin of 8 are added
  // afterwards.
  preview_ = Reduced(*decoded, kRightWidth, kPreviewHeight, &preview_box_);
  picture_ = std::move(decoded);
  preview_box_.x = static_cast<int16_t>(preview_box_.x + kRightX);
  preview_box_.y = static_cast<int16_t>(preview_box_.y + 8);
  for (int s = 0; s < kCutStyleCount; s++)
    samples_[s] = CutStyleSample(s, kSampleWidth, kSampleHeight);
  return Status();
}

// Zoom is a factor here, while the slider counts in percent: callers divide by 100, so 150 becomes
// 1.5.
FitResult WLoad::Fit(double zoom) const {
  FitInput in;
  in.picture_w = picture_w_;
  in.picture_h = picture_h_;
  in.scale = header_.scale;
  in.client_w = board_w_;
  in.client_h = board_h_;
  in.zoom = zoom;
  in.img_full = img_full_;
  return FitPicture(in);
}

void WLoad::Build() {
  const LoadChoice choice = ReadLoadChoice(defined_);
  // Shift held while the dialog opens brings the question about turning back.
  if (App::Get()->Wm().Modifiers() & wm::kModShift) SetDontAskNoRotation(false);

  // y runs down the left column and ry down the right one; the cut styles start below whichever
  // ends lower, so a long list of levels pushes them down.
  int y = 8;
  if (defined_ > 0) {
    const VString heading = tr::String(31012);
    AddText(MakeRect(kMargin, y, kLeftWidth, Measure(heading.c_str()).y), heading.c_str());
    y += 18;
    for (int i = 0; i < defined_; i++) {
      // Only the first button carries kGroup, which makes the levels one radio group, separate
      // from the cut styles that start a group of their own. Ids count up from 3051, so ten levels
      // fit before kIdCustom at 3061.
      const unsigned style = CTL_RADIO | ctl::kTabStop | (i == 0 ? ctl::kGroup : 0u);
      Add("Button", kIdLevel + i, style, MakeRect(kMargin, y, kLeftWidth, kRadioHeight),
          LevelLabel(header_.first[i], header_.second[i]).c_str());
      y += kLevelStep;
    }
    y += 6;
  }
  if (!header_.nocustom) {
    const VString heading = tr::String(defined_ > 0 ? 31013 : 31014);
    const int h = Measure(heading.c_str(), kLeftWidth).y;
    AddText(MakeRect(kMargin, y, kLeftWidth, h), heading.c_str(), true);
    y += h + 4;
    const int edit_w = Measure("10000").x + 16;
    Control* edit = Add("Edit", kIdCustom, ctl::kTabStop | ctl::kBorder,
                        MakeRect(kMargin + 2, y, edit_w, 0), "");
    if (edit) edit->LimitText(kMaxCustomText);
    const int count_w = Measure("(9999)").x + 8;
    Add("Static", kIdCustomCount, 0, MakeRect(kMargin + edit_w + 10, y + 3, count_w, 0), "--");
    y += 24;
  }

  // The piece size under the picture.
  int ry = 8 + kPreviewHeight + 8;
  const VString size_heading = tr::Label(txt::kLabelPieceSize);
  AddText(MakeRect(kRightX, ry, kRightWidth, Measure(size_heading.c_str()).y),
          size_heading.c_str());
  ry += 18;
  const int percent_w = Measure("1000%").x + 4;
  Add("msctls_trackbar32", kIdZoom, ctl::kTabStop,
      MakeRect(kRightX, ry, kRightWidth - percent_w - 4, 24), "");
  Add("Static", kIdZoomText, 0, MakeRect(kRightX + kRightWidth - percent_w, ry + 5, percent_w, 0),
      "100%");
  ry += 28;

  // The cut styles, three to a row, each with its drawing.
  y = std::max(y, ry) + 6;
  const VString styles = tr::String(3069);
  AddText(MakeRect(kMargin, y, kWidth - 2 * kMargin, Measure(styles.c_str()).y), styles.c_str());
  y += 18;
  for (int s = 0; s < kCutStyleCount; s++) {
    const int x = kMargin + (s % 3) * kStyleColumn;
    const int sy = y + (s / 3) * (kSampleHeight + 6);
    // The drawings are not controls: Paint blits each one into the box kept here. Style 4, for
    // example, lands in column 1 of row 1, at x = 12 + 132 = 144 and 28 pixels below the first
    // row.
    sample_box_[s] = MakeRect(x, sy, kSampleWidth, kSampleHeight);
    const unsigned style = CTL_RADIO | ctl::kTabStop | (s == 0 ? ctl::kGroup : 0u);
    Add("Button", kIdStyle + s, style,
        MakeRect(x + kSampleWidth + 4, sy + (kSampleHeight - kRadioHeight) / 2,
                 kStyleColumn - kSampleWidth - 8, kRadioHeight),
        nullptr);
  }
  // Leaves room for two rows, which is six styles; a seventh would need a third row here.
  y += 2 * (kSampleHeight + 6) + 4;
  Add("Button", kIdNoRotation, CTL_CHECKBOX | ctl::kTabStop,
      MakeRect(kMargin, y, kWidth - 2 * kMargin, kRadioHeight), nullptr);

  // The row is 3 * 86 + 2 * 16 = 290 wide, so it starts at (420 - 290) / 2 = 65.
  const int row = 3 * kButtonWidth + 2 * kButtonGap;
  const int bx = (kWidth - row) / 2, by = kHeight - 8 - kButtonHeight;
  Add("Button", 1, ctl::kTabStop | ctl::kDefaultButton,
      MakeRect(bx, by, kButtonWidth, kButtonHeight), nullptr);
  Add("Button", 2, ctl::kTabStop,
      MakeRect(bx + kButtonWidth + kButtonGap, by, kButtonWidth, kButtonHeight), nullptr);
  Add("Button", kIdHelp, ctl::kTabStop,
      MakeRect(bx + 2 * (kButtonWidth + kButtonGap), by, kButtonWidth, kButtonHeight), nullptr);

  // The last choices.
  if (choice.level >= 0 && choice.level < defined_) SetChecked(kIdLevel + choice.level, true);
  style_ = choice.style;
  SetChecked(kIdStyle + style_, true);
  SetChecked(kIdNoRotation, choice.no_rotation);
  // The slider needs its position before UpdateZoomRange reads it. The range computed there
  // includes 100 in every case, so opening the dialog neither moves the slider nor beeps.
  if (ControlById(kIdZoom)) ControlById(kIdZoom)->Set(100);
  UpdateZoomRange();
  // UpdateZoomRange calls OnSlider only when it has to move the slider, so the percent text and
  // the piece count are filled in here.
  OnSlider(kIdZoom, ZoomPercent());
}

bool WLoad::CustomChosen() const {
  return ChosenLevel() < 0;
}

// No checked level button means the custom size, so the result is -1 unless the puzzle forbids
// custom sizes and has levels.
int WLoad::ChosenLevel() const {
  for (int i = 0; i < defined_; i++) {
    if (IsChecked(kIdLevel + i)) return i;
  }
  // Without a custom size the first level stands.
  return header_.nocustom && defined_ > 0 ? 0 : -1;
}

int WLoad::ChosenStyle() const {
  for (int s = 0; s < kCutStyleCount; s++) {
    if (IsChecked(kIdStyle + s)) return s;
  }
  return style_;
}

int WLoad::ZoomPercent() const {
  Control* c = ControlById(kIdZoom);
  return c ? static_cast<int>(c->Get()) : 100;
}

// Blank text and text that CustomGrid rejects both give 0. The failure is dropped without a
// message, since this also runs on half-typed input; Ok reports it instead.
int WLoad::CustomCount(const char* text) const {
  if (VString(text).IsBlank()) return 0;
  const FitResult fit = Fit(ZoomPercent() / 100.0);
  GridChoice grid;
  Status st = CustomGrid(text, fit.width, fit.height, &grid);
  if (st.Failed()) {
    st.Take();
    return 0;
  }
  return grid.rows * grid.columns;
}

void WLoad::UpdateCustomCount() {
  if (!ControlById(kIdCustom)) return;
  const int n = CustomCount(TextOf(kIdCustom).c_str());
  char buf[32];
  if (n > 0) {
    snprintf(buf, sizeof buf, "(%d)", n);
  } else {
    snprintf(buf, sizeof buf, "--");
  }
  SetTextOf(kIdCustomCount, buf);
}

// Example with a play size of 800 x 600 at 100% on a 1600 x 900 screen: the largest factor is
// min(2, 1.5), so 150%. With a grid small enough for the 320 x 240 floor to decide, the smallest
// is max(320 / 800, 240 / 600) = 0.4, so 40%. More rows or columns raise that lower end, but never
// above 100%.
void WLoad::UpdateZoomRange() {
  Control* c = ControlById(kIdZoom);
  if (!c) return;
  // The grid of the choice bounds the smallest size: pieces stay at least the minimum size.
  int rows = 0, columns = 0;
  const int level = ChosenLevel();
  if (level >= 0) {
    rows = header_.first[level];
    columns = header_.second[level];
  } else {
    // The custom grid is worked out at 100%, not at the slider's zoom, so the range does not
    // depend on where the slider stands. Blank or invalid text leaves rows and columns at 0, and
    // only the floor counts.
    const FitResult at_one = Fit(1.0);
    GridChoice grid;
    Status st = CustomGrid(TextOf(kIdCustom).c_str(), at_one.width, at_one.height, &grid);
    if (st.Ok()) {
      rows = grid.rows;
      columns = grid.columns;
    }
    st.Take();
  }
  const FitResult fit = Fit(1.0);
  const double w = std::max(1, fit.width), h = std::max(1, fit.height);
  const double most = std::min(screen_w_ / w, screen_h_ / h);
  const double a = std::max(std::min(320, screen_w_ / 2), columns * kMinPieceSize);
  const double b = std::max(std::min(240, screen_h_ / 2), rows * kMinPieceSize);
  const double least = std::min(1.0, std::max(a / w, b / h));
  // The tiny offsets absorb rounding error: a product a hair above 40 would otherwise round up to
  // 41, and one a hair below 150 would round down to 149.
  min_zoom_ = std::min(100, static_cast<int>(std::ceil(least * 100 - 1e-9)));
  max_zoom_ = std::max(100, static_cast<int>(std::floor(most * 100 + 1e-9)));
  auto* slider = static_cast<ctl::Slider*>(c->Platform());
  // Read before the range changes, so that the comparison below is with the position the player
  // had set.
  const int pos = ZoomPercent();
  slider->SetRange(min_zoom_, max_zoom_);
  slider->SetPageSize(10);
  const int clamped = std::clamp(pos, min_zoom_, max_zoom_);
  if (clamped != pos) {
    App::Get()->Wm().Beep();
    c->Set(clamped);
    OnSlider(kIdZoom, clamped);
  }
}

// Each cut style has its own stored turning choice, so changing the style replaces the tick in the
// box, including one the player has just made.
void WLoad::StyleChanged(int style) {
  style_ = style;
  SetChecked(kIdNoRotation, ReadNoRotation(style));
}

bool WLoad::OnCommand(int id) {
  if (id == 1) {
    Ok();
    return true;
  }
  if (id == kIdHelp) return GameDialog::OnCommand(id);
  if (id >= kIdLevel && id < kIdLevel + defined_) {
    UpdateZoomRange();
    return true;
  }
  if (id >= kIdStyle && id < kIdStyle + kCutStyleCount) {
    StyleChanged(id - kIdStyle);
    return true;
  }
  if (id == kIdNoRotation) return true;
  return GameDialog::OnCommand(id);
}

// Any edit counts, even clearing the field. The level buttons must be unchecked first, or
// UpdateZoomRange would still take its grid from the old level.
void WLoad::OnControl(int id, int stage) {
  if (id != kIdCustom || stage != NS_CHANGED) return;
  // Typing a custom size chooses it over the levels.
  for (int i = 0; i < defined_; i++) SetChecked(kIdLevel + i, false);
  UpdateCustomCount();
  UpdateZoomRange();
}

void WLoad::OnSlider(int id, int position) {
  if (id != kIdZoom) return;
  char buf[16];
  snprintf(buf, sizeof buf, "%d%%", position);
  SetTextOf(kIdZoomText, buf);
  // The same custom text can give another grid at another play size, so the count follows the
  // slider.
  UpdateCustomCount();
}

void WLoad::Paint(gfx::Dc& dc) {
  if (preview_) {
    const gfx::Box b = ToBox(preview_box_);
    dc.Blt(b, *preview_, {0, 0}, gfx::kRopSrcCopy);
    dc.Frame3D(b.Inflate(1, 1), 1, ctl::colours::kShadow, ctl::colours::kLight);
  }
  for (int s = 0; s < kCutStyleCount; s++) {
    if (samples_[s]) dc.Blt(ToBox(sample_box_[s]), *samples_[s], {0, 0}, gfx::kRopSrcCopy);
  }
}

// Each check that fails, and Cancel on the turning question, returns with the dialog still open,
// the request untouched and the level and style not stored.
void WLoad::Ok() {
  const int level = ChosenLevel();
  VString custom;
  if (level < 0) {
    custom = TextOf(kIdCustom);
    custom.Trim();
    if (custom.IsBlank()) {
      VString text = tr::String(31015);
      if (defined_ > 0) {
        text.Append("\n");
        text.Append(tr::String(31016));
      }
      MessageBox(this, text.c_str(), MessageBoxTitle(), kMbOk | kMbIconExclamation);
      Focus(kIdCustom);
      return;
    }
    // Uses the same zoom as the count shown beside the field, so the grid accepted here is the one
    // the player saw counted.
    const FitResult fit = Fit(ZoomPercent() / 100.0);
    GridChoice grid;
    Status st = CustomGrid(custom.c_str(), fit.width, fit.height, &grid);
    if (st.Failed()) {
      MessageBox(this, st.Text().c_str(), MessageBoxTitle(), kMbOk | kMbIconExclamation);
      st.Take();
      Focus(kIdCustom);
      return;
    }
  }
  const bool no_rotation = IsChecked(kIdNoRotation);
  if (no_rotation && !DontAskNoRotation()) {
    bool dont_ask = false;
    const int answer = MessageBoxWithCheck(this, tr::String(998).c_str(), MessageBoxTitle(),
                                           kMbOkCancel | kMbIconQuestion,
                                           tr::String(txt::kDontAskAgain).c_str(), &dont_ask);
    // Cancel leaves before the tick is stored, so "don't ask again" takes effect only together
    // with OK.
    if (answer != kIdOk) return;
    if (dont_ask) SetDontAskNoRotation(true);
  }
  const int style = ChosenStyle();
  if (out_ != nullptr) {
    out_->path = path_;
    out_->level = level;
    out_->options = OpenOptions(style, no_rotation);
    out_->custom = custom;
    out_->zoom = ZoomPercent() / 100.0;
    // The decoded picture moves to the request and picture_ is empty from here on, so this has to
    // stay after the last point where the dialog can remain open.
    out_->picture = std::move(picture_);
    out_->picture_w = picture_w_;
    out_->picture_h = picture_h_;
  }
  LoadChoice choice;
  choice.level = level;
  choice.style = style;
  choice.no_rotation = no_rotation;
  WriteLoadChoice(choice);
  // Comes last, after everything needed has been copied out of the members; RunLoadDialog takes
  // the 1 as OK.
  Destroy(1);
}

bool RunLoadDialog(Window* owner, const char* path, OpenRequest* request, int board_w,
                   int board_h) {
  wm::WindowSystem& ws = App::Get()->Wm();
  // One missing dimension replaces both, so the board size never mixes a given width with a
  // measured height.
  if (board_w <= 0 || board_h <= 0) {
    if (owner != nullptr && owner->Handle()) {
      const gfx::Box c = ws.ClientRect(owner->Handle());
      board_w = c.Width();
      board_h = c.Height();
    } else {
      board_w = ws.ScreenWidth();
      board_h = ws.ScreenHeight();
    }
  }
  Status st;
  WLoad* dialog =
      WLoad::Create(owner, path, board_w, board_h, ws.ScreenWidth(), ws.ScreenHeight(), &st);
  if (dialog == nullptr) {
    MessageBox(owner, st.Text().c_str(), MessageBoxTitle(), kMbOk | kMbIconStop);
    st.Take();
    return false;
  }
  // The request must be set before Run, because Ok fills it while the dialog is running and skips
  // it when it is null.
  dialog->SetOutput(request);
  return dialog->Run() == 1;
}
