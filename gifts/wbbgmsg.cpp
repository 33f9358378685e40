/*
 * Builds a modal card that shows a gift's message, and opens the link that may come with it. The
 * constructor measures the text first, because the window's height, the frame and the places of
 * the buttons all follow from the text box that Layout fills in. Painting then reuses those stored
 * rectangles without measuring again. A press on the link button goes through OpenGiftLink and
 * leaves the card open, while OK destroys it.
 */
#include "gifts/wbbgmsg.h"

#include <algorithm>
#include <cstring>

#include "framework/app.h"
#include "framework/control.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "gifts/giftlink.h"
#include "graphics/rectgeom.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"

namespace gifts {

namespace {

constexpr int kWidth = 480;
constexpr int kMargin = 22;  // from the window's edge to the text, the card's frame between
constexpr int kButtonWidth = 96, kButtonHeight = 28;
constexpr int kMinTextHeight = 60, kMaxTextHeight = 420;
constexpr gfx::Colour kPaper = gfx::Rgb(253, 248, 234);
constexpr gfx::Colour kBorder = gfx::Rgb(176, 128, 64);
constexpr gfx::Colour kInk = gfx::Rgb(48, 36, 24);
constexpr gfx::Colour kOutside = gfx::Rgb(236, 222, 190);

std::shared_ptr<const gfx::Font> OpenFont(const char* face, int points, bool bold) {
  gfx::FontRequest r;
  r.face = face;
  r.points = points;
  r.weight = bold ? gfx::FontRequest::kBold : gfx::FontRequest::kNormal;
  std::shared_ptr<const gfx::Font> f;
  if (gfx::Font::Open(r, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

// Lets the drawing code measure instead of paint: the box starts with the full width and no
// height, and DrawText sets its extent to the wrapped text.
int TextHeight(const std::shared_ptr<const gfx::Font>& font, const std::string& text, int width) {
  gfx::Dc dc;
  dc.SetFont(font);
  gfx::Box b{0, 0, width, 0};
  dc.DrawText(&b, text, gfx::kTextMeasure | gfx::kTextWordWrap);
  return b.Height();
}

// Returns the client height and sets text_box. A one-line text is raised to 60, so the box runs
// from y 62 to 122 and the height is 62 + 60 + 16 + 28 + 22 = 188, or 224 with the link's row.
// Text taller than 420 does not make the card grow further.
int Layout(const std::string& text, bool has_link, const std::shared_ptr<const gfx::Font>& big,
           Rect* text_box) {
  const int text_w = kWidth - 2 * kMargin - 16;
  const int h = std::clamp(TextHeight(big, text, text_w), kMinTextHeight, kMaxTextHeight);
  const int top = kMargin + 40;  // under the title's line
  *text_box = Rect{int16_t(kMargin + 8), int16_t(top), int16_t(text_w), int16_t(h)};
  int bottom = top + h + 16;
  if (has_link) bottom += kButtonHeight + 8;
  return bottom + kButtonHeight + kMargin;
}

}  // namespace

// The 200 given to the base is provisional; the real height is known once big_ is open, since
// Layout measures with it.
WBBGMsg::WBBGMsg(Window* owner, const char* title, const char* text, const std::string& link,
                 std::function<Status(const char* link)> open_link)
    : GameDialog(owner, kWidth, 200, title),
      title_(title ? title : ""),
      text_(text ? text : ""),
      link_(link),
      open_link_(std::move(open_link)),
      big_(OpenFont("Times New Roman", 15, false)),
      heading_(OpenFont("Times New Roman", 17, true)) {
  const int height = Layout(text_, !link_.empty(), big_, &text_box_);
  wm::WindowSystem& ws = App::Get()->Wm();
  if (Handle()) {
    const gfx::Pt size = ws.WindowSizeFor(Handle(), kWidth, height);
    // Centres the window; the lower bound of 0 keeps its top left corner on the screen when it is
    // larger than the screen.
    ws.SetRect(Handle(),
               gfx::Box::Xywh(std::max(0, (ws.ScreenWidth() - size.x) / 2),
                              std::max(0, (ws.ScreenHeight() - size.y) / 2), size.x, size.y));
  }
  card_ = Rect{8, 8, int16_t(kWidth - 16), int16_t(height - 16)};
  const int link_y = text_box_.Bottom() + 16;
  // These steps of 16 and 8 must match those in Layout, or OK no longer ends kMargin above the
  // lower edge.
  const int ok_y = link_.empty() ? link_y : link_y + kButtonHeight + 8;
  // OK is made first: it takes the focus, so that Enter closes the card and never opens the
  // link by surprise.
  Add("Button", 1, ctl::kTabStop | ctl::kDefaultButton,
      MakeRect((kWidth - kButtonWidth) / 2, ok_y, kButtonWidth, kButtonHeight), nullptr);
  if (!link_.empty()) {
    // Leaves 16 pixels on both sides of the link's text, up to 436 in all: a text of 100 gives a
    // button of 132 at x 174.
    const int w = std::min(kWidth - 2 * kMargin, Measure(link_.c_str()).x + 32);
    Add("Button", kIdLink, ctl::kTabStop, MakeRect((kWidth - w) / 2, link_y, w, kButtonHeight),
        link_.c_str());
  }
}

bool WBBGMsg::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WBBGMsg")) return true;
  return !exact && GameDialog::IsA(name, false);
}

void WBBGMsg::PaintBackground(gfx::Dc& dc) {
  const gfx::Box client = App::Get()->Wm().ClientRect(Handle());
  dc.FillBox(client, kOutside);
  const gfx::Box card = gfx::Box::Xywh(card_.x, card_.y, card_.w, card_.h);
  dc.FillBox(card, kPaper);
  dc.FrameBox(card, gfx::Brush::Solid(kBorder));
  // The second frame lies 3 pixels inside the first, hence 6 less in width and height.
  dc.FrameBox(gfx::Box::Xywh(card_.x + 3, card_.y + 3, card_.w - 6, card_.h - 6),
              gfx::Brush::Solid(kBorder));
}

void WBBGMsg::Paint(gfx::Dc& dc) {
  // Keeps the paper of PaintBackground visible behind the letters.
  dc.SetBackMode(gfx::BackMode::kTransparent);
  dc.SetTextColour(kBorder);
  if (heading_) dc.SetFont(heading_);
  gfx::Box head = gfx::Box::Xywh(kMargin, kMargin + 4, kWidth - 2 * kMargin, 28);
  dc.DrawText(&head, title_, gfx::kTextCentre | gfx::kTextSingleLine);
  // A short rule under the title.
  dc.FillBox(gfx::Box::Xywh(kWidth / 2 - 60, kMargin + 32, 120, 1), kBorder);
  dc.SetTextColour(kInk);
  if (big_) dc.SetFont(big_);
  gfx::Box body = gfx::Box::Xywh(text_box_.x, text_box_.y, text_box_.w, text_box_.h);
  dc.DrawText(&body, text_, gfx::kTextCentre | gfx::kTextWordWrap);
}

bool WBBGMsg::OnCommand(int id) {
  if (id == kIdLink) {
    OpenGiftLink(this, link_, open_link_);
    return true;
  }
  if (id == 1) {
    // Ends the card with result 1; no member is used after this.
    Destroy(1);
    return true;
  }
  return GameDialog::OnCommand(id);
}

void ShowGiftMessage(Window* owner, const char* title, const char* text, const std::string& link,
                     std::function<Status(const char* link)> open_link) {
  auto* box = new WBBGMsg(owner, title, text, link, std::move(open_link));
  box->Run();
}

bool OpenGiftLink(Window* owner, const std::string& link,
                  const std::function<Status(const char* link)>& open_link) {
  // The link is checked here even if the caller did so before. The first message quotes the link
  // as given, the second the checked form that was tried.
  const GiftLink checked = CheckGiftLink(link);
  if (!checked.valid || checked.link.empty()) {
    const VString text = tr::Format(kMsgInvalidLink, link.c_str());
    MessageBox(owner, text.c_str(), MessageBoxTitle(), kMbOk | kMbIconExclamation);
    return false;
  }
  Status st =
      open_link ? open_link(checked.link.c_str()) : App::Get()->ShellOpen(checked.link.c_str());
  if (st.Ok()) return true;
  // Marks the failure as dealt with, since the message below reports it.
  st.Take();
  const VString text = tr::Format(kMsgLinkNotOpened, checked.link.c_str());
  MessageBox(owner, text.c_str(), MessageBoxTitle(), kMbOk | kMbIconExclamation);
  return false;
}

}  // namespace gifts
