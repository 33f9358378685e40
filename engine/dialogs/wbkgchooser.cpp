/*
 * Lets the player choose the board's background, or just one colour, from texture tiles and a
 * picture full of colours. With bk_ set the tiles, the dark colour and the defaults are offered;
 * otherwise only a light colour is picked, for colour_out_. Build makes the controls once;
 * afterwards a new picture size goes through Relayout and BuildView, and a new choice through
 * ColoursChanged, preceded by UpdateControls where the controls depend on it. The choice lives in
 * the dialog's own members until OK writes it out, so Cancel has nothing to undo. Tiles, picture
 * and grip are painted, not controls, hence HandleEvent finds clicks on them by their rectangles.
 */
#include "engine/dialogs/wbkgchooser.h"

#include <algorithm>
#include <cstring>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "framework/app.h"
#include "framework/control.h"
#include "framework/texts.h"
#include "graphics/bmpmem.h"
#include "graphics/rectgeom.h"
#include "platform/controls/slider.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/raster.h"
#include "platform/gfx/surface.h"
#include "puzzle/jpegcodec.h"

namespace {

// The page of the help about the background of the board.
constexpr int kHelpTopic = 135;

constexpr char kPictureSection[] = "PicClr";
constexpr char kColourPicture[] = "picclr.bmp";

constexpr int kMargin = 10;
constexpr int kTile = 56, kTileGap = 8, kMaxTextures = 8;
constexpr int kRowHeight = 18;
constexpr int kPreviewWidth = 150, kMinPreviewHeight = 60;
constexpr int kGap = 16;  // between the colour picture and the preview
constexpr int kGrip = 10;
constexpr int kButtonWidth = 88, kButtonHeight = 24, kButtonGap = 8;
constexpr int kSliderWidth = 160;

// The right and bottom edges lie outside: x 10 with width 56 covers 10 to 65.
bool Inside(const Rect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// Puts the choice on a background: a solid colour, a texture in its own colours, or a texture
// recoloured from dark to light.
Status ApplyChoice(Background& bk, gfx::Colour light, gfx::Colour dark, const VString& texture,
                   bool no_recolour) {
  // Only the recoloured case below passes the dark colour on. The other two pass kNoTint, for
  // which the constructor puts in kBackgroundTint.
  if (texture.IsEmpty()) {
    bk.SetColours(light, kNoTint, 0);
    return bk.SetTexture("", true);
  }
  if (no_recolour) {
    bk.SetColours(light, kNoTint, 0);
    return bk.SetTexture(texture, false);
  }
  bk.SetColours(light, dark, 0);
  return bk.SetTexture(texture, true);
}

// Black or white, whichever reads better on c.
gfx::Colour InkOn(gfx::Colour c) {
  // The weights for red, green and blue add up to 100, so the result stays within 0 to 255. Pure
  // green gives 150 and black ink, pure red 76 and white ink.
  const int light = ((c & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + ((c >> 16) & 0xFF) * 11) / 100;
  return light >= 128 ? gfx::Rgb(0, 0, 0) : gfx::Rgb(255, 255, 255);
}

}  // namespace

// The client size of 32x32 is a placeholder until Build calls Relayout. The background is kept by
// pointer and written on OK, so it must outlive the dialog.
WBkgChooser::WBkgChooser(Window* owner, Background& bk, int title_msg)
    : GameDialog(owner, 32, 32, tr::String(title_msg).c_str()), bk_(&bk) {
  light_ = bk.Colour();
  // An untinted background still needs a dark colour here, ready for when the player turns
  // recolouring on.
  dark_ = bk.Tint() != kNoTint ? static_cast<gfx::Colour>(bk.Tint()) : kBackgroundTint;
  if (bk.Flags() & kBkTexture) {
    texture_ = bk.TextureName();
    no_recolour_ = !bk.Recolouring();
  }
  SetHelpTopic(kHelpTopic);
  Build();
}

// The colour is read now and written again on OK, so the pointer must stay valid while the dialog
// runs. The mask keeps the three colour bytes only.
WBkgChooser::WBkgChooser(Window* owner, gfx::Colour* colour, int title_msg)
    : GameDialog(owner, 32, 32, tr::String(title_msg).c_str()),
      colour_out_(colour),
      light_(*colour & 0xFFFFFF) {
  SetHelpTopic(kHelpTopic);
  Build();
}

WBkgChooser::~WBkgChooser() {
  // Remembered however the dialog ends: the colour picture's size is the player's taste, not
  // part of the choice that Cancel throws away.
  if (picture_settings_changed_) SavePictureSettings();
}

bool WBkgChooser::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WBkgChooser")) return true;
  return !exact && GameDialog::IsA(name, false);
}

// The order of steps matters. The settings come before the picture, whose own size stands in for a
// missing one; the tiles come before the layout, whose width depends on their number; and top_
// must be set before ClampedArea, which measures with LayoutFor.
void WBkgChooser::Build() {
  ReadPictureSettings();
  LoadPicture();
  int y = kMargin;
  if (bk_ != nullptr) {
    LoadTiles();
    const VString heading = tr::String(6700);
    AddText(MakeRect(kMargin, y - 2, 300, Measure(heading.c_str()).y), heading.c_str());
    // Leaves room for the row of tiles, which Paint draws and no control fills.
    y += kRowHeight + kTile + 8;
    Add("Button", kIdNoRecolour, CTL_CHECKBOX | ctl::kTabStop,
        MakeRect(kMargin, y, 300, kRowHeight), nullptr);
    y += kRowHeight + 4;
    Add("Button", kIdLight, CTL_RADIO | ctl::kTabStop | ctl::kGroup,
        MakeRect(kMargin, y, 70, kRowHeight), nullptr);
    // The step of 126 leaves room for the colour swatch that Paint puts to the right of the light
    // button: 70 for the button, then 2 and 40 for the swatch.
    Add("Button", kIdDark, CTL_RADIO | ctl::kTabStop, MakeRect(kMargin + 126, y, 70, kRowHeight),
        nullptr);
    y += kRowHeight + 10;
  }
  top_ = y;
  // A remembered size that no longer fits the screen is brought within it.
  const gfx::Pt size = ClampedArea(area_w_, area_h_);
  area_w_ = size.x;
  area_h_ = size.y;
  layout_ = LayoutFor(area_w_, area_h_);
  const Layout& l = layout_;
  Add("Static", kIdPreviewHeading, 0, l.preview_heading, tr::String(6708).c_str());
  Add("Static", kIdBlocksHeading, 0, l.blocks_heading, tr::String(6709).c_str());
  Control* slider = Add("msctls_trackbar32", kIdBlocks, ctl::kTabStop, l.blocks, "");
  Add("Static", kIdBlocksValue, 0, l.blocks_value, "");
  Add("Button", 1, ctl::kTabStop | ctl::kDefaultButton, l.buttons[0], nullptr);
  Add("Button", 2, ctl::kTabStop, l.buttons[1], nullptr);
  // Relayout moves this button too, but skips it when it was not made.
  if (bk_ != nullptr) Add("Button", kIdDefault, ctl::kTabStop, l.buttons[2], nullptr);
  if (slider != nullptr) {
    auto* s = static_cast<ctl::Slider*>(slider->Platform());
    // The range goes in before the value, so that block_ is set against the limits it was clamped
    // to.
    s->SetRange(kMinBlock, kMaxBlock);
    s->SetPageSize(4);
    slider->Set(block_);
  }
  SetTextOf(kIdBlocksValue, tr::Format(6707, block_).c_str());
  // Sizes the window, still at its placeholder size, and centres it. It precedes ColoursChanged,
  // which ends in UpdatePreview and needs the preview's rectangle from layout_.
  Relayout(true);
  BuildView();
  UpdateControls();
  ColoursChanged();
}

// --- The texture tiles

void WBkgChooser::LoadTiles() {
  DirList list(Background::TextureFolder(), "tex_*.jpg", DirList::kFiles);
  // Only textures that were read count towards the limit, so a bad file does not use up a place.
  while (list.Next() && static_cast<int>(tiles_.size()) < kMaxTextures) {
    File file(list.FullPath());
    std::unique_ptr<BmpMem> bmp;
    Status st = DecodeJpegFromStream(&bmp, file, 0, kJpegFullColour, 0, nullptr, nullptr, nullptr);
    if (st.Failed() || !bmp || !bmp->Ok() || bmp->IsMono()) {
      st.Take();  // a texture that cannot be read is not offered
      continue;
    }
    // The tile shows a corner of the texture at half size: enough of its pattern to tell the
    // textures apart, at a scale close to the board's.
    Tile t;
    t.name = list.Name();
    t.image = gfx::Surface::Create(kTile, kTile, 32);
    if (!t.image) continue;
    // The largest square at the top left, up to 112 pixels: a full 112 shrinks to 56, while a
    // texture smaller than 56 is enlarged.
    const int side = std::min({bmp->Width(), bmp->Height(), 2 * kTile});
    gfx::Dc src(bmp->Surface());
    gfx::Dc dst(t.image.get());
    dst.StretchBlt(gfx::Box{0, 0, kTile, kTile}, src, gfx::Box{0, 0, side, side}, gfx::kRopSrcCopy,
                   gfx::StretchMode::kSmooth);
    tiles_.push_back(std::move(t));
  }
}

// Tile 0 is the solid colour, so texture n sits at index n - 1. Tile 0 and numbers out of range
// give the empty name, a static so that the returned reference stays valid.
const VString& WBkgChooser::TileTexture(int tile) const {
  static const VString kNone;
  if (tile <= 0 || tile > static_cast<int>(tiles_.size())) return kNone;
  return tiles_[static_cast<size_t>(tile - 1)].name;
}

Rect WBkgChooser::TileRect(int tile) const {
  // Tile 2, for example, lies at x = 10 + 2 * 64 = 138 and y = 26.
  return MakeRect(kMargin + tile * (kTile + kTileGap), kMargin + kRowHeight - 2, kTile, kTile);
}

void WBkgChooser::ChooseTile(int tile) {
  texture_ = TileTexture(tile);
  // Goes before ColoursChanged, since leaving a recoloured texture also takes the picking back to
  // the light colour.
  UpdateControls();
  ColoursChanged();
}

// --- The colour picture

void WBkgChooser::ReadPictureSettings() {
  // A size of 0 or less means none is remembered; LoadPicture then fills it in.
  area_w_ = Settings().GetInt(kPictureSection, "sx");
  area_h_ = Settings().GetInt(kPictureSection, "sy");
  // Clamped, because ColourAt divides by the block size and BuildView steps by it: a stored 0 must
  // not get through.
  block_ =
      std::clamp(static_cast<int>(Settings().GetInt(kPictureSection, "res")), kMinBlock, kMaxBlock);
}

void WBkgChooser::SavePictureSettings() const {
  Settings().SetInt(kPictureSection, "sx", area_w_);
  Settings().SetInt(kPictureSection, "sy", area_h_);
  Settings().SetInt(kPictureSection, "res", block_);
}

void WBkgChooser::LoadPicture() {
  VString path = Background::TextureFolder();
  path.Join(kColourPicture, '/');
  auto bmp = std::make_unique<BmpMem>();
  File file(path);
  Status st = bmp->ReadBmp(file, 0);
  // picture_ stays null unless the picture is usable; ColourAt and BuildView test for that.
  if (st.Ok() && bmp->Ok() && !bmp->IsMono() && bmp->Width() > 0 && bmp->Height() > 0) {
    picture_ = std::move(bmp);
  } else if (st.Failed()) {
    // Without its picture the chooser still offers the textures and the other controls.
    st.Show();
  }
  // First shown at the picture's own size.
  if (area_w_ <= 0) area_w_ = picture_ ? picture_->Width() : 256;
  if (area_h_ <= 0) area_h_ = picture_ ? picture_->Height() : 160;
}

bool WBkgChooser::ColourAt(int x, int y, gfx::Colour* colour) const {
  // Outside the area, or without a picture, *colour is left untouched.
  if (!picture_ || x < 0 || y < 0 || x >= area_w_ || y >= area_h_) return false;
  // The colour of the block's middle, so that every point of a block gives its colour.
  const int cx = std::min(x / block_ * block_ + block_ / 2, area_w_ - 1);
  // The middle of a cut-off last block can lie beyond the area: with blocks of 16 and a height of
  // 100, y = 99 gives 96 + 8 = 104, brought back to 99.
  const int cy = std::min(y / block_ * block_ + block_ / 2, area_h_ - 1);
  // Scales from the area to the picture: x 72 in an area 200 wide is column 144 of a picture 400
  // wide. As cx is below area_w_, the column is always inside the picture.
  const int px = cx * picture_->Width() / area_w_;
  const int py = cy * picture_->Height() / area_h_;
  *colour = gfx::ColourOf(picture_->Surface()->Get(px, py));
  return true;
}

// Draws the picture as blocks, taking each colour from ColourAt, so that a click gives exactly the
// colour seen. Call it after a change of the area or of block_.
void WBkgChooser::BuildView() {
  view_ = gfx::Surface::Create(area_w_, area_h_, 32);
  if (!view_) return;
  if (!picture_) {
    view_->Fill(gfx::PixelOf(ctl::colours::kFace));
    return;
  }
  for (int by = 0; by < area_h_; by += block_) {
    for (int bx = 0; bx < area_w_; bx += block_) {
      gfx::Colour c = 0;
      ColourAt(bx, by, &c);
      const gfx::Pixel p = gfx::PixelOf(c);
      // The limits cut the last row and column of blocks at the edge of the view; Row32 must not
      // be written past it.
      for (int y = by; y < std::min(by + block_, area_h_); y++) {
        uint32_t* row = view_->Row32(y);
        for (int x = bx; x < std::min(bx + block_, area_w_); x++) row[x] = p;
      }
    }
  }
}

void WBkgChooser::Pick(int x, int y) {
  gfx::Colour c;
  if (!ColourAt(x, y, &c)) return;
  // UpdateControls keeps picking_dark_ false whenever the dark colour has no effect, so a click
  // then sets the light one.
  if (picking_dark_) {
    dark_ = c;
  } else {
    light_ = c;
  }
  ColoursChanged();
}

// --- Layout and resizing

WBkgChooser::Layout WBkgChooser::LayoutFor(int area_w, int area_h) const {
  // Only computes and moves nothing, so ClampedArea can try sizes with it. The preview stands to
  // the right of the picture; the slider row and the buttons go below whichever reaches lower.
  Layout l;
  l.area = MakeRect(kMargin, top_, area_w, area_h);
  l.grip = MakeRect(kMargin + area_w + 1, top_ + area_h + 1, kGrip, kGrip);
  const int px = kMargin + area_w + kGap;
  const int heading_h = Measure("Ag").y;
  l.preview_heading = MakeRect(px, top_, kPreviewWidth, heading_h);
  // Ends level with the picture's lower edge, unless the picture is too low for the minimum of 60.
  const int preview_h = std::max(kMinPreviewHeight, area_h - heading_h - 4);
  l.preview = MakeRect(px, top_ + heading_h + 4, kPreviewWidth, preview_h);
  const int yb = top_ + std::max(area_h + kGrip, heading_h + 4 + preview_h) + 8;
  const int heading_w = Measure(tr::String(6709).c_str()).x + 4;
  // Measured on a fixed sample, so the width does not change as the slider moves.
  const int value_w = Measure("16 px").x + 8;
  l.blocks_heading = MakeRect(kMargin, yb + 5, heading_w, heading_h);
  l.blocks = MakeRect(kMargin + heading_w + 4, yb, kSliderWidth, 24);
  l.blocks_value = MakeRect(l.blocks.x + kSliderWidth + 4, yb + 5, value_w, heading_h);
  const int buttons = bk_ != nullptr ? 3 : 2;
  const int row_w = buttons * kButtonWidth + (buttons - 1) * kButtonGap;
  int width = std::max(
      {px + kPreviewWidth + kMargin, l.blocks_value.x + value_w + kMargin, row_w + 2 * kMargin});
  // TileRect(TileCount()) is the place after the last tile: with 3 tiles it starts at 202, so the
  // width needed is 202 - 8 + 10 = 204.
  if (bk_ != nullptr) width = std::max(width, TileRect(TileCount()).x - kTileGap + kMargin);
  const int by = yb + 34;
  // The row ends at the right margin: three buttons take 280, so in a width of 400 they start at
  // 110, 206 and 302.
  for (int i = 0; i < buttons; i++)
    l.buttons[i] = MakeRect(width - kMargin - row_w + i * (kButtonWidth + kButtonGap), by,
                            kButtonWidth, kButtonHeight);
  l.width = width;
  l.height = by + kButtonHeight + kMargin;
  return l;
}

void WBkgChooser::Relayout(bool centre) {
  wm::WindowSystem& ws = App::Get()->Wm();
  layout_ = LayoutFor(area_w_, area_h_);
  const Layout& l = layout_;
  // Controls keep their measured sizes and move with what lies beside and under the picture.
  auto move = [&](int id, const Rect& to) {
    if (Control* c = ControlById(id)) {
      const gfx::Box b = ws.WindowRect(c->Handle());
      ws.SetRect(c->Handle(), gfx::Box::Xywh(to.x, to.y, b.Width(), b.Height()));
    }
  };
  move(kIdPreviewHeading, l.preview_heading);
  move(kIdBlocksHeading, l.blocks_heading);
  move(kIdBlocks, l.blocks);
  move(kIdBlocksValue, l.blocks_value);
  move(1, l.buttons[0]);
  move(2, l.buttons[1]);
  // Without a background LayoutFor leaves this rectangle unset, which does no harm as there is no
  // such control to move.
  move(kIdDefault, l.buttons[2]);
  // The top left corner stays where it is while the player drags the grip.
  const gfx::Box now = ws.WindowRect(Handle());
  const gfx::Pt size = ws.WindowSizeFor(Handle(), l.width, l.height);
  int x = centre ? (ws.ScreenWidth() - size.x) / 2 : now.l;
  int y = centre ? (ws.ScreenHeight() - size.y) / 2 : now.t;
  // The inner max keeps the upper limit from falling below 0, as std::clamp requires; a dialog
  // larger than the screen starts at 0.
  x = std::clamp(x, 0, std::max(0, ws.ScreenWidth() - size.x));
  y = std::clamp(y, 0, std::max(0, ws.ScreenHeight() - size.y));
  ws.SetRect(Handle(), gfx::Box::Xywh(x, y, size.x, size.y));
  ws.Invalidate(Handle());
}

gfx::Pt WBkgChooser::ClampedArea(int w, int h) const {
  wm::WindowSystem& ws = App::Get()->Wm();
  // As large as the screen lets the whole dialog be: what the dialog needs beside and under a
  // large picture is measured with one.
  constexpr int kLarge = 1000;
  const gfx::Pt frame = ws.WindowSizeFor(Handle(), 0, 0);
  // What the width needs besides the picture: 10 + 16 + 150 + 10 = 186, as long as no lower row is
  // wider than the picture's. The large trial size keeps those rows from deciding the result.
  const int beside = LayoutFor(kLarge, kMinAreaHeight).width - kLarge;
  const int under = LayoutFor(kMinAreaWidth, kLarge).height - kLarge;
  // On a small screen the minimum wins, which also keeps the limits of the clamp in order.
  const int max_w = std::max(kMinAreaWidth, ws.ScreenWidth() - frame.x - beside);
  const int max_h = std::max(kMinAreaHeight, ws.ScreenHeight() - frame.y - under);
  return {std::clamp(w, kMinAreaWidth, max_w), std::clamp(h, kMinAreaHeight, max_h)};
}

void WBkgChooser::ResizeArea(int w, int h) {
  const gfx::Pt size = ClampedArea(w, h);
  // Mouse moves that change nothing, such as those beyond the limits, end here without a rebuild
  // and without marking the settings as changed.
  if (size.x == area_w_ && size.y == area_h_) return;
  area_w_ = size.x;
  area_h_ = size.y;
  picture_settings_changed_ = true;
  // First the layout, because UpdatePreview takes its size from it.
  Relayout(false);
  BuildView();
  UpdatePreview();
}

// --- The choice

void WBkgChooser::UpdateControls() {
  if (bk_ == nullptr) return;
  const bool textured = !texture_.IsEmpty();
  const bool dark = textured && !no_recolour_;
  // The dark colour matters only for a recoloured texture; otherwise picking falls back to the
  // light one, so that clicks do not change a colour that is not in use.
  if (!dark) picking_dark_ = false;
  Enable(kIdNoRecolour, textured);
  SetChecked(kIdNoRecolour, textured && no_recolour_);
  Enable(kIdDark, dark);
  SetChecked(kIdLight, !picking_dark_);
  SetChecked(kIdDark, picking_dark_);
}

void WBkgChooser::ColoursChanged() {
  // The tiles show the textures as the current colours would recolour them.
  for (Tile& t : tiles_) {
    // Starts from the untouched image each time, because Recolour works in place and would
    // otherwise recolour its own earlier result.
    t.coloured = t.image->Clone();
    if (t.coloured && !no_recolour_) Background::Recolour(*t.coloured, light_, dark_);
  }
  UpdatePreview();
}

// Paints through preview_bk_, so the real background stays as it is until Apply. It also repaints
// the whole dialog, which covers the tiles and swatches for ColoursChanged.
void WBkgChooser::UpdatePreview() {
  const Rect& r = layout_.preview;
  preview_ = gfx::Surface::Create(r.w, r.h, 32);
  if (!preview_) return;
  preview_bk_.SetWindowSize(r.w, r.h);
  // A texture that cannot be read shows as the solid colour here; OK reports it.
  ApplyChoice(preview_bk_, light_, dark_, bk_ != nullptr ? texture_ : VString(), no_recolour_)
      .Take();
  gfx::Dc dc(preview_.get());
  preview_bk_.PaintBackgroundRect(dc, kBkPaintScreen, nullptr);
  App::Get()->Wm().Invalidate(Handle());
}

// Changes only the dialog's members; the background gets the defaults when the player presses OK.
void WBkgChooser::SetDefaults() {
  light_ = kBackgroundWhite;
  dark_ = kBackgroundTint;
  texture_ = kDefaultTexture;
  no_recolour_ = false;
  picking_dark_ = false;
  UpdateControls();
  ColoursChanged();
}

void WBkgChooser::Apply() {
  Status st = ApplyChoice(*bk_, light_, dark_, texture_, no_recolour_);
  // A texture that fails is reported, but the background is still saved and the dialog still ends
  // with OK.
  if (st.Failed()) st.Show();
  bk_->SaveBackground();
}

bool WBkgChooser::OnCommand(int id) {
  switch (id) {
    case 1:
      if (bk_ != nullptr) Apply();
      if (colour_out_ != nullptr) *colour_out_ = light_;
      // The results are written before this ends the dialog.
      Destroy(1);
      return true;
    case kIdDefault:
      SetDefaults();
      return true;
    case kIdNoRecolour:
      no_recolour_ = IsChecked(kIdNoRecolour);
      UpdateControls();
      ColoursChanged();
      return true;
    case kIdLight:
    case kIdDark:
      // One test serves both radio buttons. No colour changes, only the one that clicks will set,
      // so a repaint to move the frame is enough.
      picking_dark_ = IsChecked(kIdDark);
      App::Get()->Wm().Invalidate(Handle());
      return true;
  }
  // Cancel and Help are left to the base class.
  return GameDialog::OnCommand(id);
}

void WBkgChooser::OnSlider(int id, int position) {
  if (id != kIdBlocks) return;
  block_ = std::clamp(position, kMinBlock, kMaxBlock);
  SetTextOf(kIdBlocksValue, tr::Format(6707, block_).c_str());
  picture_settings_changed_ = true;
  // The block size alters no chosen colour, so tiles and preview need no rebuilding.
  BuildView();
  App::Get()->Wm().Invalidate(Handle());
}

intptr_t WBkgChooser::HandleEvent(Event& ev) {
  if (ev.code != EV_MOUSE) return GameDialog::HandleEvent(ev);
  auto& m = static_cast<MouseEvent&>(ev);
  wm::WindowSystem& ws = App::Get()->Wm();
  if (sizing_) {
    // Always the size at the start plus the whole way moved, so clamping leaves no error behind:
    // 200 wide, pressed at 500 and now at 530, gives 230. Screen coordinates stay true while the
    // window changes size.
    ResizeArea(sizing_w_ + m.sx - sizing_start_.x, sizing_h_ + m.sy - sizing_start_.y);
    // The drag ends with the button, also when its release went to another window.
    if (m.action == MA_LUP || !(m.buttons & wm::kButtonLeft)) {
      sizing_ = false;
      ws.ReleaseCapture();
    }
    return ev.Handle();
  }
  // A double click counts as a press, so the second of two quick clicks is not lost.
  if (m.action != MA_LDOWN && m.action != MA_LDBL) return GameDialog::HandleEvent(ev);
  if (Inside(layout_.grip, m.x, m.y)) {
    sizing_ = true;
    sizing_start_ = {m.sx, m.sy};
    sizing_w_ = area_w_;
    sizing_h_ = area_h_;
    ws.SetCapture(Handle());
    return ev.Handle();
  }
  if (Inside(layout_.area, m.x, m.y)) {
    // ColourAt expects coordinates that start at the picture's corner.
    Pick(m.x - layout_.area.x, m.y - layout_.area.y);
    return ev.Handle();
  }
  if (bk_ != nullptr) {
    for (int i = 0; i < TileCount(); i++) {
      if (Inside(TileRect(i), m.x, m.y)) {
        ChooseTile(i);
        return ev.Handle();
      }
    }
  }
  return GameDialog::HandleEvent(ev);
}

// --- Painting

Rect WBkgChooser::OnScreen(const Rect& r) const {
  const gfx::Pt p = App::Get()->Wm().ClientToScreen(Handle(), {r.x, r.y});
  return MakeRect(p.x, p.y, r.w, r.h);
}

Rect WBkgChooser::TileOnScreen(int tile) const {
  return OnScreen(TileRect(tile));
}
Rect WBkgChooser::PictureOnScreen() const {
  return OnScreen(layout_.area);
}
Rect WBkgChooser::GripOnScreen() const {
  return OnScreen(layout_.grip);
}

void WBkgChooser::Paint(gfx::Dc& dc) {
  const gfx::Colour kSelected = ctl::colours::kHighlight;
  if (bk_ != nullptr) {
    for (int i = 0; i < TileCount(); i++) {
      const gfx::Box b = ToBox(TileRect(i));
      if (i == 0) {
        dc.FillBox(b, light_);
        gfx::Box t = b.Inflate(-2, -2);
        dc.SetTextColour(InkOn(light_));
        dc.DrawText(&t, tr::String(6705).c_str(),
                    gfx::kTextCentre | gfx::kTextVCentre | gfx::kTextWordWrap);
        // The text colour is put back for whatever is drawn next with this dc.
        dc.SetTextColour(ctl::colours::kText);
      } else if (const Tile& t = tiles_[static_cast<size_t>(i - 1)]; t.coloured) {
        dc.Blt(b, *t.coloured, {0, 0}, gfx::kRopSrcCopy);
      }
      // Case is ignored, so a stored name that differs from the file's only in case still marks
      // its tile.
      const bool chosen = i == 0 ? texture_.IsEmpty() : EqualsNoCase(texture_, TileTexture(i));
      if (chosen) {
        dc.FrameBox(b.Inflate(3, 3), gfx::Brush::Solid(kSelected), 2);
      } else {
        dc.Frame3D(b.Inflate(1, 1), 1, ctl::colours::kShadow, ctl::colours::kLight);
      }
    }
    // The two colours beside their buttons; the one a click sets is framed.
    for (int dark = 0; dark < 2; dark++) {
      Control* c = ControlById(dark ? kIdDark : kIdLight);
      if (c == nullptr) continue;
      const gfx::Box cb = App::Get()->Wm().WindowRect(c->Handle());
      // Placed from the button's actual rectangle, so the swatch follows the button.
      const gfx::Box sw = gfx::Box::Xywh(cb.r + 2, cb.t + 1, 40, cb.Height() - 2);
      // The light colour is always in use; a dark one without effect shows as plain dialog face.
      const bool used = dark == 0 || (!texture_.IsEmpty() && !no_recolour_);
      dc.FillBox(sw, used ? (dark ? dark_ : light_) : ctl::colours::kFace);
      if (used && picking_dark_ == (dark == 1)) {
        dc.FrameBox(sw.Inflate(2, 2), gfx::Brush::Solid(kSelected), 2);
      } else {
        dc.Frame3D(sw.Inflate(1, 1), 1, ctl::colours::kShadow, ctl::colours::kLight);
      }
    }
  }
  const gfx::Box area = ToBox(layout_.area);
  if (view_) dc.Blt(area, *view_, {0, 0}, gfx::kRopSrcCopy);
  dc.Frame3D(area.Inflate(1, 1), 1, ctl::colours::kShadow, ctl::colours::kLight);
  // The grip: three diagonal strokes in the corner below the picture.
  const gfx::Box g = ToBox(layout_.grip);
  for (int i = 0; i < 3; i++) {
    // The strokes have 4, 7 and 10 pixels, the longest filling the grip's 10. Each runs from the
    // right edge down to the bottom, with a light copy one pixel lower for relief.
    for (int k = 0; k <= 3 * i + 3; k++) {
      dc.SetPixel(g.r - 1 - k, g.b - 1 - (3 * i + 3) + k, ctl::colours::kShadow);
      dc.SetPixel(g.r - 1 - k, g.b - (3 * i + 3) + k, ctl::colours::kLight);
    }
  }
  const gfx::Box pv = ToBox(layout_.preview);
  if (preview_) dc.Blt(pv, *preview_, {0, 0}, gfx::kRopSrcCopy);
  dc.Frame3D(pv.Inflate(1, 1), 1, ctl::colours::kShadow, ctl::colours::kLight);
}

// --- Entry points

bool RunBackgroundChooser(Window* owner, Background& bk, int title_msg) {
  // Run leaves the dialog gone, so it is not deleted here and must not be used after it.
  auto* dialog = new WBkgChooser(owner, bk, title_msg);
  if (dialog->Run() != 1) return false;
  if (owner != nullptr && owner->Handle()) App::Get()->Wm().Invalidate(owner->Handle());
  return true;
}

bool RunFrameColourChooser(Window* owner, gfx::Colour* colour, int title_msg) {
  // OK writes the colour as it ends the dialog; Cancel leaves it.
  auto* dialog = new WBkgChooser(owner, colour, title_msg);
  // Cancel ends with 2 and a dialog without a window with 0, so both answer false.
  return dialog->Run() == 1;
}
