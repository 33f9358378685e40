/*
 * Works out how a board window's background looks and paints it, either as one solid colour or as
 * a picture tiled or stretched over the window. Settings, defaults or a puzzle's own values go
 * through SetColours first and SetTexture second, because SetColours replaces the flags and frees
 * the loaded pictures. Decoding waits until the window size is known or the first paint, with
 * kBkReload marking the work still to do. The recoloured picture is kept for later paints, and a
 * failed load clears kBkTexture so that painting falls back to the colour. The reveal effects at
 * the end blend a piece into the device context pixel by pixel.
 */
#include "engine/render/background.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/path.h"
#include "foundation/textfmt.h"
#include "graphics/screenformat.h"
#include "platform/gfx/stretch.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzleitems.h"

namespace {

const char kSection[] = "Bkg";
constexpr gfx::Colour kMidGrey = gfx::Rgb(128, 128, 128);

// Shared by all backgrounds; while it is empty, TextureFolder builds the default path instead.
VString g_texture_folder;

// A texture that cannot be read is reported once; the background then stays a solid colour.
void ShowFailure(const Status& st) {
  if (st.Failed()) st.Show();
}

bool IsCompletePath(const char* name) {
  return name && name[0] == '/';
}

// The half-and-half blend of two colours, for displays that cannot show a texture.
gfx::Colour Blend(gfx::Colour a, gfx::Colour b) {
  // Red sits in the low byte, then green, then blue. Each channel is averaged alone and rounded
  // down: white with (0, 121, 230) gives (127, 188, 242).
  return gfx::Rgb(((a & 0xFF) + (b & 0xFF)) / 2, (((a >> 8) & 0xFF) + ((b >> 8) & 0xFF)) / 2,
                  (((a >> 16) & 0xFF) + ((b >> 16) & 0xFF)) / 2);
}

// Reads the number at the start of the text and ignores whatever follows it. ok turns false when
// there is no digit at all, as in an empty field or a bare "0x".
uint32_t ParseNumber(const char* text, bool* ok) {
  while (*text == ' ') text++;
  char* end = nullptr;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    uint32_t v = static_cast<uint32_t>(std::strtoul(text + 2, &end, 16));
    *ok = end != text + 2;
    return v;
  }
  // The signed conversion lets "-1" through, and the cast turns it into 0xFFFFFFFF, the value of
  // kNoTint.
  uint32_t v = static_cast<uint32_t>(std::strtol(text, &end, 10));
  *ok = end != text;
  return v;
}

}  // namespace

Background::Background() : display_bits_(Screen().bpp) {}

Background::~Background() = default;

void Background::SetTextureFolder(const char* folder) {
  g_texture_folder = folder;
}

VString Background::TextureFolder() {
  if (!g_texture_folder.IsEmpty()) return g_texture_folder;
  VString folder = Path::DataFolder();
  folder.Join("textures", '/');
  return folder;
}

// White with the default tint and texture gives "0xFFFFFF,0xE67900,tex_0.jpg"; the tint reads
// blue, green, red because red is the low byte. No tint is written as 0xFFFFFFFF, which
// ParseSetting reads back as kNoTint.
VString Background::FormatSetting(gfx::Colour colour, uint32_t tint, const char* texture) {
  return Format("0x%X,0x%X,%s", colour, tint, texture ? texture : "");
}

bool Background::ParseSetting(const char* value, gfx::Colour* colour, uint32_t* tint,
                              VString* texture) {
  VString v(value);
  // In "0xFFFFFF,-1,tex_0.jpg" the commas are at 8 and 11, so the colour is the first 8 characters
  // and the tint the 2 from position 9. Only the colour is required: a missing or unreadable tint
  // stays kNoTint and a missing name stays empty.
  int first = v.Find(',');
  bool ok = false;
  *colour = ParseNumber(first < 0 ? v.c_str() : VString(v.Sub(0, first)).c_str(), &ok) & 0xFFFFFF;
  if (!ok) return false;
  *tint = kNoTint;
  texture->Assign("");
  if (first < 0) return true;
  int second = v.Find(',', first + 1);
  // A length of 0 asks Sub for the rest of the string.
  VString tint_text = second < 0 ? v.Sub(first + 1, 0) : v.Sub(first + 1, second - first - 1);
  bool tint_ok = false;
  uint32_t t = ParseNumber(tint_text, &tint_ok);
  // -1 in any spelling is "no tint"; any other value is a colour.
  if (tint_ok) *tint = t == kNoTint ? kNoTint : t & 0xFFFFFF;
  if (second >= 0) {
    *texture = v.Sub(second + 1, 0);
    texture->Trim();
  }
  return true;
}

void Background::FreeTextures() {
  // The scaled copy is made from the texture, so both go together; otherwise a print could still
  // show the old picture.
  texture_.reset();
  scaled_.reset();
  scaled_dpi_ = 0;
}

void Background::SetColours(gfx::Colour colour, uint32_t tint, unsigned flags) {
  // Recolouring is written into the texture's pixels, so a picture made with the old colours
  // cannot be reused.
  FreeTextures();
  // This drops an earlier kBkTexture. Only a tint sets it again below, so callers that want a
  // texture without a tint set the flag themselves, and callers that want a solid colour clear it
  // afterwards.
  flags_ = flags;
  colour_ = colour & 0xFFFFFF;
  tint_ = kNoTint;
  if (tint != kNoTint) {
    if (display_bits_ >= 16) {
      tint_ = tint & 0xFFFFFF;
      flags_ |= kBkTexture;
    } else {
      colour_ = Blend(colour_, tint & 0xFFFFFF);
    }
  }
  flags_ |= kBkColoursChanged;
  state_ |= kBkReload;
}

bool Background::Recolouring() const {
  return tint_ != kNoTint && !(flags_ & (kBkNoRecolour | kBkNoRecolourAlt));
}

gfx::Colour Background::EffectiveColour() const {
  return Recolouring() ? Blend(colour_, tint_) : colour_;
}

Status Background::SetTexture(const char* name, bool keep_solid) {
  // Keeps the name as requested even when a fallback file is used below, so SaveBackground writes
  // back the choice and not the substitute.
  texture_name_ = name ? name : "";
  texture_path_ = "";
  FreeTextures();
  if (display_bits_ < 16) {
    flags_ &= ~kBkTexture;
    return Status();
  }
  if (IsCompletePath(texture_name_) && FileExists(texture_name_)) {
    texture_path_ = texture_name_;
  } else {
    // A complete path whose file is gone also lands here and is tried by its file name alone:
    // "/a/tex_3.jpg" becomes tex_3.jpg in the texture folder.
    VString folder = TextureFolder();
    Path p(texture_name_);
    VString candidate = folder;
    candidate.Join(p.NameWithExtension(), '/');
    if (!p.NameWithExtension().IsEmpty() && FileExists(candidate)) {
      texture_path_ = candidate;
    } else {
      candidate = folder;
      candidate.Join(kDefaultTexture, '/');
      if (FileExists(candidate)) {
        texture_path_ = candidate;
      } else {
        DirList list(folder, "tex_*.jpg", DirList::kFiles);
        if (list.Next()) texture_path_ = list.FullPath();
      }
    }
  }
  // Set even when nothing was found; an empty texture_path_ is what tells that the search failed.
  state_ |= kBkResolved;
  if (texture_path_.IsEmpty()) {
    flags_ &= ~kBkTexture;
    return Status();
  }
  // A texture chosen over a solid colour shows in its own colours.
  if (!keep_solid && !(flags_ & kBkTexture)) {
    tint_ = kNoTint;
    flags_ |= kBkTexture;
  }
  // Set before the size test, so that a load put off here is done by the next PaintBackgroundRect.
  state_ |= kBkReload;
  if (!(state_ & kBkSizeUnknown) && (flags_ & kBkTexture)) return LoadTexture();
  return Status();
}

void Background::Recolour(gfx::Surface& s, gfx::Colour colour, gfx::Colour tint) {
  const int cr = colour & 0xFF, cg = (colour >> 8) & 0xFF, cb = (colour >> 16) & 0xFF;
  const int tr = tint & 0xFF, tg = (tint >> 8) & 0xFF, tb = (tint >> 16) & 0xFF;
  for (int y = 0; y < s.Height(); y++) {
    uint32_t* row = s.Row32(y);
    for (int x = 0; x < s.Width(); x++) {
      gfx::Pixel p = row[x];
      // The mean of the channels, 0 to 255, is the weight of the colour, and the rest up to 256 is
      // the weight of the tint. With white and (0, 121, 230), a black pixel becomes exactly the
      // tint, a grey of 128 becomes (127, 187, 242) and white becomes (254, 254, 254). The weights
      // add up to 256, so no channel can pass 255.
      int g = (gfx::RedOf(p) + gfx::GreenOf(p) + gfx::BlueOf(p)) / 3;
      row[x] =
          gfx::MakePixel(cr * g / 256 + tr * (256 - g) / 256, cg * g / 256 + tg * (256 - g) / 256,
                         cb * g / 256 + tb * (256 - g) / 256);
    }
  }
}

Status Background::LoadTexture() {
  // Cleared before the attempt, so a file that fails is not decoded and reported again at every
  // paint.
  state_ &= ~kBkReload;
  FreeTextures();
  if (!(flags_ & kBkTexture) || texture_path_.IsEmpty()) return Status();
  File file(texture_path_);
  std::unique_ptr<BmpMem> bmp;
  Status st = DecodeJpegFromStream(&bmp, file, 0, kJpegFullColour, 0, nullptr, nullptr, nullptr);
  if (st.Failed() || !bmp || !bmp->Ok() || bmp->IsMono()) {
    // A texture that cannot be shown leaves the solid colour.
    flags_ &= ~kBkTexture;
    if (st.Failed()) return st;
    return Status(kErrBadFile, texture_path_);
  }
  // The decoded bitmap is released on return, so the background keeps its own copy, which Recolour
  // may then change in place.
  texture_ = bmp->Surface()->Clone();
  if (!texture_) {
    flags_ &= ~kBkTexture;
    return Status(kErrNoMemory, texture_path_);
  }
  if (Recolouring()) Recolour(*texture_, colour_, tint_);
  return Status();
}

void Background::LoadBackground(const char* name, bool reset) {
  name_ = name;
  tile_ = {9999, 9999};
  if (display_bits_ <= 15) {
    SetColours(kBackgroundWhite, kBackgroundTint, 0);
    texture_name_ = "";
    flags_ &= ~kBkTexture;
    return;
  }
  // A reset leaves the value blank, which skips the stored setting and leads to the defaults
  // below.
  VString value = reset ? VString() : Settings().Get(kSection, name);
  gfx::Colour colour;
  uint32_t tint;
  VString texture;
  if (!value.IsBlank() && ParseSetting(value, &colour, &tint, &texture)) {
    SetColours(colour, tint, 0);
    if (texture.IsEmpty()) {
      // SetColours raises this flag whenever there is a tint, yet a setting without a texture name
      // means a solid colour.
      flags_ &= ~kBkTexture;
      texture_name_ = "";
      return;
    }
    // Must come before SetTexture: with keep_solid true it does not raise the flag itself, and
    // without the flag the texture would be looked up but never loaded.
    flags_ |= kBkTexture;
    ShowFailure(SetTexture(texture, true));
    return;
  }
  if (name_.Equals("nopuz") && !reset) {
    // The empty board keeps a quiet solid colour until the player chooses one.
    SetColours(Blend(kBackgroundWhite, kBackgroundTint), kNoTint, kBkFromDefaults);
    texture_name_ = "";
    return;
  }
  SetColours(kBackgroundWhite, kBackgroundTint, kBkFromDefaults);
  ShowFailure(SetTexture(kDefaultTexture, true));
}

void Background::SaveBackground() const {
  // The name is the settings key and is empty until LoadBackground has run.
  if (name_.IsEmpty()) return;
  Path p(texture_name_);
  // A solid colour is saved with an empty name, which LoadBackground takes as no texture.
  VString texture = (flags_ & kBkTexture) ? p.NameWithExtension() : VString();
  // A texture picked from outside the texture folder keeps its whole path.
  if ((flags_ & kBkTexture) && IsCompletePath(texture_name_)) texture = texture_name_;
  Settings().Set(kSection, name_, FormatSetting(colour_, tint_, texture));
}

void Background::ApplyPuzzle(const PuzzleBackground& bk, const char* texture) {
  if (bk.set) {
    SetColours(bk.colour, bk.colour2, 0);
    if (bk.has_frame) frame_colour_ = bk.frame & 0xFFFFFF;
  }
  // The caller's texture wins over the puzzle's own. With neither, a puzzle that sets colours gets
  // a solid background, and one that sets nothing leaves the current background as it is.
  const char* tex = texture && *texture ? texture : bk.texture.c_str();
  if (tex && *tex) {
    flags_ |= kBkTexture;
    ShowFailure(SetTexture(tex, true));
  } else if (bk.set) {
    flags_ &= ~kBkTexture;
    texture_name_ = "";
  }
}

void Background::SetWindowSize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  state_ &= ~kBkSizeUnknown;
}

void Background::SetStretch(bool on) {
  state_ = on ? state_ | kBkStretch : state_ & ~kBkStretch;
}
void Background::SetNoOutline(bool on) {
  state_ = on ? state_ | kBkNoOutline : state_ & ~kBkNoOutline;
}

void Background::SetAssemblyOutline(const Rect* area) {
  has_outline_ = area != nullptr;
  // The rectangle is copied, so the caller's need not outlive the call.
  if (area) outline_ = *area;
}

void Background::BindTileOrigin(Point origin) {
  tile_ = {origin.x, origin.y};
  tile_bound_ = true;
}

void Background::PaintBackgroundRect(gfx::Dc& dc, int mode, const Rect* area, int print_dpi) {
  const bool printing = mode == kBkPaintPrint;
  if ((state_ & kBkReload) && (flags_ & kBkTexture)) {
    state_ &= ~kBkSizeUnknown;
    ShowFailure(LoadTexture());
  }
  gfx::Box client{0, 0, width_, height_};
  gfx::Box box = area ? gfx::Box::Xywh(area->x, area->y, area->w, area->h) : client;
  box = box.Intersect(client);
  if (box.Empty()) return;

  const gfx::Surface* tex = (flags_ & kBkTexture) ? texture_.get() : nullptr;
  if (tex && printing && print_dpi != 96 && print_dpi > 0) {
    // The scaled copy is kept for one resolution and rebuilt when that changes. At 600 dots per
    // inch a texture 200 pixels wide becomes 200 * 600 / 96 = 1250. If it cannot be created, the
    // unscaled texture is tiled instead.
    if (!scaled_ || scaled_dpi_ != print_dpi) {
      int w = std::max(1, tex->Width() * print_dpi / 96),
          h = std::max(1, tex->Height() * print_dpi / 96);
      scaled_ = gfx::Surface::Create(w, h, 32);
      scaled_dpi_ = print_dpi;
      if (scaled_)
        gfx::Stretch::Smooth(*tex, tex->Bounds(), w, h, gfx::Box{0, 0, w, h}, scaled_.get());
    }
    if (scaled_) tex = scaled_.get();
  }
  if (!tex) {
    dc.FillBox(box, colour_);
  } else if (!printing && (state_ & kBkStretch)) {
    // Stretched over the whole window, so that a partial repaint matches the rest.
    gfx::Dc src(const_cast<gfx::Surface*>(tex));
    dc.Save();
    dc.IntersectClip(box);
    dc.StretchBlt(client, src, tex->Bounds(), 0xCC, gfx::StretchMode::kSmooth);
    dc.Restore();
  } else {
    if (!tile_bound_) tile_ = {0, 0};
    const int tw = tex->Width(), th = tex->Height();
    // The % operator keeps the sign of its left side, so a negative origin needs the second step:
    // wrap(-30, 128) is 98, not -30.
    auto wrap = [](int v, int m) { return ((v % m) + m) % m; };
    // The offset into the tile comes from the window position, not from the corner of the box, so
    // partial repaints join up without a seam.
    int sy = wrap(tile_.y + box.t, th);
    for (int y = box.t; y < box.b;) {
      int h = std::min(th - sy, box.b - y);
      int sx = wrap(tile_.x + box.l, tw);
      for (int x = box.l; x < box.r;) {
        // Only the first tile of a row may start part way in. With a tile width of 128, origin 0
        // and a box from 100 to 300, the widths are 28, 128 and 44.
        int w = std::min(tw - sx, box.r - x);
        dc.Blt(gfx::Box::Xywh(x, y, w, h), *tex, {sx, sy}, 0xCC);
        x += w;
        sx = 0;
      }
      y += h;
      sy = 0;
    }
  }
  if (!printing && has_outline_ && !(state_ & kBkNoOutline)) DrawOutline(dc, box);
}

void Background::DrawOutline(gfx::Dc& dc, const gfx::Box& clip) {
  // Grown by the frame's thickness of 2, so the line runs just outside the assembly area and
  // covers none of it.
  gfx::Box frame = gfx::Box::Xywh(outline_.x, outline_.y, outline_.w, outline_.h).Inflate(2, 2);
  gfx::Colour back = EffectiveColour();
  // Weighted brightness from 0 to 255, with green counting most. The default colours blend to
  // (127, 188, 242), which gives 175 and so the dark ink.
  int light = ((back & 0xFF) * 30 + ((back >> 8) & 0xFF) * 59 + ((back >> 16) & 0xFF) * 11) / 100;
  // Dark on a light background, white on a dark one.
  gfx::Colour ink = light >= 128 ? gfx::Rgb(64, 64, 64) : kBackgroundWhite;
  dc.Save();
  dc.IntersectClip(clip);
  if (back == kMidGrey) {
    // On mid grey neither ink stands out alone: a dotted frame of both.
    for (int i = 0; i < frame.Width(); i += 2) {
      gfx::Colour c = (i / 2) % 2 ? kBackgroundWhite : gfx::Rgb(0, 0, 0);
      dc.FillBox(gfx::Box::Xywh(frame.l + i, frame.t, 2, 2), c);
      dc.FillBox(gfx::Box::Xywh(frame.l + i, frame.b - 2, 2, 2), c);
    }
    for (int i = 0; i < frame.Height(); i += 2) {
      gfx::Colour c = (i / 2) % 2 ? kBackgroundWhite : gfx::Rgb(0, 0, 0);
      dc.FillBox(gfx::Box::Xywh(frame.l, frame.t + i, 2, 2), c);
      dc.FillBox(gfx::Box::Xywh(frame.r - 2, frame.t + i, 2, 2), c);
    }
  } else {
    dc.FrameBox(frame, gfx::Brush::Solid(ink), 2);
  }
  dc.Restore();
}

void Background::PaintWindow(gfx::Dc& dc, const Rect& client, const Rect& clip) {
  if (client.w != width_ || client.h != height_ || (state_ & kBkSizeUnknown))
    SetWindowSize(client.w, client.h);
  PaintBackgroundRect(dc, kBkPaintScreen, &clip);
}

namespace {

// Mixes colour b into a by level / 256.
gfx::Colour MixColour(gfx::Colour a, gfx::Colour b, int level) {
  auto c = [&](int shift) {
    int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    // Level 0 gives a and 256 gives b exactly; going from 200 to 100 at level 64 gives 200 - 25 =
    // 175.
    return x + (y - x) * level / 256;
  };
  return gfx::Rgb(c(0), c(8), c(16));
}

// Calls draw(x, y, picture colour, colour beneath) for every point of the piece that lies
// inside both sheets and the device context's clip.
template <typename Draw>
void EachPiecePoint(gfx::Dc& dc, const gfx::Box& dst, const gfx::Surface& image,
                    const gfx::Surface& mask, gfx::Pt src, Draw draw) {
  for (int dy = 0; dy < dst.Height(); dy++) {
    int sy = src.y + dy;
    // The two sheets may differ in size, so a point must lie inside both before either is read.
    if (sy < 0 || sy >= image.Height() || sy >= mask.Height()) continue;
    for (int dx = 0; dx < dst.Width(); dx++) {
      int sx = src.x + dx;
      if (sx < 0 || sx >= image.Width() || sx >= mask.Width()) continue;
      if (mask.Bit(sx, sy)) continue;  // white: outside the piece
      std::optional<gfx::Colour> under = dc.GetPixel(dst.l + dx, dst.t + dy);
      if (!under) continue;
      draw(dst.l + dx, dst.t + dy, gfx::ColourOf(image.Get(sx, sy)), *under);
    }
  }
}

}  // namespace

void RevealFade::DrawPiece(gfx::Dc& dc, const gfx::Box& dst, const gfx::Surface& image,
                           const gfx::Surface& mask, gfx::Pt src) {
  // Outside 0 to 256 the mix would overshoot both colours and leave the range of a channel.
  const int level = std::clamp(level_, 0, 256);
  // Mixes with what the device context holds now, so drawing again over an earlier step adds to
  // it; the background must be repainted between levels.
  EachPiecePoint(dc, dst, image, mask, src, [&](int x, int y, gfx::Colour pic, gfx::Colour under) {
    dc.SetPixel(x, y, MixColour(under, pic, level));
  });
}

void RevealSilhouette::DrawPiece(gfx::Dc& dc, const gfx::Box& dst, const gfx::Surface& image,
                                 const gfx::Surface& mask, gfx::Pt src) {
  const int level = std::clamp(level_, 0, 256);
  // The colour beneath is ignored, so each level can be drawn straight over the one before.
  EachPiecePoint(dc, dst, image, mask, src, [&](int x, int y, gfx::Colour pic, gfx::Colour) {
    dc.SetPixel(x, y, MixColour(colour_, pic, level));
  });
}
