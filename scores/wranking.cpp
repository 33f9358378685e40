/*
 * Shows a ranking or a gift ranking as a table in a modal dialog and answers the id that closed
 * it. The constructor creates the window and lays it out; hooks and marked rows must be set before
 * Run, which centres the window, starts the slide and enters the modal loop. The slide is driven
 * by posted commands: HandleEvent passes each to Slide, which invalidates the window, and Paint
 * asks RowTop where each row stands. Paint pairs the texts of RowCells with columns_ by index, so
 * both must keep the same order. The ranking is only pointed to and must live until Run returns.
 */
#include "scores/wranking.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/texts.h"
#include "platform/controls/control.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "scores/scoretext.h"

namespace {

constexpr int kMargin = 10;
constexpr int kCellGap = 10;
constexpr int kButtonW = 90, kButtonH = 24, kButtonGap = 10;
constexpr int kTableFontPoints = 10;
constexpr gfx::Colour kWindow = gfx::Rgb(255, 255, 255);
constexpr gfx::Colour kTitleBack = gfx::Rgb(0, 0, 128);
constexpr gfx::Colour kBandBack = gfx::Rgb(128, 0, 128);
constexpr gfx::Colour kLiveRow = gfx::Rgb(0, 64, 255);
constexpr gfx::Colour kLocalRow = gfx::Rgb(0, 0, 128);
constexpr gfx::Colour kReceivedRow = gfx::Rgb(0, 128, 128);
constexpr gfx::Colour kMarkedBack = gfx::Rgb(255, 255, 192);
constexpr gfx::Colour kHeadText = gfx::Rgb(64, 64, 64);
constexpr int kIdHelpButton = 119;
constexpr int kTitleRanking = 535, kTitleFor = 503, kReceivedBand = 551;

// One hook shared by all ranking windows. Being a static inside a function, it is constructed on
// first use, so it can be set at any time, and the reference lets SetShowHook replace it.
std::function<void(WRanking&)>& ShowHook() {
  static std::function<void(WRanking&)> hook;
  return hook;
}

std::shared_ptr<const gfx::Font> OpenFont(const char* face, int points, bool bold = false) {
  gfx::FontRequest req;
  req.face = face;
  req.points = points;
  if (bold) req.weight = gfx::FontRequest::kBold;
  std::shared_ptr<const gfx::Font> f;
  if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

gfx::Pt Measure(const std::shared_ptr<const gfx::Font>& font, const std::string& text) {
  gfx::Dc dc;
  dc.SetFont(font);
  gfx::Box b{0, 0, 30000, 0};
  dc.DrawText(&b, text, gfx::kTextMeasure | gfx::kTextSingleLine);
  return {b.Width(), b.Height()};
}

// Rect takes 16-bit values, so the casts need coordinates within -32768 to 32767.
Rect Xywh(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

}  // namespace

// A ranking takes precedence: gift is kept only when ranking is null, so at most one of the two
// pointers is set and the other methods can branch on either. If Create fails, Layout is skipped
// and Run answers 0.
WRanking::WRanking(Window* owner, const Ranking* ranking, const GiftRanking* gift, unsigned mode,
                   int live_index, bool hide_live)
    : Window(owner, WF_DIALOG),
      ranking_(ranking),
      gift_(ranking == nullptr ? gift : nullptr),
      mode_(mode),
      live_(live_index),
      hide_live_(hide_live),
      head_font_(OpenFont("Arial", 12, true)),
      row_font_(OpenFont("Times New Roman", kTableFontPoints)),
      button_font_(OpenFont("MS Sans Serif", 8)) {
  wm::CreateParams p;
  p.style =
      wm::kStyleCaption | wm::kStyleCloseBox | wm::kStyleNoBackground | wm::kStyleDoubleClicks;
  p.frame = wm::Frame::kDialog;
  // Just a size to create the window with; Run sets the real one from width_ and height_, which
  // Layout works out.
  p.rect = gfx::Box::Xywh(0, 0, 32, 4);
  p.background = kWindow;
  if (owner != nullptr) p.parent = owner->Handle();
  p.title = tr::String(kTitleRanking).c_str();
  if (!Create(p)) return;
  Layout();
}

WRanking::~WRanking() = default;

void WRanking::SetShowHook(std::function<void(WRanking&)> hook) {
  ShowHook() = std::move(hook);
}

bool WRanking::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WRanking")) return true;
  return !exact && Window::IsA(name, false);
}

bool WRanking::Custom() const {
  return ranking_ != nullptr && ranking_->level == kCustomLevelIndex;
}

int WRanking::Rows() const {
  if (ranking_ != nullptr) return static_cast<int>(ranking_->entries.size());
  if (gift_ != nullptr) return static_cast<int>(gift_->entries.size());
  return 0;
}

// A gift ranking is tested first, so its topic wins even when the mode has kRankReceived.
int WRanking::HelpTopic() const {
  if (gift_ != nullptr) return kHelpGift;
  return (mode_ & kRankReceived) ? kHelpReceived : kHelpRanking;
}

// Works from top to bottom with y and from left to right with x, and leaves the results in the
// members that RowBox, Paint and Run use. It needs the window to exist, because it creates the
// buttons as its children.
void WRanking::Layout() {
  // Column widths from sample strings in the row font (headings may be wider).
  struct Sample {
    int heading;
    std::string sample;
    bool right;
  };
  // The order must match the order in which RowCells adds its texts: four columns for a gift
  // ranking, seven for a usual one, and eight for a custom one, which has the pieces after the
  // player.
  std::vector<Sample> samples;
  const std::string helps_sample = "123000";
  if (gift_ != nullptr) {
    samples = {{529, std::string(36, 'n'), false},
               {508, "00:00:00.0", true},
               {527, "-1.100.000", true},
               {573, "100.0%", true}};
  } else {
    samples.push_back({529, std::string(22, 'n'), false});
    if (Custom()) samples.push_back({500, "Pieces", true});
    samples.push_back({508, "00:00:00.0", true});
    samples.push_back({507, Custom() ? "1000 -" : "1000 (100%)", true});
    samples.push_back({504, helps_sample, true});
    samples.push_back({506, helps_sample, true});
    samples.push_back({527, "-11.100.000", true});
    samples.push_back({573, "100.0%", true});
  }
  // "Aj" has both a tall letter and one reaching below the line, so it gives a height that suits
  // other texts too.
  const gfx::Pt aj = Measure(row_font_, "Aj");
  row_h_ = aj.y + 2;
  number_w_ = Measure(row_font_, "25").x + 4;
  line_h_ = Measure(head_font_, "Aj").y + 6;
  int x = kMargin + number_w_ + kCellGap;
  columns_.clear();
  for (const Sample& s : samples) {
    const int w = std::max(Measure(row_font_, s.sample).x,
                           Measure(button_font_, tr::String(s.heading).c_str()).x);
    columns_.push_back(Column{s.heading, x, w, s.right});
    x += w + kCellGap;
  }
  // After the loop x includes a gap behind the last column, which is taken off before the right
  // margin is added.
  width_ = x + kMargin - kCellGap;
  int y = kMargin;
  band_y_ = y;
  // The band takes a line only for a received ranking; everything below moves down by it.
  if (mode_ & kRankReceived) y += line_h_;
  title_y_ = y;
  y += line_h_ + 4;
  heads_y_ = y;
  y += Measure(button_font_, "Aj").y + 4;
  rows_y_ = y;
  // Room is kept for the full number of rows even when the ranking has fewer, so the window's
  // height doesn't depend on the entries.
  y += row_h_ * kMaxRankingEntries + 10;
  // Buttons.
  std::vector<int> ids = (mode_ & kRankReceived) ? std::vector<int>{kIdMerge, 2, kIdHelpButton}
                                                 : std::vector<int>{1, kIdHelpButton};
  // Put second, so the first button stays the default one and Help stays last.
  if (mode_ & kRankCopyable) ids.insert(ids.begin() + 1, kIdCopy);
  // A button is as wide as its label needs, at least the usual width.
  std::vector<int> widths;
  int total = 0;
  for (int id : ids) {
    const int w = std::max(kButtonW, Measure(button_font_, tr::PlainLabel(id).c_str()).x + 40);
    widths.push_back(w);
    total += w;
  }
  total += (static_cast<int>(ids.size()) - 1) * kButtonGap;
  // Centres the row of buttons but never starts left of the margin. Two buttons of 90 with a gap
  // of 10 take 190, so in a window 600 wide they start at 205.
  int bx = std::max(kMargin, (width_ - total) / 2);
  for (size_t k = 0; k < ids.size(); k++) {
    const int id = ids[k];
    unsigned style = ctl::kTabStop | (k == 0 ? ctl::kDefaultButton : 0u);
    Control* c = Control::Create(this, "Button", id, style, Xywh(bx, y, widths[k], kButtonH),
                                 nullptr, button_font_);
    // Only buttons really created enter order_, which Run hands over as the focus order.
    if (c != nullptr) {
      buttons_[id] = WindowRefOf<Control>(c);
      order_.push_back(id);
    }
    bx += widths[k] + kButtonGap;
  }
  height_ = y + kButtonH + kMargin;
}

// Plain arithmetic with no check of the index, so it also serves the empty rows, whose numbers are
// painted all the same.
gfx::Box WRanking::RowBox(int index) const {
  return gfx::Box::Xywh(kMargin, rows_y_ + index * row_h_, width_ - 2 * kMargin, row_h_);
}

std::vector<std::string> WRanking::RowCells(int index) const {
  std::vector<std::string> cells;
  if (index < 0 || index >= Rows()) return cells;
  // The share of the first entry's score, so 750 against 1000 gives "75.0%". It is empty when
  // either score is zero or negative, which also rules out a division by zero. Multiplying by
  // 100.0 first makes the sum a double, so large scores don't overflow.
  auto percent_of_first = [](int32_t score, int32_t first) {
    if (score <= 0 || first <= 0) return std::string();
    double p = 100.0 * score / first;
    if (p < -99.9) p = -99.9;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", p);
    return std::string(buf);
  };
  if (gift_ != nullptr) {
    const GiftEntry& e = gift_->entries[static_cast<size_t>(index)];
    cells = {e.player.c_str(), scoretext::TimeText(e.time), scoretext::Grouped(e.points),
             percent_of_first(e.points, gift_->entries[0].points)};
    return cells;
  }
  const RankingEntry& e = ranking_->entries[static_cast<size_t>(index)];
  // Only the game in progress can be hidden. Its percentage is blanked along with the score, since
  // the score could be worked out from it.
  const bool hidden = hide_live_ && index == live_;
  cells.push_back(e.player.c_str());
  if (Custom()) cells.push_back(e.pieces == 0 ? "?" : std::to_string(e.pieces));
  cells.push_back(scoretext::TimeText(e.time));
  std::string solved = std::to_string(e.solved / 2);
  if (!Custom()) {
    // Twice the number of joins between neighbouring pieces in the grid, matching e.solved, which
    // is halved for display. For 10 by 10 it is 38 * 10 - 20 = 360, that is 180 joins; a solved of
    // 180 shows as "90 (50%)". A grid of one piece has no joins and gives 0, hence the test before
    // dividing. The 64-bit sums keep big grids from overflowing.
    const int64_t divisor =
        (4 * int64_t{ranking_->columns} - 2) * ranking_->rows - 2 * int64_t{ranking_->columns};
    const int64_t pct = divisor != 0 ? int64_t{e.solved} * 100 / divisor : 0;
    solved += " (" + std::to_string(pct) + "%)";
  }
  cells.push_back(solved);
  cells.push_back(std::to_string(e.moves));
  cells.push_back(std::to_string(e.helps));
  cells.push_back(hidden ? "?" : scoretext::Grouped(e.score));
  cells.push_back(hidden ? "" : percent_of_first(e.score, ranking_->entries[0].score));
  return cells;
}

// The order of the tests is the precedence: black rows override everything, and the game in
// progress keeps its own colour even if its entry counts as received. The range is checked before
// entries is read.
gfx::Colour WRanking::RowColour(int index) const {
  if (mode_ & kRankBlackRows) return 0;
  if (gift_ != nullptr) return kReceivedRow;
  if (index == live_) return kLiveRow;
  if (index >= 0 && index < Rows() && ranking_->entries[static_cast<size_t>(index)].IsReceived()) {
    return kReceivedRow;
  }
  return kLocalRow;
}

int WRanking::RowTop(int index) const {
  const int top = RowBox(index).t;
  // No slide is running, or it has taken its last step: the row is at its final place.
  if (slide_step_ < 0 || slide_step_ >= kSlideSteps) return top;
  const int done = slide_step_ * row_h_ / kSlideSteps;
  // The row inserted comes up from the end; those it passes move down to make way.
  if (index == slide_row_) {
    const int from = RowBox(slide_from_).t;
    // Goes in a straight line from the last row to its place. From row 9 to row 2 with rows 24
    // high the way is 168 pixels, so at step 6 of 12 the row has come up 84.
    return from + (top - from) * slide_step_ / kSlideSteps;
  }
  // At step 0 these rows stand one row higher, where they were before the insertion, and they move
  // down by done pixels. Rows outside the range don't move.
  if (index > slide_row_ && index <= slide_from_) return top - row_h_ + done;
  return top;
}

// Takes one step and posts the command for the next, due kSlideStepMs later, so the modal loop
// goes on serving other events in between. A command arriving when no slide runs is ignored.
void WRanking::Slide() {
  if (slide_step_ < 0) return;
  slide_step_++;
  App* app = App::Get();
  if (Handle() != wm::kNoWindow) app->Wm().Invalidate(Handle());
  if (slide_step_ < kSlideSteps) {
    app->PostCommand(this, cmd::kSlideStep, 0, static_cast<int64_t>(app->Ticks()) + kSlideStepMs);
    return;
  }
  // Reset before the callback, so that SlideStep already answers -1 when inserted is told.
  slide_step_ = -1;
  if (inserted) inserted();
}

void WRanking::Paint(gfx::Dc& dc) {
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Box client = ws.ClientRect(Handle());
  dc.FillBox(client, kWindow);
  // A raised frame.
  dc.FillBox(gfx::Box::Xywh(0, 0, client.Width(), 1), gfx::Rgb(255, 255, 255));
  dc.FillBox(gfx::Box::Xywh(0, client.Height() - 1, client.Width(), 1), gfx::Rgb(128, 128, 128));
  dc.SetBackMode(gfx::BackMode::kTransparent);
  const int inner = width_ - 2 * kMargin;
  if (mode_ & kRankReceived) {
    gfx::Box band = gfx::Box::Xywh(kMargin, band_y_, inner, line_h_ - 2);
    dc.FillBox(band, kBandBack);
    dc.SetFont(head_font_);
    dc.SetTextColour(gfx::Rgb(255, 255, 255));
    dc.DrawText(&band, tr::String(kReceivedBand).c_str(),
                gfx::kTextCentre | gfx::kTextVCentre | gfx::kTextSingleLine);
  }
  gfx::Box title = gfx::Box::Xywh(kMargin, title_y_, inner, line_h_);
  dc.FillBox(title, kTitleBack);
  std::string line =
      std::string(tr::String(kTitleRanking).c_str()) + " " + tr::String(kTitleFor).c_str() + ": ";
  if (ranking_ != nullptr) {
    line += ranking_->DisplayName().c_str();
  } else if (gift_ != nullptr) {
    // A gift ranking replaces the whole line, the usual heading included.
    line = std::string(gift_->title.c_str()) + " " + std::to_string(gift_->pieces) + " " +
           scoretext::StyleLongName(gift_->style);
  }
  dc.SetFont(head_font_);
  dc.SetTextColour(gfx::Rgb(255, 255, 255));
  // A copy, so the indent applies to the text while the title's background keeps its full width.
  gfx::Box tb = title;
  tb.l += 6;
  dc.DrawText(&tb, line, gfx::kTextVCentre | gfx::kTextSingleLine);
  dc.SetFont(button_font_);
  dc.SetTextColour(kHeadText);
  for (const Column& c : columns_) {
    gfx::Box b = gfx::Box::Xywh(c.x, heads_y_, c.w, row_h_);
    dc.DrawText(&b, tr::String(c.heading).c_str(),
                (c.right ? gfx::kTextRight : gfx::kTextLeft) | gfx::kTextSingleLine);
  }
  dc.FillBox(gfx::Box::Xywh(kMargin, rows_y_ - 2, inner, 1), gfx::Rgb(128, 128, 128));
  dc.SetFont(row_font_);
  // The numbers stay; the rows' contents may be sliding.
  dc.SetTextColour(kHeadText);
  for (int i = 0; i < kMaxRankingEntries; i++) {
    gfx::Box nb = gfx::Box::Xywh(kMargin, RowBox(i).t, number_w_, row_h_);
    dc.DrawText(&nb, std::to_string(i + 1), gfx::kTextRight | gfx::kTextSingleLine);
  }
  for (int i = 0; i < kMaxRankingEntries; i++) {
    gfx::Box row = RowBox(i);
    // Text and highlight follow the sliding position, while the number beside them was drawn at
    // the fixed one.
    row.t = RowTop(i);
    row.b = row.t + row_h_;
    if (std::find(marked_.begin(), marked_.end(), i) != marked_.end()) {
      gfx::Box mark = row;
      mark.l += number_w_ + 2;
      dc.FillBox(mark, kMarkedBack);
    }
    dc.SetTextColour(i < Rows() ? RowColour(i) : kHeadText);
    const std::vector<std::string> cells = RowCells(i);
    // Stops at the shorter of the two lists. An empty row has no cells, so nothing is drawn for
    // it.
    for (size_t k = 0; k < cells.size() && k < columns_.size(); k++) {
      const Column& c = columns_[k];
      gfx::Box b = gfx::Box::Xywh(c.x, row.t, c.w, row_h_);
      dc.DrawText(&b, cells[k],
                  (c.right ? gfx::kTextRight : gfx::kTextLeft) | gfx::kTextSingleLine);
    }
  }
}

int WRanking::Run() {
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  if (!Handle()) {
    Destroy(0);
    return 0;
  }
  // The layout sizes are those of the client area, so the outer size with caption and frame is
  // asked for before centring.
  const gfx::Pt size = ws.WindowSizeFor(Handle(), width_, height_);
  const int wx = std::max(0, (ws.ScreenWidth() - size.x) / 2);
  const int wy = std::max(0, (ws.ScreenHeight() - size.y) / 2);
  ws.SetRect(Handle(), gfx::Box::Xywh(wx, wy, size.x, size.y));
  if (!marked_.empty()) {
    // Rows count from 0, so ten entries give 9. A row marked there, or in an empty ranking, has no
    // way to go, and inserted is told at once, before the modal loop starts.
    const int last = std::min(Rows(), kMaxRankingEntries) - 1;
    if ((mode_ & kRankNoAnimation) || marked_[0] >= last) {
      if (inserted) inserted();
    } else {
      // Only the first marked row slides; any others are just highlighted. The posted command is
      // handled once the loop below runs.
      slide_row_ = marked_[0];
      slide_from_ = last;
      slide_step_ = 0;
      app->PostCommand(this, cmd::kSlideStep, 0, static_cast<int64_t>(app->Ticks()) + kSlideStepMs);
    }
  }
  return Control::RunModalWithFocus(
      this, order_,
      [this](int id) {
        auto it = buttons_.find(id);
        return it == buttons_.end() ? nullptr : it->second.Get();
      },
      [this] {
        if (ShowHook()) ShowHook()(*this);
      });
}

intptr_t WRanking::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      if (p.dc != nullptr) Paint(*p.dc);
      return ev.Handle();
    }
    case EV_HELP:
      if (help) help(HelpTopic());
      return ev.Handle();
    case EV_MOUSE: {
      auto& m = static_cast<MouseEvent&>(ev);
      // Only for a ranking with a game in progress. The fixed RowBox is used, so during a slide a
      // click counts for the row's final place.
      if (m.action == MA_LDBL && open_entry && live_ >= 0 && ranking_ != nullptr) {
        for (int i = 0; i < Rows(); i++) {
          if (RowBox(i).Contains(m.x, m.y)) {
            open_entry(i);
            return ev.Handle();
          }
        }
      }
      break;
    }
    case EV_COMMAND: {
      int id = static_cast<CommandEvent&>(ev).id;
      if (id == cmd::kClose) id = cmd::kCancel;  // the close box
      if (id == 1 || id == 2 || id == kIdMerge) {
        // The event is marked as handled first, and nothing of the window is used after Destroy.
        ev.Handle();
        // The place has to be read while the window still exists. Merging doesn't report it.
        if (closing && id != kIdMerge) closing(App::Get()->Wm().WindowRectOnScreen(Handle()));
        Destroy(id);
        return 0;
      }
      if (id == kIdHelpButton) {
        if (help) help(HelpTopic());
        return ev.Handle();
      }
      if (id == cmd::kSlideStep) {
        Slide();
        return ev.Handle();
      }
      if (id == kIdCopy) {
        if (copy_text) copy_text();
        return ev.Handle();
      }
      break;
    }
  }
  return Window::HandleEvent(ev);
}
