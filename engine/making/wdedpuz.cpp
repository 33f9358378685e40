/*
 * Builds and runs the panel beside the puzzle editor, where the levels, title, options and zoom of
 * a new puzzle are entered. Open creates the controls from top to bottom and then fits the window
 * to them. The editor owns the real state: commands and zoom changes are passed to it, while
 * Values gives the raw entries and CheckPanel turns such entries into grids or into the first
 * mistake. The piece counts depend on the editor's output size, so UpdateCounts must follow a
 * change of either the level texts or that size.
 */
#include "engine/making/wdedpuz.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/board/gamesession.h"
#include "engine/dialogs/gamedialog.h"
#include "engine/making/wedpuz.h"
#include "foundation/textfmt.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/help.h"
#include "framework/infoctl.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "platform/controls/control.h"
#include "platform/controls/slider.h"

namespace {

// The panel's grid, in pixels.
constexpr int kMargin = 8;
constexpr int kRowHeight = 24;
constexpr int kNumberWidth = 36;
constexpr int kFieldX = kMargin + kNumberWidth + 4;
constexpr int kFieldWidth = 80;  // "100X100" and room around it
constexpr int kCountX = kFieldX + kFieldWidth + 8;
constexpr int kCountWidth = 64;  // "(99999)"
constexpr int kCheckHeight = 20;
constexpr int kButtonHeight = 24;
// The captions before the title field, the zoom slider and the size, and where those start.
constexpr int kCaptionWidth = 70;
constexpr int kValueX = kMargin + kCaptionWidth + 4;
constexpr int kHelpTopic = 153;

// The leading number of a text, as an edit's value gives it.
int LeadingNumber(const char* text) {
  // "100X100" gives 100, and a text without a leading number gives 0, which the callers refuse
  // together with negative numbers.
  return std::atoi(text);
}

bool Blank(const VString& s) {
  return s.IsBlank();
}

}  // namespace

VString LevelCountText(const char* text, int out_w, int out_h) {
  VString t(text);
  // Half-typed entries are normal here, so whatever gives no grid shows "--" and raises no
  // message. A grid of 4 rows and 6 columns shows "(24)".
  if (t.IsBlank() || LeadingNumber(t) <= 0) return VString("--");
  GridChoice grid;
  Status st = CustomGrid(t, out_w, out_h, &grid);
  if (st.Failed()) {
    st.Take();
    return VString("--");
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%d)", grid.rows * grid.columns);
  return VString(buf);
}

PanelCheck CheckPanel(const PanelValues& v, int out_w, int out_h) {
  PanelCheck c;
  for (int i = 0; i < kMakingLevels; i++) {
    // Blank rows are skipped, so the list is packed: with only fields 1 and 3 filled it has two
    // entries.
    if (Blank(v.levels[i])) continue;
    if (LeadingNumber(v.levels[i]) <= 0) {
      c.control = kIdLevel0 + i;
      c.message = 807;
      // Levels accepted before the mistake are dropped, so a failed check never carries a partial
      // list.
      c.levels.clear();
      return c;
    }
    GridChoice grid;
    Status st = CustomGrid(v.levels[i], out_w, out_h, &grid);
    if (st.Failed()) {
      c.control = kIdLevel0 + i;
      // The detail is copied before Take hands over the code.
      c.error_detail = st.Detail();
      c.error_code = st.Take();
      c.levels.clear();
      return c;
    }
    c.levels.push_back({grid.rows, grid.columns});
  }
  // The list is empty here only when all level fields are blank. That is accepted when custom cuts
  // are allowed, as the player can then still choose a size.
  if (Blank(v.levels[0]) && !v.custom_allowed && c.levels.empty()) {
    c.control = kIdLevel0;
    c.message = 808;
    return c;
  }
  VString title(v.title);
  title.Trim();
  if (title.IsEmpty()) {
    c.control = kIdTitle;
    c.message = 804;
    c.levels.clear();
  } else if (!NameTravels(title)) {
    c.control = kIdTitle;
    c.message = kMsgNameCannotTravel;
    c.levels.clear();
  }
  return c;
}

WDEdPuz::WDEdPuz(WEdPuz* editor) : Window(editor, WF_DIALOG), editor_(editor) {}

bool WDEdPuz::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WDEdPuz")) return true;
  return !exact && Window::IsA(name, false);
}

Control* WDEdPuz::Add(const char* cls, int id, unsigned style, Rect r, const char* text) {
  return Control::Create(this, cls, id, style, r, text);
}

Control* WDEdPuz::Item(int id) const {
  // The const_cast lets const methods such as Values look up controls, since AttachId wants a
  // non-const window.
  return Control::AttachId(const_cast<WDEdPuz*>(this), id);
}

bool WDEdPuz::Open() {
  wm::WindowSystem& ws = App::Get()->Wm();
  // Made at its first size and then fitted to the controls.
  wm::CreateParams p;
  // The editor's own window must exist before Open is called, as its handle becomes the parent.
  p.parent = editor_->Handle();
  // Accepting files is what brings EV_DROPFILES to HandleEvent.
  p.style = wm::kStyleCaption | wm::kStyleAcceptFiles;
  p.frame = wm::Frame::kDialog;
  p.rect = gfx::Box::Xywh(0, 0, kWidth, 340);
  p.title = tr::String(txt::kMakeAPuzzle).c_str();
  p.background = ctl::colours::kFace;
  if (!Create(p)) return false;

  using S = ctl::Style;
  int y = kMargin;
  // The column headings take a second line when a language's words need it.
  Control* headings[] = {
      Add("Static", -1, 0, {kMargin, int16_t(y), kNumberWidth + 4, 14}, tr::String(537)),
      Add("Static", -1, 0, {kFieldX, int16_t(y), kFieldWidth, 14}, tr::String(564)),
      Add("Static", -1, 0, {kCountX, int16_t(y), kCountWidth, 14}, tr::String(txt::kPieces))};
  int heading_h = 14;
  for (Control* h : headings) {
    const ctl::Control* p = h ? h->Platform() : nullptr;
    // The tallest heading sets the height of all three. If one overflows by 14 pixels, heading_h
    // becomes 28 and the first row starts at 8 + 28 + 4 = 40.
    if (p != nullptr) heading_h = std::max(heading_h, 14 + p->Overflow().y);
  }
  for (Control* h : headings) {
    if (h == nullptr) continue;
    Rect r = h->GetRect(1);
    r.h = int16_t(heading_h);
    h->Move(r);
  }
  y += heading_h + 4;
  for (int i = 0; i < kMakingLevels; i++) {
    char number[4];
    std::snprintf(number, sizeof number, "%d", i + 1);
    Add("Static", -1, 0, {kMargin, int16_t(y + 3), kNumberWidth, 14}, number);
    Control* edit = Add("Edit", kIdLevel0 + i, S::kBorder | S::kTabStop,
                        {kFieldX, int16_t(y), kFieldWidth, 0}, "");
    if (edit) {
      edit->LimitText(11);
      if (InfoCtl* info = edit->Info()) info->tip = tr::Format(958, i + 1);
    }
    Add("Static", kIdCount0 + i, 0, {kCountX, int16_t(y + 3), kCountWidth, 14}, "--");
    y += kRowHeight;
  }
  y += 4;
  // The extra 8 is there because the client area is made kWidth - 8 wide at the end of Open; the
  // rows below take it off as well.
  const int16_t check_w = kWidth - 2 * kMargin - 8;
  Add("Button", kIdCustom, CTL_CHECKBOX | S::kTabStop, {kMargin, int16_t(y), check_w, kCheckHeight},
      tr::String(6013));
  // Ticked from the start, so a panel with blank level fields passes the level test of CheckPanel.
  Item(kIdCustom)->Set(1, SO_SILENT);
  y += kCheckHeight;
  Add("Button", kIdNoPreview, CTL_CHECKBOX | S::kTabStop,
      {kMargin, int16_t(y), check_w, kCheckHeight}, tr::String(6014));
  y += kCheckHeight;
  Add("Button", kIdNoHelp, CTL_CHECKBOX | S::kTabStop, {kMargin, int16_t(y), check_w, kCheckHeight},
      tr::String(6015));
  y += kCheckHeight + 6;
  Add("Static", -1, 0, {kMargin, int16_t(y + 3), kCaptionWidth, 14}, tr::String(865));
  Add("Edit", kIdTitle, S::kBorder | S::kTabStop,
      {kValueX, int16_t(y), int16_t(kWidth - kValueX - kMargin - 8), 0}, "");
  Item(kIdTitle)->LimitText(120);
  y += kRowHeight + 4;
  Add("Static", kIdZoomCaption, 0, {kMargin, int16_t(y + 6), kCaptionWidth, 14}, tr::String(6021));
  Control* slider =
      Add("msctls_trackbar32", kIdZoom, S::kTabStop, {kValueX, int16_t(y), 120, 26}, "");
  (void)slider;
  Add("Static", kIdZoomText, 0, {int16_t(kValueX + 124), int16_t(y + 6), 44, 14}, "100%");
  y += 28;
  Add("Static", -1, 0, {kMargin, int16_t(y), kCaptionWidth, 14}, tr::String(563));
  Add("Static", kIdSize, 0, {kValueX, int16_t(y), 160, 14}, "");
  y += 20;
  Add("Button", kIdShelf, S::kTabStop, {kMargin, int16_t(y), 80, kButtonHeight}, tr::String(6022));
  Add("Static", kIdShelfName, 0, {kMargin + 88, int16_t(y + 5), 110, 14}, "");
  ShowShelf(false, "");
  Add("Button", kIdHideFrame, CTL_CHECKBOX | S::kTabStop,
      {kMargin, int16_t(y), check_w, kCheckHeight}, tr::String(6017));
  y += kCheckHeight + 6;
  const int16_t half = (kWidth - 2 * kMargin - 8 - 6) / 2;
  Add("Button", kIdBackground, S::kTabStop, {kMargin, int16_t(y), half, kButtonHeight},
      tr::String(6018));
  Add("Button", kIdMessages, S::kTabStop,
      {int16_t(kMargin + half + 6), int16_t(y), half, kButtonHeight}, tr::String(6026));
  y += kButtonHeight + 6;
  Add("Button", kIdGift, S::kTabStop, {kMargin, int16_t(y), int16_t(2 * half + 6), kButtonHeight},
      tr::String(6024));
  y += kButtonHeight + 10;
  // Without the program's gift and messages windows the buttons have nothing to open.
  if (!editor_->Hooks().gift_panel) Item(kIdGift)->Show(1);
  if (!editor_->Hooks().edit_messages) Item(kIdMessages)->Show(1);
  const int16_t third = (kWidth - 2 * kMargin - 8 - 12) / 3;
  Add("Button", 1, S::kTabStop | S::kDefaultButton, {kMargin, int16_t(y), third, kButtonHeight},
      tr::Label(txt::kLabelOk));
  Add("Button", 2, S::kTabStop, {int16_t(kMargin + third + 6), int16_t(y), third, kButtonHeight},
      tr::Label(txt::kLabelCancel));
  Add("Button", 119, S::kTabStop,
      {int16_t(kMargin + 2 * (third + 6)), int16_t(y), third, kButtonHeight},
      tr::Label(txt::kLabelHelp));
  y += kButtonHeight + kMargin;
  // y has passed the last row and the bottom margin, so it is the height the content needs.
  height_ = y;

  // Fitted to its content and put in the screen's lower right corner.
  const gfx::Pt size = ws.WindowSizeFor(Handle(), kWidth - 8, height_);
  // A 240 x 500 window on a 1024 x 768 screen goes to (784, 268).
  SetRect(Rect{int16_t(ws.ScreenWidth() - size.x), int16_t(ws.ScreenHeight() - size.y),
               int16_t(size.x), int16_t(size.y)});
  // Shown last, so the player doesn't see the window being filled and resized.
  ws.ShowWindow(Handle(), wm::Show::kShow);
  return true;
}

void WDEdPuz::ShowShelf(bool show, const char* name) {
  if (Control* b = Item(kIdShelf)) b->Show(show ? 0 : 1);
  if (Control* l = Item(kIdShelfName)) {
    // The name is set even while hiding, so an old one doesn't come back when the label is next
    // shown.
    l->SetText(name);
    l->Show(show ? 0 : 1);
  }
}

PanelValues WDEdPuz::Values() const {
  PanelValues v;
  for (int i = 0; i < kMakingLevels; i++) {
    // The text is taken unchecked; a control that can't be found leaves the default of its field.
    if (Control* c = Item(kIdLevel0 + i)) v.levels[i] = c->GetText();
  }
  if (Control* c = Item(kIdCustom)) v.custom_allowed = c->Get() != 0;
  if (Control* c = Item(kIdNoPreview)) v.no_preview = c->Get() != 0;
  if (Control* c = Item(kIdNoHelp)) v.no_help = c->Get() != 0;
  if (Control* c = Item(kIdTitle)) v.title = c->GetText();
  return v;
}

void WDEdPuz::UpdateCounts() {
  // Fetched anew on each call, as the same level text can give another grid once the output size
  // has changed.
  const MakeGeometry g = editor_->Geometry();
  for (int i = 0; i < kMakingLevels; i++) {
    Control* edit = Item(kIdLevel0 + i);
    Control* count = Item(kIdCount0 + i);
    if (edit && count) count->SetText(LevelCountText(edit->GetText(), g.out_w, g.out_h));
  }
  if (Control* size = Item(kIdSize)) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d x %d", g.out_w, g.out_h);
    size->SetText(buf);
  }
}

void WDEdPuz::FillLevels() {
  static const char* const kCounts[] = {"24", "48", "100", "200", "500", "1000"};
  const MakeGeometry g = editor_->Geometry();
  std::vector<int> taken;
  int row = 0;
  for (const char* count : kCounts) {
    if (row >= kMakingLevels) break;
    GridChoice grid;
    Status st = CustomGrid(count, g.out_w, g.out_h, &grid);
    if (st.Failed()) {
      st.Take();  // too small pieces: this count is no level for the picture
      continue;
    }
    const int pieces = grid.rows * grid.columns;
    // Two counts can come out as the same grid size on a given picture. The second is skipped
    // without using up a row, so the next count gets its chance there.
    if (std::find(taken.begin(), taken.end(), pieces) != taken.end()) continue;
    Control* edit = Item(kIdLevel0 + row);
    if (edit == nullptr) break;
    // The player's own entry stays, and the current count is passed over with it: if row 1 is
    // filled and "24" is at hand, row 2 is offered "48".
    if (!Blank(edit->GetText())) {
      row++;
      continue;
    }
    taken.push_back(pieces);
    // The field gets the round count asked for, while the number beside it shows the pieces the
    // grid really has.
    edit->SetText(count);
    row++;
  }
  UpdateCounts();
}

void WDEdPuz::UpdateZoom(int percent, int min_percent, int max_percent) {
  if (Control* s = Item(kIdZoom)) {
    if (auto* slider = dynamic_cast<ctl::Slider*>(s->Platform())) {
      // The range goes first, so that the position is set on the new scale.
      slider->SetRange(min_percent, max_percent);
      slider->SetPageSize(25);
      slider->SetPos(percent);
    }
  }
  if (Control* t = Item(kIdZoomText)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d%%", percent);
    t->SetText(buf);
  }
  // Zoom changes the output size, and with it the size text and the counts.
  UpdateCounts();
}

void WDEdPuz::OnScroll(ScrollEvent& s) {
  const ZoomRange range = editor_->Range();
  // Rounded to whole percent, so a zoom of 1.254 is 125 here and compares cleanly with the steps.
  const int now = static_cast<int>(editor_->Zoom() * 100 + 0.5);
  int next = now;
  switch (s.kind) {
    case 2:
      next = ZoomLineStep(now, s.value, range);
      break;
    case 1:
      next = ZoomPageStep(now, s.value, range);
      break;
    case 3:
    case 4:
      next = ZoomThumb(s.value, range);
      break;
    default:
      return;
  }
  // The slider may stand where the player dragged it although the zoom did not follow. The zoom is
  // read again and written back to the slider and its text. An accepted change is not written back
  // here.
  if (next == now || !editor_->SetZoomPercent(next)) {
    const int kept = static_cast<int>(editor_->Zoom() * 100 + 0.5);
    UpdateZoom(kept, range.min_percent, range.max_percent);
  }
}

intptr_t WDEdPuz::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_COMMAND: {
      auto& c = static_cast<CommandEvent&>(ev);
      switch (c.id) {
        case 1: {
          // The panel neither closes itself nor shows an error here; OK and Cancel both leave what
          // follows to the editor.
          Status st = editor_->Finish();
          st.Take();
          return ev.Handle();
        }
        case 2:
          editor_->CancelAsked();
          return ev.Handle();
        case kIdHideFrame:
          editor_->HideFrame(Item(kIdHideFrame)->Get() != 0);
          return ev.Handle();
        case kIdBackground:
          editor_->ChooseBackground();
          return ev.Handle();
        // Ticking these has no effect at once; Values reads them when they are needed.
        case kIdCustom:
        case kIdNoPreview:
        case kIdNoHelp:
          return ev.Handle();
        case cmd::kShowHelp:
          help::Show(kHelpTopic);
          return ev.Handle();
        case kIdShelf:
          editor_->ChooseShelf();
          return ev.Handle();
        case kIdMessages:
          editor_->EditMessages();
          return ev.Handle();
        case kIdGift:
          editor_->SwitchToGift();
          return ev.Handle();
      }
      break;
    }
    case EV_CTLNOTIFY: {
      auto* info = static_cast<CtlInfoEvent&>(ev).info;
      // Only the level edits matter. The id test keeps a change in the title, or a text set in a
      // count label, from starting another recount.
      if (info->stage == NS_CHANGED && info->id >= kIdLevel0 &&
          info->id < kIdLevel0 + kMakingLevels) {
        UpdateCounts();
      }
      return ev.Handle();
    }
    case EV_SCROLL:
      OnScroll(static_cast<ScrollEvent&>(ev));
      return ev.Handle();
    case EV_DROPFILES:
      // A picture dropped on the panel counts as dropped on the editor.
      return App::Get()->Send(ev, editor_);
  }
  // Commands without a case above and other events get the window's ordinary treatment.
  return Window::HandleEvent(ev);
}
