/*
 * Runs the full-screen editor in which a picture becomes a puzzle. MakePuzzle obtains the picture
 * from a path or the clipboard and opens a WEdPuz, which shows it zoomed from the window's top
 * left corner. Mouse drags set the crop frame, and the frame and zoom together give the geometry
 * that Finish checks and writes. The making panel and the gift panel take turns as the player's
 * place of work, and the editor destroys both before itself. Closing is posted as kCloseEditor,
 * whose argument decides which hook runs after the window is destroyed.
 */
#include "engine/making/wedpuz.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "cutting/random.h"
#include "engine/dialogs/wbkgchooser.h"
#include "engine/making/wdedpuz.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/msgbox.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "graphics/rectgeom.h"
#include "puzzle/picturebridge.h"

namespace {

// The closing result after a gift was made: the gift hook follows instead of the made hook.
constexpr int kClosedAfterGift = 0x7E11;
// In screen pixels: a drag that ends narrower or lower than this leaves no frame, so a plain click
// on the picture removes the old one.
constexpr int kMinFrame = 4;

// Makes a rectangle from two corners in either order, so a drag may go up or left: from (300, 200)
// to (100, 250) gives x 100, y 200, width 200 and height 50.
Rect Normalised(Point a, int bx, int by) {
  const int x = std::min<int>(a.x, bx), y = std::min<int>(a.y, by);
  return MakeRect(x, y, std::abs(bx - a.x), std::abs(by - a.y));
}

// The refusal shown on a display of 16 colours or fewer.
constexpr int kMsgLowColour = 13850;

// The progress of reading and writing shown as the busy cursor while it lasts.
class BusyProgress : public CodecProgress {
 public:
  // The busy state lasts exactly as long as the object, so the scope it is declared in decides
  // when the cursor returns to normal.
  BusyProgress() {
    if (App* app = App::Get()) app->Wm().SetBusy(true);
  }
  ~BusyProgress() override {
    if (App* app = App::Get()) app->Wm().SetBusy(false);
  }
  // The amount is ignored; the object's lifetime alone drives the cursor.
  void Report(int) override {}
};

bool g_making = false;  // a making is running: MakePuzzle does not start another

}  // namespace

WEdPuz::WEdPuz(Window* owner, std::unique_ptr<BmpMem> picture, MakerHooks hooks)
    : Window(owner, 0), picture_(std::move(picture)), hooks_(std::move(hooks)) {}

WEdPuz::~WEdPuz() = default;

// Both panels are reached through their window references, since either may have gone already. The
// raw pointers are cleared before the base class destroys the window, so code that still runs
// during the closing finds null instead of a dead panel.
void WEdPuz::Destroy(int result) {
  if (Window* gift = gift_ref_.Get()) gift->Destroy(0);
  overlay_ = nullptr;
  if (WDEdPuz* panel = panel_ref_.Get()) panel->Destroy(0);
  panel_ = nullptr;
  Window::Destroy(result);
}

bool WEdPuz::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WEdPuz")) return true;
  return !exact && Window::IsA(name, false);
}

// The hook replaces the real message box when it is set. Otherwise the box belongs to the panel in
// use, or to the editor itself when neither panel exists.
int WEdPuz::Ask(int text_id, unsigned style) {
  if (hooks_.ask) return hooks_.ask(text_id, style);
  Window* owner = ActivePanel();
  return MessageBoxId(owner != nullptr ? owner : this, text_id, style);
}

// A false return can come after the window was already made, when the panel fails to open;
// MakePuzzle then destroys the editor. The zoom range must be known before the fitting percentage,
// and the zoom before the view is built.
bool WEdPuz::Open() {
  wm::WindowSystem& ws = App::Get()->Wm();
  screen_w_ = ws.ScreenWidth();
  screen_h_ = ws.ScreenHeight();
  wm::CreateParams p;
  p.parent = Parent() != nullptr ? Parent()->Handle() : wm::kNoWindow;
  p.style = wm::kStyleVisible | wm::kStyleNoBackground | wm::kStyleAcceptFiles;
  p.frame = wm::Frame::kNone;
  p.rect = gfx::Box::Xywh(0, 0, screen_w_, screen_h_);
  p.title = tr::String(txt::kMakeAPuzzle).c_str();
  if (!Create(p)) return false;

  PickBackgroundColour();
  background_.SetWindowSize(screen_w_, screen_h_);
  range_ = EditorZoomRange(picture_->Width(), picture_->Height(), screen_w_, screen_h_);
  // A picture larger than the editing area opens reduced to show all of it; the stored
  // picture keeps its full resolution with the zoom as its scale.
  const int percent =
      FittingZoomPercent(picture_->Width(), picture_->Height(), screen_w_, screen_h_, range_);
  zoom_ = percent / 100.0;
  RebuildView();

  panel_ = new WDEdPuz(this);
  panel_ref_ = WindowRefOf<WDEdPuz>(panel_);
  if (!panel_->Open()) return false;
  panel_->UpdateZoom(percent, range_.min_percent, range_.max_percent);
  if (hooks_.choose_shelf) panel_->ShowShelf(true, hooks_.shelf_name);
  // A gift from the start takes the gift's own first level, not the making panel's suggestions.
  if (hooks_.open_as_gift && SwitchToGift()) return true;
  panel_->FillLevels();
  ws.Activate(panel_->Handle());
  // The suggested level is selected: what the player types replaces it.
  if (Control* first = panel_->Item(kIdLevel0)) {
    ws.SetFocus(first->Handle());
    first->SetSel(0, -1);
  }
  return true;
}

// The gift panel wins while it lives, because the making panel still exists behind it, hidden. The
// result is null when both are gone, so callers must test it.
Window* WEdPuz::ActivePanel() const {
  if (Window* gift = gift_ref_.Get()) return gift;
  return panel_ref_.Get();
}

// Returns false without changing anything when there is no hook, a gift panel is already open or
// the making panel has gone. In Open a false result falls through to the normal making panel.
bool WEdPuz::SwitchToGift() {
  if (!hooks_.gift_panel || gift_ref_.Get() != nullptr || panel_ref_.Get() == nullptr) {
    return false;
  }
  const PanelValues values = panel_->Values();
  GiftStart start;
  start.title = values.title;
  // Adding 0.5 rounds to the nearest percent. A zoom of 0.29 times 100 comes out just under 29 in
  // floating point, and the cast alone would give 28.
  start.zoom_percent = static_cast<int>(zoom_ * 100 + 0.5);
  start.level = values.levels[0];
  start.no_preview = values.no_preview;
  start.no_help = values.no_help;
  wm::WindowSystem& ws = App::Get()->Wm();
  ws.ShowWindow(panel_->Handle(), wm::Show::kHide);
  Window* gift = hooks_.gift_panel(*this, start);
  // The making panel was hidden before the hook ran, so it has to be brought back when no gift
  // panel results.
  if (gift == nullptr) {
    ws.ShowWindow(panel_->Handle(), wm::Show::kShow);
    return false;
  }
  gift_ref_ = WindowRef(gift);
  // Null when the gift window does not implement EditorOverlay; the mouse and the painting then
  // stay with the editor alone.
  overlay_ = dynamic_cast<EditorOverlay*>(gift);
  ws.Invalidate(Handle());
  return true;
}

void WEdPuz::EditMessages() {
  if (!hooks_.edit_messages) return;
  Window* owner = ActivePanel();
  hooks_.edit_messages(owner != nullptr ? owner : this, &messages_);
}

// The special argument travels with the posted command, and HandleEvent uses it to choose the
// gift_made hook.
void WEdPuz::CloseAfterGift() {
  App::Get()->PostCommand(this, cmd::kCloseEditor, kClosedAfterGift);
}

// Takes the tint from a small patch at a random place, so the same picture can give another
// background the next time. It runs again when a dropped picture replaces the current one.
void WEdPuz::PickBackgroundColour() {
  const int h = Rand(2) + 2;
  const int w = Rand(2) + 2;
  const int y = Rand(picture_->Height() - 5);
  const int x = Rand(picture_->Width() - 5);
  const gfx::Colour tint = PatchColour(*picture_, x, y, w, h);
  // The screen is never a palette one: white recoloured with the picture's colour over the
  // first texture.
  background_.LoadBackground("crea", true);
  background_.SetColours(kBackgroundWhite, tint, kBkFromDefaults);
  Status st = background_.SetTexture(kDefaultTexture, true);
  st.Take();  // without the texture the colour alone is shown
}

// The zoomed picture cut to the screen, with its corner at (0, 0). On a 1024 by 768 screen a 2000
// by 1500 picture shows as 1000 by 750 at zoom 0.5, but is cut to 1024 by 768 at 0.6.
Rect WEdPuz::ShownPicture() const {
  const int w = std::min(static_cast<int>(picture_->Width() * zoom_), screen_w_);
  const int h = std::min(static_cast<int>(picture_->Height() * zoom_), screen_h_);
  return MakeRect(0, 0, w, h);
}

// Must run after each change of picture or zoom, since Paint only copies the stored view. When the
// shown area is empty or the surface cannot be made, view_ stays null and Paint shows the
// background alone.
void WEdPuz::RebuildView() {
  const Rect shown = ShownPicture();
  view_.reset();
  if (shown.IsEmpty()) return;
  view_ = gfx::Surface::Create(shown.w, shown.h, 32);
  if (!view_) return;
  gfx::Dc dc(view_.get());
  // Only the source pixels that reach the screen are drawn. For a picture 2000 wide at zoom 0.75
  // on a 1024 screen, shown.w is 1024, the source width is 1024 / 0.75 rounded up, 1366, and the
  // target width is 1366 * 0.75 cut to 1024.
  const Rect source = MakeRect(0, 0, std::min(picture_->Width(), int(std::ceil(shown.w / zoom_))),
                               std::min(picture_->Height(), int(std::ceil(shown.h / zoom_))));
  const Rect whole =
      MakeRect(0, 0, static_cast<int>(source.w * zoom_), static_cast<int>(source.h * zoom_));
  // The plain stretch below is the fallback for when the bridge does not draw.
  if (!BridgeDraw(*picture_, source, dc, whole)) {
    gfx::Dc src(const_cast<gfx::Surface*>(picture_->Surface()));
    dc.StretchBlt(gfx::Box::Xywh(0, 0, whole.w, whole.h), src,
                  gfx::Box::Xywh(0, 0, source.w, source.h), 0xCC, gfx::StretchMode::kSmooth);
  }
}

// An empty frame is passed as null, not as a rectangle of no size.
MakeGeometry WEdPuz::Geometry() const {
  return SourceAndOutput(picture_->Width(), picture_->Height(), zoom_,
                         frame_.IsEmpty() ? nullptr : &frame_, screen_w_, screen_h_);
}

// The percentage is first clamped to the picture's range. The refusal comes before any member is
// changed, so a false return leaves frame, zoom and view as they were.
bool WEdPuz::SetZoomPercent(int percent) {
  percent = std::clamp(percent, range_.min_percent, range_.max_percent);
  const double next = percent / 100.0;
  if (!frame_.IsEmpty()) {
    // The frame is kept in display coordinates, so it is scaled by new zoom over old, which needs
    // zoom_ still unchanged here. From 50 to 100 percent the factor is 2: a frame at x 500, 400
    // wide, would end at 1800 and be refused on a 1024 screen. Shrinking is not refused.
    const double f = next / zoom_;
    const Rect scaled = MakeRect(static_cast<int>(frame_.x * f), static_cast<int>(frame_.y * f),
                                 static_cast<int>(frame_.w * f), static_cast<int>(frame_.h * f));
    if (next > zoom_ && (scaled.Right() > screen_w_ || scaled.Bottom() > screen_h_)) {
      App::Get()->Wm().Beep();
      return false;
    }
    frame_ = scaled;
  }
  zoom_ = next;
  RebuildView();
  App::Get()->Wm().Invalidate(Handle());
  if (panel_) panel_->UpdateZoom(percent, range_.min_percent, range_.max_percent);
  return true;
}

// Both areas are invalidated: the old one to erase its lines, the new one to draw them. The piece
// counts follow because the frame changes the output size.
void WEdPuz::SetFrame(const Rect& frame) {
  InvalidateFrame(frame_);
  frame_ = frame;
  InvalidateFrame(frame_);
  if (panel_) panel_->UpdateCounts();
}

void WEdPuz::HideFrame(bool hide) {
  frame_hidden_ = hide;
  InvalidateFrame(frame_);
}

void WEdPuz::InvalidateFrame(const Rect& f) {
  if (f.IsEmpty() || !Handle()) return;
  // Paint draws the black line one pixel outside the frame, so the area is widened by two pixels
  // on each side to cover it.
  const gfx::Box b = gfx::Box::Xywh(f.x - 2, f.y - 2, f.w + 4, f.h + 4);
  App::Get()->Wm().Invalidate(Handle(), &b);
}

void WEdPuz::Paint(gfx::Dc& dc, const Rect& invalid) {
  const Rect client = MakeRect(0, 0, screen_w_, screen_h_);
  background_.PaintWindow(dc, client, invalid);
  if (view_) dc.Blt(gfx::Box::Xywh(0, 0, view_->Width(), view_->Height()), *view_, {0, 0}, 0xCC);
  if (!frame_.IsEmpty() && !frame_hidden_) {
    // Black outside, white inside: visible on any picture.
    dc.FrameBox(gfx::Box::Xywh(frame_.x - 1, frame_.y - 1, frame_.w + 2, frame_.h + 2),
                gfx::Brush::Solid(0));
    dc.FrameBox(gfx::Box::Xywh(frame_.x, frame_.y, frame_.w, frame_.h),
                gfx::Brush::Solid(0xFFFFFF));
  }
  // The overlay is drawn last to lie above the picture and frame. Its raw pointer is used only
  // while gift_ref_ shows that the gift window still lives.
  if (overlay_ != nullptr && gift_ref_.Get() != nullptr) overlay_->PaintOverPicture(dc);
}

// Hides the panel while a frame being drawn runs beneath it, and shows it again once the frame is
// clear or the drag is over.
void WEdPuz::KeepPanelClear() {
  Window* panel = ActivePanel();
  if (!panel) return;
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Box p = ws.WindowRectOnScreen(panel->Handle());
  const Rect pr = MakeRect(p.l, p.t, p.Width(), p.Height());
  const bool over = tracking_ && frame_.Intersects(pr);
  // Returns when the panel is already as wanted, hidden when covered or visible when not, so a
  // drag does not hide or show it at every mouse move.
  if (over == !ws.IsVisible(panel->Handle())) return;
  ws.ShowWindow(panel->Handle(), over ? wm::Show::kHide : wm::Show::kShowNoActivate);
}

void WEdPuz::OnMouse(MouseEvent& m) {
  wm::WindowSystem& ws = App::Get()->Wm();
  // The overlay gets the mouse first, except during a frame drag, which must receive its own moves
  // and release.
  if (!tracking_ && overlay_ != nullptr && gift_ref_.Get() != nullptr && overlay_->EditorMouse(m)) {
    return;
  }
  switch (m.action) {
    case MA_LDOWN: {
      if (frame_hidden_) return;
      if (!ShownPicture().Contains(m.x, m.y)) {
        ws.Beep();
        return;
      }
      // The old frame goes at the press, so a drag always starts from none. The capture keeps the
      // moves coming when the pointer leaves the editor, for instance over the panel.
      SetFrame(Rect());
      tracking_ = true;
      track_start_ = Point{static_cast<int16_t>(m.x), static_cast<int16_t>(m.y)};
      ws.SetCapture(Handle());
      return;
    }
    case MA_MOVE:
    case MA_LDRAG: {
      if (!tracking_) return;
      const Rect shown = ShownPicture();
      // The end point is held within the shown picture. The right and bottom edges themselves are
      // allowed, so the frame can reach the last pixel.
      const int x = std::clamp(m.x, 0, shown.Right()), y = std::clamp(m.y, 0, shown.Bottom());
      SetFrame(Normalised(track_start_, x, y));
      KeepPanelClear();
      return;
    }
    case MA_LUP: {
      if (!tracking_) return;
      // Cleared before KeepPanelClear, which then counts the panel as uncovered and brings it back
      // even if the finished frame lies under it.
      tracking_ = false;
      ws.ReleaseCapture();
      if (frame_.w < kMinFrame || frame_.h < kMinFrame) SetFrame(Rect());
      KeepPanelClear();
      // The keyboard goes back to the panel, to the field it was typing in.
      if (Window* gift = gift_ref_.Get()) {
        ws.Activate(gift->Handle());
        if (wm::WinId focus = gift->FocusMemory()) ws.SetFocus(focus);
      } else if (panel_) {
        ws.Activate(panel_->Handle());
        wm::WinId focus = panel_->FocusMemory();
        // With no remembered field, the first level field takes the keyboard.
        if (!focus) {
          if (Control* first = panel_->Item(kIdLevel0)) focus = first->Handle();
        }
        if (focus) ws.SetFocus(focus);
      }
      return;
    }
  }
}

// True means that the closing has been posted, not that the editor is already gone.
bool WEdPuz::CancelAsked() {
  if (Ask(812, kMbYesNo | kMbIconQuestion) != kIdYes) return false;
  App::Get()->PostCommand(this, cmd::kCloseEditor, kIdCancel);
  return true;
}

// The choice is stored in the hooks, where the next Finish reads the folder. A cancelled choice
// leaves the shelf as it was.
void WEdPuz::ChooseShelf() {
  VString name, folder;
  if (!hooks_.choose_shelf || !hooks_.choose_shelf(&name, &folder)) return;
  hooks_.shelf_folder = folder;
  hooks_.shelf_name = name;
  if (WDEdPuz* panel = panel_ref_.Get()) panel->ShowShelf(true, name);
}

void WEdPuz::ChooseBackground(Window* owner) {
  if (RunBackgroundChooser(owner != nullptr ? owner : panel_, background_)) {
    App::Get()->Wm().Invalidate(Handle());
  }
}

// Nothing is written until the field checks, the target check and the player's confirmations have
// passed. Each refusal returns a failed status after the player has been told or asked, so the
// caller need not show it again.
Status WEdPuz::Finish() {
  const PanelValues values = panel_->Values();
  const MakeGeometry g = Geometry();
  PanelCheck check = CheckPanel(values, g.out_w, g.out_h);
  if (!check.Ok()) {
    if (check.message != 0) {
      Ask(check.message, kMbOk | kMbIconStop);
    } else {
      Status(check.error_code, check.error_detail).Show();
    }
    if (Control* c = panel_->Item(check.control)) App::Get()->Wm().SetFocus(c->Handle());
    return Status(kErrNotRecognised, "the panel's checks refused");
  }
  VString title(values.title);
  title.Trim();
  const PuzzleTarget target = FindPuzzleTarget(hooks_.shelf_folder, title);
  if (target.kind == PuzzleTarget::kHasSavedGames) {
    Ask(803, kMbOk | kMbIconStop);
    return Status(kErrAccessDenied, target.path);
  }
  if (target.kind == PuzzleTarget::kReplace &&
      Ask(802, kMbOkCancel | kMbIconExclamation) != kIdOk) {
    return Status(kErrAccessDenied, target.path);
  }
  // Both sides must come within 5 pixels of the screen or exceed it: on 1024 by 768 an output of
  // 1019 by 763 asks, while 1024 by 700 does not.
  if (g.out_w >= screen_w_ - 5 && g.out_h >= screen_h_ - 5 &&
      Ask(805, kMbOkCancel | kMbIconQuestion) != kIdOk) {
    return Status(kErrAccessDenied, "screen size refused");
  }

  FinishRequest r;
  r.title = title;
  r.path = target.path;
  r.levels = check.levels;
  r.custom_allowed = values.custom_allowed;
  r.no_preview = values.no_preview;
  r.no_help = values.no_help;
  r.colour = background_.Colour();
  r.tint = background_.Tint();
  r.texture = background_.TextureName();
  r.seed = hooks_.seed;
  r.source = g.source;
  r.scale = zoom_;
  r.message = messages_.stored;
  Status st;
  {
    // The inner block ends the busy cursor before an error message can be shown.
    BusyProgress progress;
    st = WriteMadePuzzle(r, *picture_, &progress);
  }
  if (st.Failed()) {
    // Code and detail are copied before Show, and the caller gets a fresh status built from the
    // copies.
    VString detail(st.Detail());
    const int code = st.Code();
    st.Show();
    return Status(code, detail);
  }
  Settings().Set("Main", "LastPuz", r.path);
  // Set before the close is posted, because the kCloseEditor handler passes this path to the made
  // hook.
  made_ = r.path;
  App::Get()->PostCommand(this, cmd::kCloseEditor, kIdOk);
  return Status();
}

intptr_t WEdPuz::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      Paint(*p.dc, p.invalid);
      return ev.Handle();
    }
    case EV_MOUSE:
      OnMouse(static_cast<MouseEvent&>(ev));
      return ev.Handle();
    case EV_COMMAND: {
      auto& c = static_cast<CommandEvent&>(ev);
      if (c.id == cmd::kCloseEditor) {
        // All that the hooks need is copied before Destroy, so nothing after it reads the editor's
        // members. A cancel leaves the path empty and the gift hook unset, and neither runs.
        const VString made = c.arg == kIdOk ? made_ : VString();
        auto hook = hooks_.made;
        auto gift_hook = c.arg == kClosedAfterGift ? hooks_.gift_made : nullptr;
        Destroy(static_cast<int>(c.arg));
        if (hook && !made.IsEmpty()) hook(made);
        if (gift_hook) gift_hook();
        return ev.Handle();
      }
      if (c.id == cmd::kExit) {
        // The command counts as handled whatever the answer; only a Yes posts the closing.
        CancelAsked();
        return ev.Handle();
      }
      break;
    }
    case EV_DROPFILES: {
      auto& d = static_cast<DropFilesEvent&>(ev);
      // Another picture dropped on the editor starts over with it.
      if (d.paths.Count() > 0) {
        // Only the first dropped path is looked at. A file that is no picture is ignored, and one
        // that fails to load leaves the current picture in place.
        VString path = *d.paths[0];
        if (IsPictureFile(path)) {
          std::unique_ptr<BmpMem> picture;
          Status st = LoadMakePicture(path, &picture);
          if (st.Failed()) {
            st.Show();
          } else {
            picture_ = std::move(picture);
            // The old frame was measured on the previous picture, so it is dropped. Range, zoom
            // and view are then worked out again in the same order as in Open.
            frame_ = Rect();
            range_ = EditorZoomRange(picture_->Width(), picture_->Height(), screen_w_, screen_h_);
            const int percent = FittingZoomPercent(picture_->Width(), picture_->Height(), screen_w_,
                                                   screen_h_, range_);
            zoom_ = percent / 100.0;
            PickBackgroundColour();
            RebuildView();
            panel_->UpdateZoom(percent, range_.min_percent, range_.max_percent);
            if (Window* gift = gift_ref_.Get()) {
              CommandEvent changed(cmd::kEditorPictureChanged);
              App::Get()->Send(changed, gift);
            }
            App::Get()->Wm().Invalidate(Handle());
          }
        }
      }
      return ev.Handle();
    }
  }
  return Window::HandleEvent(ev);
}

WEdPuz* MakePuzzle(Window* owner, const char* path, bool* empty_clipboard, MakerHooks hooks) {
  App* app = App::Get();
  if (hooks.low_colour_display) {
    const VString message = tr::String(kMsgLowColour);
    if (hooks.inform) {
      hooks.inform(message.c_str());
    } else {
      MessageBox(owner, message.c_str(), MessageBoxTitle(),
                 kMbOk | kMbIconInformation | kMbTopmost);
    }
    return nullptr;
  }
  if (g_making) return nullptr;
  g_making = true;
  // The destructor clears the flag on every way out, so it blocks a second call made while this
  // one is still asking, loading or opening.
  struct Guard {
    ~Guard() { g_making = false; }
  } guard;
  CommandEvent starts(cmd::kMakingStarts);
  app->Broadcast(starts, nullptr);

  std::unique_ptr<BmpMem> picture;
  if (path != nullptr && *path) {
    // A refusal to let the current game go ends the making before the picture is loaded.
    if (hooks.close_game && !hooks.close_game()) return nullptr;
    BusyProgress progress;
    Status st = LoadMakePicture(path, &picture, &progress);
    if (st.Failed()) {
      st.Show();
      return nullptr;
    }
  } else {
    if (owner) app->Wm().BringToTop(owner->Handle());
    const unsigned style = kMbYesNo | kMbIconQuestion | kMbTopmost;
    // With a flag to fill, the question carries a check box (ticked at the start) that says
    // whether the clipboard is emptied afterwards.
    bool empty = true;
    int answer = kIdNo;
    if (hooks.ask) {
      answer = hooks.ask(800, style);
    } else if (empty_clipboard != nullptr) {
      answer = MessageBoxWithCheck(owner, tr::String(txt::kPictureOnClipboard).c_str(),
                                   MessageBoxTitle(), style, tr::String(996).c_str(), &empty);
    } else {
      answer = MessageBoxId(owner, 800, style);
    }
    if (answer != kIdYes) return nullptr;
    // Written only after a Yes. When the ask hook answered, there was no check box and the value
    // is the initial true.
    if (empty_clipboard) *empty_clipboard = empty;
    if (hooks.close_game && !hooks.close_game()) return nullptr;
    CommandEvent close(cmd::kCancel, 100);
    app->Broadcast(close, nullptr);
    const gfx::Surface* clip = app->Wm().ClipboardPicture();
    if (clip == nullptr) return nullptr;
    // The editor owns its picture, so it gets a clone and not the clipboard's surface.
    picture = std::make_unique<BmpMem>(clip->Clone());
    if (!picture->Ok()) return nullptr;
  }
  CommandEvent close(cmd::kCancel, 100);
  app->Broadcast(close, nullptr);
  auto* editor = new WEdPuz(owner, std::move(picture), std::move(hooks));
  // Tells whether a failed Open has already taken the editor down, so that Destroy is not called
  // on a dead one.
  const WindowRefOf<WEdPuz> editor_ref(editor);
  if (!editor->Open()) {
    if (editor_ref.Get() != nullptr) editor->Destroy(0);
    return nullptr;
  }
  return editor;
}

bool RunPuzzleMaker(Window* owner, const char* picture_path, VString* made_puzzle,
                    MakerHooks hooks) {
  // The path is held in shared storage because the hook that fills it lives in the editor, while
  // the result is read here after the modal run. A made hook given by the caller still runs, after
  // the path is stored.
  auto made = std::make_shared<VString>();
  auto outer = hooks.made;
  hooks.made = [made, outer](const VString& path) {
    *made = path;
    if (outer) outer(path);
  };
  WEdPuz* editor = MakePuzzle(owner, picture_path, nullptr, std::move(hooks));
  if (editor == nullptr) return false;
  App::Get()->RunModal(editor);
  if (made_puzzle) *made_puzzle = *made;
  return !made->IsEmpty();
}
