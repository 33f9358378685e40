/*
 * Shows a help book in a window of its own, laying each page out once and then painting it from
 * the result. A move to another page sets current_ and calls Layout, which builds page_ and turns
 * it into positioned runs; painting, mouse hits and the keyboard's choice of link all read those
 * runs. Runs are stored unscrolled, and scroll_ is subtracted when they are drawn or hit. Layout
 * must come before ScrollTo, which clamps against the height that Layout measured. HandleEvent
 * turns mouse, key and command events into these calls.
 */
#include "framework/whelp.h"

#include <algorithm>
#include <cstring>

#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/help.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "platform/controls/control.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"

namespace {

constexpr int kMsgSearchTitle = 12606;
constexpr int kMsgNothingFound = 12607;
constexpr int kMsgFound = 12608;
constexpr int kMsgMissingPage = 12609;
constexpr int kMsgNoHelp = 12610;
// The page that explains the help window itself.
constexpr int kHelpUsingHelp = 2;

constexpr int kClientWidth = 560;
constexpr int kClientHeight = 520;
// Beside a dialog the page is never made narrower than this; with less room the window keeps its
// place at the right of the screen.
constexpr int kNarrowestPage = 420;
constexpr int kSearchButtonWidth = 64;
constexpr int kBarHeight = 34;
constexpr int kMargin = 14;
constexpr int kStripWidth = 8;
constexpr int kBulletIndent = 18;
constexpr int kButtonHeight = 24;

constexpr gfx::Colour kPaper = gfx::Rgb(255, 255, 250);
constexpr gfx::Colour kInk = gfx::Rgb(24, 24, 24);
constexpr gfx::Colour kTitleInk = gfx::Rgb(20, 60, 120);
constexpr gfx::Colour kLinkInk = gfx::Rgb(0, 70, 200);
constexpr gfx::Colour kHoverInk = gfx::Rgb(200, 60, 0);
constexpr gfx::Colour kStrip = gfx::Rgb(225, 225, 220);
constexpr gfx::Colour kThumb = gfx::Rgb(150, 150, 160);

// Returns null when the font cannot be opened. Layout then reckons with a height of 14 and 7
// pixels for each character, so a word of four letters counts as 28 wide.
std::shared_ptr<const gfx::Font> OpenFont(const char* face, int points, bool bold,
                                          bool underline = false) {
  gfx::FontRequest req;
  req.face = face;
  req.points = points;
  req.weight = bold ? gfx::FontRequest::kBold : gfx::FontRequest::kNormal;
  req.underline = underline;
  std::shared_ptr<const gfx::Font> f;
  if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

constexpr int kKeyBackspace = 0x08;

}  // namespace

// The platform window comes first, because the sizing and the bar's controls need its handle. When
// that fails the constructor stops, with no buttons and empty control references. No page is
// chosen here: current_ stays at kNoPage until a topic or a search is asked for.
WHelp::WHelp(Window* owner, HelpBook book, std::string problem)
    : Window(owner, WF_DIALOG), book_(std::move(book)), problem_(std::move(problem)) {
  fonts_[kBody] = OpenFont("MS Sans Serif", 10, false);
  fonts_[kHeading] = OpenFont("MS Sans Serif", 11, true);
  fonts_[kTitle] = OpenFont("Times New Roman", 17, true);
  fonts_[kLink] = OpenFont("MS Sans Serif", 10, false, true);
  bar_font_ = OpenFont("MS Sans Serif", 8, false);
  wm::WindowSystem& ws = App::Get()->Wm();
  wm::CreateParams p;
  p.style = wm::kStyleCaption | wm::kStyleCloseBox | wm::kStyleNoBackground;
  p.frame = wm::Frame::kSizable;
  // A provisional size: WindowSizeFor needs the handle to work out the frame, and SetRect below
  // gives the real rectangle.
  p.rect = gfx::Box::Xywh(0, 0, 32, 4);
  p.background = ctl::colours::kFace;
  if (!Create(p)) return;
  int client_w = std::min(kClientWidth, ws.ScreenWidth() - 40);
  const int client_h = std::min(kClientHeight, ws.ScreenHeight() - 60);
  gfx::Pt size = ws.WindowSizeFor(Handle(), client_w, client_h);
  // To the right of the screen, where the board's middle stays in sight; beside a dialog it
  // belongs to, on the side with more room, when a narrower page fits there.
  int x = std::max(0, ws.ScreenWidth() - size.x - 24);
  const int y = std::max(0, (ws.ScreenHeight() - size.y) / 3);
  if (owner != nullptr && owner != App::Get()->MainWindow() && owner->Handle()) {
    const gfx::Box o = ws.WindowRect(owner->Handle());
    // The frame needs space too, so room is what remains for the client area. On a screen 1024
    // wide, with a dialog from 100 to 400 and a frame of 8, right is 620 and left is 96; room is
    // 612, the page keeps its width of 560 and x becomes 404.
    const int frame = size.x - client_w;
    const int right = ws.ScreenWidth() - o.r - 4, left = o.l - 4;
    const int room = std::max(left, right) - frame;
    if (room >= kNarrowestPage) {
      client_w = std::min(client_w, room);
      size = ws.WindowSizeFor(Handle(), client_w, client_h);
      x = right >= left ? o.r + 4 : o.l - 4 - size.x;
    }
  }
  ws.SetRect(Handle(), gfx::Box::Xywh(x, y, size.x, size.y));
  ws.SetTitle(Handle(), tr::String(txt::kTitleOfHelp).c_str());

  // The id of a button is also the id of its label. Its x and width here are provisional, since
  // PlaceBar sets both. A button that could not be made is not listed, and its reference reads as
  // null, which the users of these references check.
  auto button = [&](int id, unsigned style = 0) {
    Control* c =
        Control::Create(this, "Button", id, ctl::kTabStop | style,
                        Rect{0, 5, 64, int16_t(kButtonHeight)}, tr::Label(id).c_str(), bar_font_);
    if (c != nullptr) buttons_.emplace_back(c);
    return c;
  };
  button(kIdContents);
  back_button_ = WindowRefOf<Control>(button(kIdBack));
  forward_button_ = WindowRefOf<Control>(button(kIdForward));
  search_field_ = WindowRefOf<Control>(Control::Create(this, "Edit", kIdSearchText,
                                                       ctl::kTabStop | ctl::kBorder,
                                                       Rect{0, 7, 90, 20}, "", bar_font_));
  button(kIdSearch, ctl::kDefaultButton);
  PlaceBar(client_w);
  // Both history lists are still empty, so this disables Back and Forward.
  UpdateButtons();
}

void WHelp::PlaceBar(int client_w) {
  // Each button as wide as its label needs, at least its usual width; the search field takes
  // what the window's width leaves beside them.
  auto width_of = [&](const Control& c, int usual) {
    // The 18 pixels are room around the text: a label 70 wide makes a button of 88, while a short
    // one keeps the usual width.
    const int label = bar_font_ ? bar_font_->Measure(tr::PlainLabel(c.Id()).c_str()) : 0;
    return std::max(usual, label + 18);
  };
  int bx = 6;
  int search_w = kSearchButtonWidth;
  // The first pass places the other buttons in the order they were made and only measures the
  // search button, because the field standing before it must leave it room.
  for (const WindowRefOf<Control>& ref : buttons_) {
    Control* c = ref.Get();
    if (c == nullptr) continue;
    if (c->Id() == kIdSearch) {
      search_w = width_of(*c, kSearchButtonWidth);
      continue;
    }
    const int w = width_of(*c, c->Id() == kIdContents ? 78 : c->Id() == kIdBack ? 64 : 72);
    c->Move(Rect{int16_t(bx), 5, int16_t(w), int16_t(kButtonHeight)});
    bx += w + 4;
  }
  bx += 8;
  // With the usual widths bx is 240 here. A client width of 420 leaves 106 for the field; 560
  // would leave 246, which is cut to 170.
  const int field_w = std::clamp(client_w - bx - 4 - search_w - 6, 90, 170);
  if (Control* f = search_field_.Get()) f->Move(Rect{int16_t(bx), 7, int16_t(field_w), 20});
  bx += field_w + 6;
  for (const WindowRefOf<Control>& ref : buttons_) {
    Control* c = ref.Get();
    if (c != nullptr && c->Id() == kIdSearch)
      c->Move(Rect{int16_t(bx), 5, int16_t(search_w), int16_t(kButtonHeight)});
  }
}

// A window that goes while it is active has last told the hook true, so the hook is told here that
// the reading has ended.
WHelp::~WHelp() {
  if (reading_) help::TellReading(false);
}

bool WHelp::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WHelp")) return true;
  return !exact && Window::IsA(name, false);
}

// The client area without the bar. The scroll strip still lies inside it, at the right edge.
gfx::Box WHelp::PageBox() const {
  gfx::Box c = App::Get()->Wm().ClientRect(Handle());
  c.t = kBarHeight;
  return c;
}

void WHelp::ShowTopic(int topic) {
  Go({topic, {}, 0});
}

// The words are kept in the Place, so going back to the results runs the search again.
void WHelp::ShowSearch(const std::string& words) {
  Go({kSearchPage, words, 0});
}

// The page being left takes its scroll offset into the back list, so that Back returns to the same
// spot. A new visit drops the forward list: from A to B, back to A and then to C leaves nothing to
// go forward to.
void WHelp::Go(const Place& place) {
  if (current_.topic != kNoPage) {
    current_.scroll = scroll_;
    back_.push_back(current_);
    forward_.clear();
  }
  current_ = place;
  Layout();
  ScrollTo(place.scroll);
  UpdateButtons();
}

// Does not use Go, which would clear forward_. With A and B in back_ and C shown, it shows B,
// leaving A in back_ and C in forward_.
void WHelp::Back() {
  if (back_.empty()) return;
  current_.scroll = scroll_;
  forward_.push_back(current_);
  current_ = back_.back();
  back_.pop_back();
  Layout();
  ScrollTo(current_.scroll);
  UpdateButtons();
}

// The mirror of Back. Both lists are stacks, so the page that Back left most recently is the first
// to return.
void WHelp::Forward() {
  if (forward_.empty()) return;
  current_.scroll = scroll_;
  back_.push_back(current_);
  current_ = forward_.back();
  forward_.pop_back();
  Layout();
  ScrollTo(current_.scroll);
  UpdateButtons();
}

Control* WHelp::SearchField() const {
  return search_field_.Get();
}

void WHelp::UpdateButtons() {
  for (const auto& [ref, on] :
       {std::pair{back_button_, CanGoBack()}, {forward_button_, CanGoForward()}}) {
    if (Control* c = ref.Get()) App::Get()->Wm().EnableWindow(c->Handle(), on);
  }
}

// Rebuilds what depends on current_ and the window's width: page_, then runs_, then
// content_height_. It leaves scroll_ alone, so each caller follows it with ScrollTo to bring the
// offset into range.
void WHelp::Layout() {
  // The page to show: a page of the book, the results of a search, or a note of what is missing.
  page_ = HelpPage();
  page_.topic = current_.topic;
  auto text_block = [](HelpBlock::Kind kind, std::string text) {
    HelpBlock b;
    b.kind = kind;
    b.spans.push_back({std::move(text), -1});
    return b;
  };
  if (current_.topic == kSearchPage) {
    page_.title = tr::Format(kMsgSearchTitle, current_.search.c_str()).c_str();
    const std::vector<int> found = book_.Search(current_.search);
    if (found.empty()) {
      page_.blocks.push_back(text_block(
          HelpBlock::kParagraph, tr::Format(kMsgNothingFound, current_.search.c_str()).c_str()));
    } else {
      page_.blocks.push_back(text_block(HelpBlock::kParagraph, tr::String(kMsgFound).c_str()));
      for (int t : found) {
        HelpBlock b;
        b.kind = HelpBlock::kBullet;
        // A result is a bullet with a single linked span, so it is followed like a link on an
        // ordinary page.
        b.spans.push_back({book_.Page(t)->title, t});
        page_.blocks.push_back(std::move(b));
      }
    }
  } else if (const HelpPage* p = book_.Page(current_.topic)) {
    page_ = *p;
  } else {
    page_.title = tr::String(txt::kTitleOfHelp).c_str();
    // An empty book is explained by problem_; a book that only lacks this page gets a note with
    // the topic's number and, if it has a contents page, a link to it.
    const std::string note = book_.Empty()
                                 ? std::string(tr::Format(kMsgNoHelp, problem_.c_str()).c_str())
                                 : std::string(tr::Format(kMsgMissingPage, current_.topic).c_str());
    page_.blocks.push_back(text_block(HelpBlock::kParagraph, note));
    if (book_.Has(HelpBook::kContents)) {
      HelpBlock b;
      b.spans.push_back({book_.Page(HelpBook::kContents)->title, HelpBook::kContents});
      page_.blocks.push_back(std::move(b));
    }
  }

  runs_.clear();
  const gfx::Box area = PageBox();
  // The strip's width is kept free even when no strip is drawn. A client width of 560 puts the
  // right margin at 538; the lower bound of 94 leaves a column to wrap in when the window is very
  // narrow.
  const int right = std::max(kMargin + 80, area.Width() - kMargin - kStripWidth);
  gfx::Dc dc;
  int y = area.t + kMargin;
  auto height = [&](int font) { return fonts_[font] ? fonts_[font]->Height() : 14; };
  auto width = [&](int font, const std::string& s) {
    dc.SetFont(fonts_[font]);
    return fonts_[font] ? dc.MeasureText(s).x : static_cast<int>(s.size()) * 7;
  };
  // Words flow from left to right and wrap at the right margin; a link's words stay links. A
  // word may be made of pieces of several spans ("(" before a link): it wraps as one.
  auto flow = [&](const std::vector<HelpSpan>& spans, int font, int left) {
    struct Piece {
      std::string text;  // without its trailing space
      int font, link, width, advance;
      bool space_after;
    };
    // One list of pieces for each word. The spans "See (", a link "Board" and ") first" give three
    // words: See, (Board) and first, the second made of three pieces in two fonts.
    std::vector<std::vector<Piece>> words(1);
    for (const HelpSpan& s : spans) {
      const int f = s.link >= 0 ? kLink : font;
      size_t pos = 0;
      while (pos < s.text.size()) {
        size_t end = s.text.find(' ', pos);
        const bool space = end != std::string::npos;
        end = space ? end : s.text.size();
        std::string text = s.text.substr(pos, end - pos);
        pos = space ? end + 1 : end;
        if (!text.empty()) {
          const int w = width(f, text);
          words.back().push_back({text, f, s.link, w, w + (space ? width(f, " ") : 0), space});
        } else if (space && !words.back().empty()) {
          // A span that starts with a space ends the word of the span before it.
          words.back().back().advance += width(f, " ");
        }
        // Only a word that has pieces is closed, so several spaces in a row count as one break.
        if (space && !words.back().empty()) words.emplace_back();
      }
    }
    int x = left;
    const int line = height(font) + 3;
    bool any = false;
    for (const std::vector<Piece>& word : words) {
      if (word.empty()) continue;
      // The last piece counts without its trailing space, so a word that just fits is not wrapped
      // because of the space after it.
      int w = 0;
      for (size_t i = 0; i < word.size(); i++)
        w += i + 1 < word.size() ? word[i].advance : word[i].width;
      // A word wider than the whole line stays at the start of its line and runs past the margin.
      // Without the test of x against left, wrapping it would first leave an empty line.
      if (x > left && x + w > right) {
        x = left;
        y += line;
      }
      for (const Piece& p : word) {
        runs_.push_back({gfx::Box::Xywh(x, y, p.width, line - 3), p.text, p.font, p.link});
        x += p.advance;
      }
      any = true;
    }
    // Text without any words takes up no height.
    if (any) y += line;
  };
  flow({{page_.title, -1}}, kTitle, kMargin);
  y += 8;
  HelpBlock::Kind previous = HelpBlock::kHeading;
  for (const HelpBlock& b : page_.blocks) {
    // A list stands apart from the text after it.
    if (previous == HelpBlock::kBullet && b.kind != HelpBlock::kBullet) y += 5;
    previous = b.kind;
    switch (b.kind) {
      case HelpBlock::kHeading:
        y += 6;
        flow(b.spans, kHeading, kMargin);
        y += 2;
        break;
      case HelpBlock::kBullet: {
        // flow moves y below the last line, so the top is kept to set the mark beside the first
        // one. The mark's run follows the text and has no link, which also keeps two neighbouring
        // bullets that link to one topic apart in ChooseLink.
        const int top = y;
        flow(b.spans, kBody, kMargin + kBulletIndent);
        runs_.push_back({gfx::Box::Xywh(kMargin + 6, top, 8, height(kBody)), "\x95", kBody, -1});
        y += 2;
        break;
      }
      case HelpBlock::kParagraph:
        flow(b.spans, kBody, kMargin);
        y += 7;
        break;
    }
  }
  // The words of one link on one line are underlined as one, across the spaces between them.
  for (size_t i = 0; i + 1 < runs_.size(); i++) {
    Run& a = runs_[i];
    const Run& b = runs_[i + 1];
    if (a.link >= 0 && a.link == b.link && a.box.t == b.box.t && a.box.r < b.box.l) {
      a.text += ' ';
      a.box.r = b.box.l;
    }
  }
  // y counts from the top of the client area, so the bar's height is taken off to get the height
  // of the page alone.
  content_height_ = y + kMargin - area.t;
  hover_link_ = -1;
  // An index into the runs just replaced would point at some other text.
  chosen_run_ = -1;
  if (Handle()) App::Get()->Wm().Invalidate(Handle());
}

// Content of 900 in a page box of 486 allows offsets from 0 to 414; a page that fits whole stays
// at 0. An unchanged offset needs no repaint here, as Layout has already asked for one when the
// page is new.
void WHelp::ScrollTo(int y) {
  const int most = std::max(0, content_height_ - PageBox().Height());
  const int to = std::clamp(y, 0, most);
  if (to == scroll_) return;
  scroll_ = to;
  if (Handle()) App::Get()->Wm().Invalidate(Handle());
}

int WHelp::LinkAt(int x, int y) const {
  // Scrolled runs can lie behind the bar, where they are clipped from view but would still be hit.
  if (y < kBarHeight) return -1;
  for (const Run& r : runs_) {
    if (r.link >= 0 && r.box.Offset(0, -scroll_).Inflate(1, 1).Contains(x, y)) return r.link;
  }
  return -1;
}

int WHelp::ChosenLink() const {
  return chosen_run_ >= 0 && chosen_run_ < static_cast<int>(runs_.size()) ? runs_[chosen_run_].link
                                                                          : -1;
}

bool WHelp::ChooseLink(int step) {
  // The first run of every link: a link's words follow one another in the runs.
  std::vector<int> starts;
  for (int i = 0; i < static_cast<int>(runs_.size()); i++) {
    if (runs_[i].link >= 0 && (i == 0 || runs_[i - 1].link != runs_[i].link)) starts.push_back(i);
  }
  int at = -1;
  for (int i = 0; i < static_cast<int>(starts.size()); i++)
    if (starts[i] == chosen_run_) at = i;
  // With nothing chosen yet, Tab starts at the first link and Shift+Tab at the last. On a page
  // without links next is 0 or -1, and both fail the range test below.
  const int next = at < 0 ? (step > 0 ? 0 : static_cast<int>(starts.size()) - 1) : at + step;
  App::Get()->Wm().Invalidate(Handle());
  if (next < 0 || next >= static_cast<int>(starts.size())) {
    chosen_run_ = -1;
    return false;
  }
  chosen_run_ = starts[next];
  // Into sight, with a line to spare.
  const gfx::Box page = PageBox();
  const gfx::Box& b = runs_[chosen_run_].box;
  // Boxes are unscrolled, so the offset is taken off before comparing. A link ending at 650, with
  // the page's bottom at 520 and no scroll, asks for 138, which puts its end at 512.
  if (b.t - scroll_ < page.t + 8) ScrollTo(b.t - page.t - 8);
  if (b.b - scroll_ > page.b - 8) ScrollTo(b.b - page.b + 8);
  return true;
}

// The scroll is taken off the point, so for a link out of sight it can fall outside the page.
gfx::Pt WHelp::LinkPoint(int topic) const {
  for (const Run& r : runs_) {
    if (r.link == topic) return {(r.box.l + r.box.r) / 2, (r.box.t + r.box.b) / 2 - scroll_};
  }
  return {-1, -1};
}

// Fills the bar and the page itself, because the window is created without a background.
void WHelp::Paint(gfx::Dc& dc) {
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Box client = ws.ClientRect(Handle());
  dc.FillBox(gfx::Box{client.l, client.t, client.r, kBarHeight - 1}, ctl::colours::kFace);
  dc.FillBox(gfx::Box{client.l, kBarHeight - 1, client.r, kBarHeight}, gfx::Rgb(160, 160, 160));
  const gfx::Box page = PageBox();
  dc.FillBox(page, kPaper);
  dc.Save();
  // Runs partly scrolled out of sight would otherwise be drawn over the bar.
  dc.IntersectClip(page);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  for (const Run& r : runs_) {
    const gfx::Box b = r.box.Offset(0, -scroll_);
    if (b.b < page.t || b.t > page.b) continue;
    dc.SetFont(fonts_[r.font]);
    // Hovering is kept as a topic, not a run, so all the words leading to that topic change colour
    // together.
    dc.SetTextColour(r.link >= 0        ? (r.link == hover_link_ ? kHoverInk : kLinkInk)
                     : r.font == kTitle ? kTitleInk
                                        : kInk);
    dc.TextOut(b.l, b.t, r.text);
  }
  // The link chosen from the keyboard is framed: one frame for its words on each line.
  gfx::Box line;
  // Walks on from the chosen run while the topic stays the same. A change of top means a new line:
  // the frame gathered so far is drawn and a new one begun. With nothing chosen the loop does not
  // start and no frame is drawn.
  for (int i = chosen_run_; i >= 0 && i < static_cast<int>(runs_.size()); i++) {
    if (runs_[i].link != runs_[chosen_run_].link) break;
    const gfx::Box& b = runs_[i].box;
    if (!line.Empty() && b.t != line.t) {
      dc.FrameBox(line.Offset(0, -scroll_).Inflate(2, 1), gfx::Brush::Solid(kLinkInk));
      line = gfx::Box();
    }
    line =
        line.Empty() ? b : gfx::Box{std::min(line.l, b.l), line.t, std::max(line.r, b.r), line.b};
  }
  if (!line.Empty())
    dc.FrameBox(line.Offset(0, -scroll_).Inflate(2, 1), gfx::Brush::Solid(kLinkInk));
  // The scroll strip: where the part in sight lies in the whole page.
  const gfx::Box strip{page.r - kStripWidth, page.t, page.r, page.b};
  if (content_height_ > page.Height()) {
    dc.FillBox(strip, kStrip);
    // The thumb's share of the strip is the page's share of the content, but at least 20 pixels. A
    // page of 486 and content of 972 give a thumb of 243, and a scroll of 243 puts its top 121
    // below the strip's.
    const int h = std::max(20, page.Height() * page.Height() / content_height_);
    const int top =
        page.t + (page.Height() - h) * scroll_ / std::max(1, content_height_ - page.Height());
    dc.FillBox(gfx::Box{strip.l + 1, top, strip.r - 1, top + h}, kThumb);
  }
  dc.Restore();
}

// A case that ends in break passes the event on to Window; the others end it here.
intptr_t WHelp::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      if (p.dc) Paint(*p.dc);
      return ev.Handle();
    }
    case EV_SIZE:
      Layout();
      // A new width changes the wrapping, so the page may have become too short for the old
      // offset.
      ScrollTo(scroll_);
      break;
    case EV_HELP:
      ShowTopic(kHelpUsingHelp);
      return ev.Handle();
    case EV_PRETRANSLATE: {
      // While the page itself has the keys, Tab goes from link to link and Enter follows the
      // chosen one; past the last link Tab goes on to the bar's controls.
      wm::Msg* m = static_cast<PretranslateEvent&>(ev).msg;
      if (m->kind != wm::MsgKind::kKeyDown || App::Get()->Wm().Focus() != Handle()) break;
      if (m->key == wm::kKeyTab && !(m->mods & (wm::kModCtrl | wm::kModAlt))) {
        if (!ChooseLink((m->mods & wm::kModShift) ? -1 : 1)) break;
        // The message must no longer read as a key press, or the same key could act a second time
        // further on.
        m->kind = wm::MsgKind::kNone;
        return ev.Handle();
      }
      if (m->key == wm::kKeyEnter && ChosenLink() >= 0) {
        m->kind = wm::MsgKind::kNone;
        ShowTopic(ChosenLink());
        return ev.Handle();
      }
      break;
    }
    case EV_ACTIVATE: {
      const bool active = static_cast<FlagEvent&>(ev).flag;
      // The hook hears of changes only; repeated events with the same state are dropped.
      if (active != reading_) {
        reading_ = active;
        help::TellReading(active);
      }
      break;
    }
    // The history holds topic numbers and search words, not texts, so it carries over to the new
    // book.
    case EV_LANGUAGE: {
      // The help of the new language, at the same page, with the window's own texts.
      book_ = help::LoadBook(&problem_);
      wm::WindowSystem& ws = App::Get()->Wm();
      ws.SetTitle(Handle(), tr::String(txt::kTitleOfHelp).c_str());
      for (const WindowRefOf<Control>& ref : buttons_) {
        if (Control* c = ref.Get()) c->SetText(tr::Label(c->Id()).c_str());
      }
      // The new labels differ in width, so the bar is placed again after the texts are set.
      PlaceBar(ws.ClientRect(Handle()).Width());
      Layout();
      ScrollTo(scroll_);
      break;
    }
    case EV_COMMAND: {
      const int id = static_cast<CommandEvent&>(ev).id;
      switch (id) {
        case kIdContents:
          ShowTopic(HelpBook::kContents);
          return ev.Handle();
        case kIdBack:
          Back();
          return ev.Handle();
        case kIdForward:
          Forward();
          return ev.Handle();
        case kIdSearch: {
          const std::string words =
              search_field_.Get() != nullptr ? search_field_.Get()->GetText().c_str() : "";
          // An empty field leaves the page and the history as they are.
          if (!words.empty()) ShowSearch(words);
          return ev.Handle();
        }
        case 1:
          return ev.Handle();
        case cmd::kCancel:
        case cmd::kClose:
          // Destroy can delete this object, so nothing of it may be touched afterwards.
          Destroy(0);
          return 0;
      }
      break;
    }
    case EV_MOUSE: {
      auto& m = static_cast<MouseEvent&>(ev);
      const gfx::Box page = PageBox();
      if (m.action == MA_WHEEL) {
        ScrollTo(scroll_ - m.notches * 48);
        return ev.Handle();
      }
      if (m.action == MA_MOVE) {
        const int link = LinkAt(m.x, m.y);
        if (link != hover_link_) {
          hover_link_ = link;
          App::Get()->Wm().Invalidate(Handle());
        }
        return ev.Handle();
      }
      if (m.action == MA_LDOWN) {
        // Unlike a press on the page, this leaves the focus where it is. A page 486 high moves by
        // 446, so 40 pixels of the old view stay in sight.
        if (m.x >= page.r - kStripWidth && m.y >= page.t) {
          // A press on the strip pages towards it.
          const int thumb = page.t + page.Height() * scroll_ / std::max(1, content_height_);
          ScrollTo(scroll_ + (m.y < thumb ? -1 : 1) * (page.Height() - 40));
          return ev.Handle();
        }
        // A press on the page gives it the keys (scrolling, Tab through the links).
        App::Get()->Wm().SetFocus(Handle());
        const int link = LinkAt(m.x, m.y);
        if (link >= 0) ShowTopic(link);
        return ev.Handle();
      }
      if (m.action == MA_RDOWN) {
        Back();
        return ev.Handle();
      }
      break;
    }
    case EV_SETCURSOR: {
      auto& p = static_cast<PointEvent&>(ev);
      App::Get()->Wm().SetCursor(LinkAt(p.x, p.y) >= 0 ? wm::kCursorHand : wm::kCursorArrow);
      return ev.Handle();
    }
    case EV_KEY: {
      auto& k = static_cast<KeyEvent&>(ev);
      if (k.kind != KEY_DOWN) break;
      const int page = PageBox().Height() - 40;
      const bool alt = (k.key_flags & KF_ALT) != 0;
      switch (k.vkey) {
        case wm::kKeyPageDown:
        case wm::kKeySpace:
          ScrollTo(scroll_ + page);
          return ev.Handle();
        case wm::kKeyPageUp:
          ScrollTo(scroll_ - page);
          return ev.Handle();
        case wm::kKeyDown:
          ScrollTo(scroll_ + 24);
          return ev.Handle();
        case wm::kKeyUp:
          ScrollTo(scroll_ - 24);
          return ev.Handle();
        case wm::kKeyHome:
          ScrollTo(0);
          return ev.Handle();
        case wm::kKeyEnd:
          // The full height lies beyond the last offset, and ScrollTo cuts it back to the end of
          // the page.
          ScrollTo(content_height_);
          return ev.Handle();
        case kKeyBackspace:
          Back();
          return ev.Handle();
        case wm::kKeyLeft:
          if (alt) Back();
          if (alt) return ev.Handle();
          break;
        case wm::kKeyRight:
          if (alt) Forward();
          if (alt) return ev.Handle();
          break;
      }
      break;
    }
  }
  return Window::HandleEvent(ev);
}
