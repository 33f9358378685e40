#include "options/printrender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/board/gamesession.h"
#include "foundation/datetime.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "graphics/printjob.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "platform/gfx/stretch.h"

namespace {

constexpr int kCaptionPoints = 12;
constexpr int kStripRows = 1024;
constexpr int kFooterPoints = 8;
constexpr gfx::Colour kOutlineColour = gfx::Rgb(64, 64, 64);
constexpr gfx::Colour kFooterColour = gfx::Rgb(128, 128, 128);
constexpr int kMsgName = 530, kMsgNoName = 567, kMsgNoTitle = 568;
constexpr int kMsgStarted = 991, kMsgSolved = 992;
constexpr int kMsgTime = 508, kMsgMoves = 504, kMsgHelps = 506;

// Fonts by face and pixel size, opened once: finding a face through fontconfig costs more than
// drawing a whole preview page. The preview's and the print's threads share the cache.
std::shared_ptr<const gfx::Font> OpenFont(const char* face, int pixels) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, int>, std::shared_ptr<const gfx::Font>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[{face, std::max(1, pixels)}];
  if (!slot) {
    gfx::FontRequest r;
    r.face = face;
    r.pixels = std::max(1, pixels);
    (void)gfx::Font::Open(r, &slot);
  }
  return slot;
}

int Round(double v) {
  return static_cast<int>(std::lround(v));
}

// A corner point of a w x h box turned clockwise by quarter turns (the box's size swaps with
// each odd turn).
gfx::Pt TurnPoint(gfx::Pt p, int w, int h, int turns) {
  for (int t = 0; t < (turns & 3); t++) {
    p = {h - p.y, p.x};
    std::swap(w, h);
  }
  return p;
}

// A pixel of a w x h box turned clockwise by quarter turns (the box's size swaps with each odd
// turn).
gfx::Pt TurnPixel(gfx::Pt p, int w, int h, int turns) {
  for (int t = 0; t < (turns & 3); t++) {
    p = {h - 1 - p.y, p.x};
    std::swap(w, h);
  }
  return p;
}

// Draws a piece from the sheets, turned clockwise by quarter turns from how it lies in the
// sheet, with its outline box's corner at target point (ox, oy) and k target pixels per board
// pixel: where the mask says inside, the image's pixel replaces the page's; around the piece
// the page stays as it was. That is the AND of the mask followed by the XOR of the
// black-surrounded image, in one pass. Every target pixel is mapped through the same exact
// scale, so neighbours meet without a gap or an overlap, whatever the rounding of their boxes.
void DrawPiecePixels(gfx::Surface& target, const gfx::Surface& image, const gfx::Surface& mask,
                     const Rect& src, int turns, double ox, double oy, double k) {
  const bool odd = (turns & 1) != 0;
  const int bw = odd ? src.h : src.w, bh = odd ? src.w : src.h;
  const gfx::Box box{static_cast<int>(std::floor(ox)), static_cast<int>(std::floor(oy)),
                     static_cast<int>(std::ceil(ox + bw * k)),
                     static_cast<int>(std::ceil(oy + bh * k))};
  const gfx::Box clip = box.Intersect(target.Bounds());
  if (clip.Empty() || src.w <= 0 || src.h <= 0 || k <= 0) return;
  const bool mono = mask.IsMono();
  std::vector<int> us(static_cast<size_t>(clip.Width()));
  for (int x = clip.l; x < clip.r; x++) {
    us[static_cast<size_t>(x - clip.l)] = static_cast<int>(std::floor((x + 0.5 - ox) / k));
  }
  for (int y = clip.t; y < clip.b; y++) {
    const int v = static_cast<int>(std::floor((y + 0.5 - oy) / k));
    if (v < 0 || v >= bh) continue;
    uint32_t* row = target.Row32(y);
    for (int x = clip.l; x < clip.r; x++) {
      const int u = us[static_cast<size_t>(x - clip.l)];
      if (u < 0 || u >= bw) continue;
      // The point of the turned piece, mapped back into the sheet.
      int sx, sy;
      switch (turns & 3) {
        case 0:
          sx = u;
          sy = v;
          break;
        case 1:
          sx = v;
          sy = src.h - 1 - u;
          break;
        case 2:
          sx = src.w - 1 - u;
          sy = src.h - 1 - v;
          break;
        default:
          sx = src.w - 1 - v;
          sy = u;
          break;
      }
      sx += src.x;
      sy += src.y;
      const bool inside = mono ? !mask.Bit(sx, sy) : (mask.Row32(sy)[sx] & 0xFFFFFF) == 0;
      if (inside) row[x] = image.Row32(sy)[sx];
    }
  }
}

}  // namespace

PrintRenderer::PrintRenderer(const GameSession& game, const PrintSettings& settings,
                             const prn::PageFormat& page)
    : game_(game), settings_(settings), page_(page) {
  const Puz& puz = game.puz;
  if (!settings_.picture_possible && settings_.mode == kPrintPicture) settings_.mode = kPrintSheets;
  if (settings_.physical || settings_.mode != kPrintPicture) {
    area_ = gfx::Box::Xywh(page.margin_left, page.margin_top, page.PrintableWidth(),
                           page.PrintableHeight());
  } else {
    area_ = gfx::Box::Xywh(0, 0, page.width, page.height);
  }
  // The footer's line comes off the bottom of the usable area, so nothing is printed under it.
  if (!settings_.footer.empty()) {
    footer_h_ = Round(kFooterPoints * page.dpi / 72.0 * 1.5);
  }
  const int usable_w = area_.Width();
  const int usable_h = std::max(1, area_.Height() - footer_h_);
  loops_.resize(static_cast<size_t>(puz.Count()));
  switch (settings_.mode) {
    case kPrintPicture: {
      PictureInput in;
      in.usable_w = usable_w;
      in.usable_h = usable_h;
      in.picture_w = puz.PictureWidth();
      in.picture_h = puz.PictureHeight();
      in.base_scale = page.dpi / 96.0;
      in.frame = settings_.frame;
      in.edge = settings_.edge;
      in.caption = settings_.caption;
      const int line = Round(kCaptionPoints * page.dpi / 72.0 * 1.25);
      caption_h_ =
          settings_.caption ? static_cast<int>(CaptionLines().size()) * line + line / 2 : 0;
      in.caption_h = caption_h_;
      zoom_ = settings_.auto_zoom ? FitPictureZoom(in) : settings_.zoom;
      picture_ = LayOutPicture(in, zoom_);
      zoom_ = picture_.zoom;
      pages_ = 1;
      break;
    }
    case kPrintSheets: {
      SheetInput in;
      in.usable_w = usable_w;
      in.usable_h = usable_h;
      in.piece_side = std::max(puz.CellWidth(), puz.CellHeight());
      for (int n = 0; n < puz.Count(); n++) {
        const Rect& o = puz.Piece(n).outline_box;
        in.outlines.push_back({o.w, o.h});
      }
      sheets_ = LayOutSheets(in, settings_.auto_zoom ? 100 : settings_.zoom);
      zoom_ = sheets_.zoom;
      pages_ = sheets_.pages;
      break;
    }
    default: {
      board_w_ = std::max<int>(1, puz.Board().client.w);
      board_h_ = std::max<int>(1, puz.Board().client.h);
      board_ = LayOutBoard(usable_w, usable_h, board_w_, board_h_,
                           settings_.auto_zoom ? 100 : settings_.zoom);
      zoom_ = board_.zoom;
      pages_ = 1;
      break;
    }
  }
}

gfx::Box PrintRenderer::FrameBox() const {
  if (settings_.mode != kPrintPicture || !settings_.frame) return {};
  return picture_.frame.Offset(area_.l, area_.t);
}

std::vector<std::string> PrintRenderer::CaptionLines() const {
  std::vector<std::string> lines;
  const VString title = game_.header.title.IsEmpty() ? tr::String(kMsgNoTitle) : game_.header.title;
  const VString player = game_.player.IsEmpty() ? tr::String(kMsgNoName) : game_.player;
  lines.push_back(std::string(tr::String(kMsgName).c_str()) + ": " + title.c_str() + " " +
                  tr::String(txt::kBy).c_str() + " " + player.c_str());
  // The dates the game was started and solved, kept as year x 10000 + month x 100 + day.
  auto date = [](int32_t ymd) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", ymd % 100, ymd / 100 % 100, ymd / 10000 % 100);
    return std::string(buf);
  };
  if (game_.date_start > 0) {
    lines.push_back(std::string(tr::String(kMsgStarted).c_str()) + ": " + date(game_.date_start));
    if (game_.stats.completion_date > 0) {
      lines.push_back(std::string(tr::String(kMsgSolved).c_str()) + ": " +
                      date(static_cast<int32_t>(game_.stats.completion_date)));
    }
  }
  lines.push_back(std::string(tr::String(kMsgTime).c_str()) + ": " +
                  TimeToText(static_cast<int32_t>(game_.stats.Elapsed()), 4).c_str());
  lines.push_back(std::string(tr::String(kMsgMoves).c_str()) + ": " +
                  std::to_string(game_.stats.moves));
  lines.push_back(std::string(tr::String(kMsgHelps).c_str()) + ": " +
                  std::to_string(game_.stats.helps));
  return lines;
}

bool PrintRenderer::JoinedAt(const SPuz& piece, gfx::Pt local) const {
  const Puz& puz = game_.puz;
  const gfx::Surface* mask = game_.sheets->Mask().Surface();
  const bool home = settings_.mode == kPrintPicture;
  // The point where the pieces meet: on the board as they lie, or in the picture at home (the
  // piece's sheet pixels turned back from its rotation).
  gfx::Pt at;
  if (home) {
    const Rect& h = game_.cut.pieces[static_cast<size_t>(piece.number)].outline;
    const gfx::Pt p =
        TurnPixel(local, piece.outline_box.w, piece.outline_box.h, (4 - piece.rotation) & 3);
    at = {h.x + p.x, h.y + p.y};
  } else {
    at = {piece.board_outline.x + local.x, piece.board_outline.y + local.y};
  }
  for (int side = 0; side < 4; side++) {
    if (!piece.IsJoined(side) || piece.neighbour[side] < 0) continue;
    const SPuz& n = puz.Piece(piece.neighbour[side]);
    gfx::Pt l;
    if (home) {
      const Rect& h = game_.cut.pieces[static_cast<size_t>(n.number)].outline;
      l = {at.x - h.x, at.y - h.y};
      if (l.x < 0 || l.y < 0 || l.x >= h.w || l.y >= h.h) continue;
      l = TurnPixel(l, h.w, h.h, n.rotation);
    } else {
      l = {at.x - n.board_outline.x, at.y - n.board_outline.y};
    }
    if (l.x < 0 || l.y < 0 || l.x >= n.outline_box.w || l.y >= n.outline_box.h) continue;
    const int sx = n.outline_box.x + l.x, sy = n.outline_box.y + l.y;
    const bool inside = mask->IsMono() ? !mask->Bit(sx, sy) : (mask->Row32(sy)[sx] & 0xFFFFFF) == 0;
    if (inside) return true;
  }
  return false;
}

const OutlineLoops& PrintRenderer::Loops(int piece) const {
  auto& slot = loops_[static_cast<size_t>(piece)];
  if (!slot) {
    const Rect o = game_.puz.Piece(piece).outline_box;
    slot = std::make_unique<OutlineLoops>(
        TraceMask(*game_.sheets->Mask().Surface(), o.x, o.y, o.w, o.h));
  }
  return *slot;
}

void PrintRenderer::Items(int p, std::vector<Item>* out) const {
  const Puz& puz = game_.puz;
  out->clear();
  switch (settings_.mode) {
    case kPrintPicture: {
      const double s = picture_.scale;
      for (int n = 0; n < puz.Count(); n++) {
        const SPuz& sp = puz.Piece(n);
        const Rect& home = game_.cut.pieces[static_cast<size_t>(n)].outline;
        const int x0 = area_.l + picture_.picture.l + Round(home.x * s);
        const int y0 = area_.t + picture_.picture.t + Round(home.y * s);
        const int x1 = area_.l + picture_.picture.l + Round((home.x + home.w) * s);
        const int y1 = area_.t + picture_.picture.t + Round((home.y + home.h) * s);
        out->push_back({n,
                        {x0, y0, x1, y1},
                        area_.l + picture_.picture.l + home.x * s,
                        area_.t + picture_.picture.t + home.y * s,
                        (4 - sp.rotation) & 3,
                        s});
      }
      break;
    }
    case kPrintSheets: {
      const double s = sheets_.Scale();
      for (int n = 0; n < puz.Count(); n++) {
        if (sheets_.page_of[static_cast<size_t>(n)] != p) continue;
        const Rect& o = puz.Piece(n).outline_box;
        const gfx::Pt at = sheets_.places[static_cast<size_t>(n)];
        const int x0 = area_.l + at.x, y0 = area_.t + at.y;
        out->push_back(
            {n,
             {x0, y0, x0 + std::max(1, Round(o.w * s)), y0 + std::max(1, Round(o.h * s))},
             double(x0),
             double(y0),
             0,
             s});
      }
      break;
    }
    default: {
      const double s = board_.scale;
      // Bottom of the pile first, so the pieces on top are drawn last.
      for (int level = static_cast<int>(puz.Order().size()) - 1; level >= 0; level--) {
        const SPuz& sp = puz.Piece(puz.Order()[static_cast<size_t>(level)]);
        if (sp.window != kMainBoard) continue;
        const Rect& b = sp.board_outline;
        out->push_back({sp.number,
                        {area_.l + Round(b.x * s), area_.t + Round(b.y * s),
                         area_.l + Round((b.x + b.w) * s), area_.t + Round((b.y + b.h) * s)},
                        area_.l + b.x * s,
                        area_.t + b.y * s,
                        0,
                        s});
      }
      break;
    }
  }
}

namespace {

// Text laid out in box (coordinates of the page at the target's factor, shift rows above the
// target's first row), drawn through a scratch picture of the box's size: a line cut by the edge of
// a band is then drawn in both bands, its halves meeting exactly.
void TextInto(gfx::Surface& target, int shift, const std::shared_ptr<const gfx::Font>& font,
              gfx::Colour colour, const gfx::Box& box, const std::string& text, unsigned flags) {
  const gfx::Box on_target = box.Offset(0, -shift).Intersect(target.Bounds());
  if (on_target.Empty()) return;
  auto scratch = gfx::Surface::Create(box.Width(), box.Height(), 32);
  if (!scratch) return;
  scratch->Fill(gfx::kWhitePixel);
  for (int y = on_target.t; y < on_target.b; y++) {
    std::memcpy(scratch->Row32(y + shift - box.t) + (on_target.l - box.l),
                target.Row32(y) + on_target.l, static_cast<size_t>(on_target.Width()) * 4);
  }
  gfx::Dc sd(scratch.get());
  sd.SetBackMode(gfx::BackMode::kTransparent);
  sd.SetTextColour(colour);
  sd.SetFont(font);
  gfx::Box local{0, 0, box.Width(), box.Height()};
  sd.DrawText(&local, text, flags);
  for (int y = on_target.t; y < on_target.b; y++) {
    std::memcpy(target.Row32(y) + on_target.l,
                scratch->Row32(y + shift - box.t) + (on_target.l - box.l),
                static_cast<size_t>(on_target.Width()) * 4);
  }
}

}  // namespace

void PrintRenderer::DrawText(gfx::Surface& target, double f, int band_top) const {
  const int shift = Round(band_top * f);
  gfx::Dc dc(&target);
  dc.SetOrigin({0, -shift});
  if (settings_.mode == kPrintPicture && settings_.caption && caption_h_ > 0) {
    const gfx::Box c = picture_.caption.Offset(area_.l, area_.t);
    const gfx::Box cf{Round(c.l * f), Round(c.t * f), Round(c.r * f), Round(c.b * f)};
    const int line = Round(kCaptionPoints * page_.dpi / 72.0 * 1.25 * zoom_ / 100.0 * f);
    const auto font =
        OpenFont("Times New Roman", Round(kCaptionPoints * page_.dpi / 72.0 * zoom_ / 100.0 * f));
    const std::vector<std::string> lines = CaptionLines();
    int y = cf.t + line / 4;
    for (const std::string& text : lines) {
      TextInto(target, shift, font, 0, {cf.l, y, cf.r, y + line}, text,
               gfx::kTextCentre | gfx::kTextSingleLine);
      y += line;
    }
    dc.FrameBox(cf, gfx::Brush::Solid(0), std::max(1, Round(page_.dpi / 150.0 * f)));
  }
  if (!settings_.footer.empty()) {
    TextInto(target, shift, OpenFont("Arial", Round(kFooterPoints * page_.dpi / 72.0 * f)),
             kFooterColour,
             {Round(area_.l * f), Round((area_.b - footer_h_) * f), Round(area_.r * f),
              Round(area_.b * f)},
             settings_.footer, gfx::kTextRight | gfx::kTextBottom | gfx::kTextSingleLine);
  }
}

bool PrintRenderer::DrawPage(int p, gfx::Surface& target, double f, int band_top,
                             std::vector<prn::PagePath>* paths,
                             const std::atomic<bool>* cancel) const {
  const int shift = Round(band_top * f);
  auto to_target = [&](const gfx::Box& b) {
    return gfx::Box{Round(b.l * f), Round(b.t * f) - shift, Round(b.r * f), Round(b.b * f) - shift};
  };
  if (settings_.mode == kPrintPicture && settings_.frame) {
    const gfx::Box fr = to_target(FrameBox());
    gfx::Dc dc(&target);
    dc.FillBox(fr, settings_.frame_colour);
    if (settings_.edge && picture_.edge_w > 0) {
      const int e = std::max(1, Round(picture_.edge_w * f));
      const gfx::Box pic = to_target(picture_.picture.Offset(area_.l, area_.t));
      const gfx::Colour dark = gfx::Rgb(gfx::RedOf(gfx::PixelOf(settings_.frame_colour)) / 2,
                                        gfx::GreenOf(gfx::PixelOf(settings_.frame_colour)) / 2,
                                        gfx::BlueOf(gfx::PixelOf(settings_.frame_colour)) / 2);
      // The edge line runs just inside the frame, next to the picture.
      const int half = std::max(1, (Round(picture_.frame_w * f) - e) / 2);
      dc.FrameBox(pic.Inflate(half + e, half + e), gfx::Brush::Solid(dark), e);
    }
  }
  std::vector<Item> items;
  Items(p, &items);
  const gfx::Surface& image = *game_.sheets->Image().Surface();
  const gfx::Surface& mask = *game_.sheets->Mask().Surface();
  const bool whole = settings_.mode == kPrintPicture && settings_.whole_picture &&
                     settings_.outlines && game_.picture && game_.picture->Ok();
  if (whole) {
    const gfx::Box pic = to_target(picture_.picture.Offset(area_.l, area_.t));
    gfx::Dc dst(&target);
    gfx::Dc src(const_cast<gfx::Surface*>(game_.picture->Surface()));
    dst.StretchBlt(pic, src, game_.picture->Surface()->Bounds(), gfx::kRopSrcCopy,
                   gfx::StretchMode::kSmooth);
  }
  for (const Item& it : items) {
    if (cancel != nullptr && cancel->load()) return false;
    if (!whole) {
      const Rect& o = game_.puz.Piece(it.piece).outline_box;
      DrawPiecePixels(target, image, mask, o, it.turns, it.x * f, it.y * f - shift, it.scale * f);
    }
  }
  if (settings_.outlines) {
    gfx::Dc dc(&target);
    dc.SetPen(gfx::Pen::Solid(kOutlineColour));
    for (const Item& it : items) {
      const Rect& o = game_.puz.Piece(it.piece).outline_box;
      const OutlineLoops& loops = Loops(it.piece);
      if (paths != nullptr) {
        prn::PagePath path;
        path.scale = it.scale;
        path.ox = it.x;
        path.oy = it.y;
        path.width = std::max(1.0, page_.dpi / 150.0);
        path.colour = kOutlineColour;
        for (const auto& loop : loops) {
          std::vector<gfx::Pt> turned;
          turned.reserve(loop.size());
          for (gfx::Pt pt : loop) turned.push_back(TurnPoint(pt, o.w, o.h, it.turns));
          path.loops.push_back(std::move(turned));
        }
        paths->push_back(std::move(path));
        continue;
      }
      auto to_page = [&](gfx::Pt pt) {
        const gfx::Pt t = TurnPoint(pt, o.w, o.h, it.turns);
        return gfx::Pt{Round((it.x + t.x * it.scale) * f),
                       Round((it.y + t.y * it.scale) * f) - shift};
      };
      const SPuz& sp = game_.puz.Piece(it.piece);
      if (settings_.mode != kPrintSheets && sp.HasAnyJoin()) {
        // A side that meets a joined neighbour is a seam, not a cut: the preview leaves it
        // out, edge by edge.
        for (const auto& loop : loops) {
          for (size_t i = 0; i < loop.size(); i++) {
            const gfx::Pt a = loop[i], b = loop[(i + 1) % loop.size()];
            const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
            gfx::Pt run_start = a;
            bool drawing = false;
            for (gfx::Pt c = a; !(c == b); c = {c.x + dx, c.y + dy}) {
              // The pixel on the far side of this unit edge, the piece lying on its right.
              const gfx::Pt out = dx > 0   ? gfx::Pt{c.x, c.y - 1}
                                  : dy > 0 ? gfx::Pt{c.x, c.y}
                                  : dx < 0 ? gfx::Pt{c.x - 1, c.y}
                                           : gfx::Pt{c.x - 1, c.y - 1};
              const bool seam = JoinedAt(sp, out);
              if (!seam && !drawing) {
                run_start = c;
                drawing = true;
              } else if (seam && drawing) {
                dc.Line(to_page(run_start).x, to_page(run_start).y, to_page(c).x, to_page(c).y);
                drawing = false;
              }
            }
            if (drawing)
              dc.Line(to_page(run_start).x, to_page(run_start).y, to_page(b).x, to_page(b).y);
          }
        }
        continue;
      }
      for (const auto& loop : loops) {
        std::vector<gfx::Pt> pts;
        pts.reserve(loop.size() + 1);
        for (gfx::Pt pt : loop) pts.push_back(to_page(pt));
        if (!pts.empty()) pts.push_back(pts.front());
        dc.Polyline(pts);
      }
    }
  }
  DrawText(target, f, band_top);
  return true;
}

bool PrintAllPages(const PrintRenderer& r, PrintJob& job, const std::atomic<bool>* cancel,
                   const std::function<void(int page)>& on_page, std::string* failure,
                   Status* step) {
  PrintDevice& dev = job.Device();
  const prn::PageFormat& fmt = dev.Format();
  for (int p = 0; p < r.Pages(); p++) {
    if (on_page) on_page(p);
    if (p > 0) {
      Status s = job.NewPage();
      if (s.Failed()) {
        if (step != nullptr) {
          *step = s;
        } else {
          *failure = s.Text().c_str();
          s.Take();
        }
        return false;
      }
    }
    std::vector<prn::PagePath> paths;
    // The page in bands when the player asked for them: 8 to begin with, twice as many while
    // a band's bitmap cannot be made and bands are still taller than 31 pixels.
    // Without the banding option the page is still drawn in strips of at most kStripRows rows:
    // a whole 300 dpi page would cost 35 MB here on top of the document's own copy.
    int bands = r.Settings().banding ? 8 : std::max(1, (fmt.height + kStripRows - 1) / kStripRows);
    std::unique_ptr<gfx::Surface> band;
    int band_h = fmt.height;
    while (true) {
      band_h = (fmt.height + bands - 1) / bands;
      band = gfx::Surface::CreateUncleared(fmt.width, band_h, 32);
      if (band || band_h <= 31) break;
      bands *= 2;
    }
    if (!band) {
      *failure = "(Printer Band)";
      return false;
    }
    for (int b = 0; b < bands; b++) {
      const int top = b * band_h;
      if (top >= fmt.height) break;
      band->Fill(gfx::kWhitePixel);
      // The outlines go on the page once, as vector paths; no band draws them as pixels.
      std::vector<prn::PagePath> again;
      if (!r.DrawPage(p, *band, 1.0, top, b == 0 ? &paths : &again, cancel)) return false;
      if (!dev.PutImage(*band, 0, top)) {
        *failure = dev.Failure();
        return false;
      }
    }
    for (const prn::PagePath& path : paths) {
      if (!dev.AddPath(path)) {
        *failure = dev.Failure();
        return false;
      }
    }
  }
  return true;
}
