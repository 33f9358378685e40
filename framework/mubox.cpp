/*
 * Runs modal boxes whose title, texts, icons and controls come from one description string. The
 * layout calls back through a host object, which measures with the box's fonts, makes and moves
 * the controls and, during a paint, draws. Run lays the box out, sizes the window, fills the
 * controls from a request if asked, and blocks until the box is destroyed with an id. Button and
 * key commands reach HandleEvent and end in Finish, where the owner is told first and can keep the
 * box open. A language switch repeats the layout over the existing controls.
 */
#include "framework/mubox.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/app.h"
#include "framework/control.h"
#include "framework/help.h"
#include "framework/infoctl.h"
#include "framework/stdicons.h"
#include "framework/texts.h"
#include "framework/traductor.h"
#include "platform/controls/control.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"

namespace {

// One handler shared by all boxes of the program. While it is null, EV_HELP falls back to
// help::Show.
void (*g_help_handler)(int context) = nullptr;

// The cast is made only after IsA has confirmed the type. A null handler or one that is no window
// gives null, so the box is then made without a parent.
Window* AsWindow(EventHandler* h) {
  return h && h->IsA("Window") ? static_cast<Window*>(h) : nullptr;
}

std::shared_ptr<const gfx::Font> OpenFont(int points) {
  gfx::FontRequest req;
  req.face = "MS Sans Serif";
  req.points = points;
  std::shared_ptr<const gfx::Font> f;
  if (gfx::Font::Open(req, &f) != gfx::GfxStatus::kOk) return nullptr;
  return f;
}

// The label of a button of a row: its dictionary text, or the English word while there is no
// dictionary, so that a box can always be answered.
VString RowButtonLabel(int id) {
  // The dictionary comes first, and its text counts only when it is not blank. An id outside the
  // switch then gets an empty label.
  VString label = tr::Tip(id, 0);
  if (!label.IsBlank()) return label;
  switch (id) {
    case 1:
      return "OK";
    case 2:
      return "Cancel";
    case 3:
      return "&Yes";
    case 4:
      return "&No";
    case 119:
      return "&Help";
  }
  return "";
}

}  // namespace

// The layout's view of the box: measures with the box's fonts, makes the controls
// and, while painting, draws on the paint device context.
class MUBox::Host : public DialogHost {
 public:
  Host(MUBox& box, gfx::Dc* dc) : box_(box), dc_(dc) {}

  // On a screen 800 wide the limit is 800 - 24 - 48 - 40 = 688. The floor of 200 keeps a very
  // small screen from giving a uselessly narrow or negative width.
  int TextWidthLimit() override {
    // The screen less the box's frame, margins and an icon beside the text.
    App* app = App::Get();
    return app != nullptr ? std::max(200, app->Wm().ScreenWidth() - 2 * 12 - 48 - 40) : 0;
  }
  gfx::Pt MeasureText(std::string_view text, bool thin, int wrap_width) override {
    gfx::Dc dc;
    dc.SetFont(thin ? box_.thin_font_ : box_.font_);
    // Without a wrap width the box is 30000 wide, so that a line is measured at its full length
    // instead of being broken.
    gfx::Box b{0, 0, wrap_width > 0 ? wrap_width : 30000, 0};
    dc.DrawText(&b, text, gfx::kTextMeasure | (wrap_width > 0 ? gfx::kTextWordWrap : 0u));
    return {b.Width(), b.Height()};
  }

  VString DictionaryString(int id) override { return tr::String(id); }

  Rect CreateControl(const DlgControlDesc& desc) override {
    // During a relayout a control that already exists is kept, with what the user typed. One that
    // the new description adds is not found here and is made below as usual.
    if (box_.relayout_) {
      if (Control* c = box_.ControlById(desc.id)) return Reuse(*c, desc);
    }
    const char* cls = "Button";
    unsigned style = ctl::kTabStop;
    switch (desc.kind) {
      case DlgControlKind::kEdit:
        cls = "Edit";
        style |= ctl::kBorder;
        break;
      case DlgControlKind::kStatic:
        cls = "Static";
        style = 0;
        break;
      case DlgControlKind::kCheck:
        style |= CTL_CHECKBOX;
        break;
      case DlgControlKind::kButton:
        if (desc.default_button) style |= ctl::kDefaultButton;
        break;
    }
    const VString label = desc.row_button ? RowButtonLabel(desc.id) : desc.text;
    Control* c =
        Control::Create(&box_, cls, desc.id, style, desc.rect, label.c_str(), box_.control_font_);
    // When the control can't be made, the layout still gets the planned rectangle and nothing is
    // entered in the map, so later lookups of this id give null.
    if (!c) return desc.rect;
    // The map holds a reference to the window, not ownership: ControlById gives null for an id
    // that was not entered, and the window deletes itself.
    box_.controls_[desc.id] = WindowRefOf<Control>(c);
    if (desc.limit_text) c->LimitText(desc.limit_text);
    if (desc.has_ini) {
      if (desc.kind == DlgControlKind::kCheck)
        c->Set(std::atoi(desc.ini.c_str()), SO_SILENT);
      else
        c->SetText(desc.ini.c_str());
    }
    // The layout gets the rectangle the control really has, not the one asked for. A button that
    // came out 50 wide with a min_width of 75 is widened to 75 first.
    Rect r = c->GetRect(1);
    if (r.w < desc.min_width) {
      r.w = static_cast<int16_t>(desc.min_width);
      c->Move(r);
    }
    return r;
  }

  Rect ControlRect(int id) override {
    Control* c = box_.ControlById(id);
    return c ? c->GetRect(1) : Rect{};
  }

  void MoveControl(int id, const Rect& r) override {
    if (Control* c = box_.ControlById(id)) c->Move(r);
  }

  void DrawText(const Rect& r, std::string_view text, bool thin, bool centred, bool wrap) override {
    // The passes that only lay out have no device context, so they go through the same calls as a
    // paint but draw nothing.
    if (!dc_) return;
    dc_->SetFont(thin ? box_.thin_font_ : box_.font_);
    dc_->SetTextColour(ctl::colours::kText);
    dc_->SetBackMode(gfx::BackMode::kTransparent);
    gfx::Box b = ToBox(r);
    dc_->DrawText(&b, text, (centred ? gfx::kTextCentre : 0u) | (wrap ? gfx::kTextWordWrap : 0u));
  }

  void DrawIcon(int x, int y, std::string_view name) override {
    if (dc_) DrawStdIcon(*dc_, x, y, StdIconByName(name));
  }

 private:
  // A control made before the language switch, moved to where the layout now puts it. A button
  // of a row takes its label in the new language and the width that label needs; the other
  // controls keep their texts (their own or typed by the user) and their sizes.
  Rect Reuse(Control& c, const DlgControlDesc& desc) {
    // Starts from the present rectangle, so that height and, except for row buttons, width
    // survive; only the position comes from the new layout.
    Rect r = c.GetRect(1);
    r.x = desc.rect.x;
    r.y = desc.rect.y;
    if (desc.row_button) {
      c.SetText(RowButtonLabel(desc.id).c_str());
      // Measured as a new button is: the label, and a picture beside it.
      if (ctl::Control* p = c.Platform()) {
        // A label 40 wide beside a picture 16 wide needs 40 + 16 + 4 = 60; with a min_width of 75
        // the button becomes 75.
        int w = p->IdealSize().x;
        if (InfoCtl* info = c.Info(); info && info->picture) w += info->picture->Width() + 4;
        r.w = static_cast<int16_t>(w);
      }
      r.w = static_cast<int16_t>(std::max<int>(r.w, desc.min_width));
    }
    c.Move(r);
    return c.GetRect(1);
  }

  MUBox& box_;
  gfx::Dc* dc_;
};

MUBox::MUBox(const char* description, EventHandler* parent, EventHandler* owner, bool topmost)
    : Window(AsWindow(parent), WF_DIALOG),
      description_(description),
      layout_(description),
      owner_(owner),
      font_(OpenFont(9)),
      thin_font_(OpenFont(8)),
      control_font_(OpenFont(8)) {
  if (topmost) box_flags_ |= kTopmost;
  wm::WindowSystem& ws = App::Get()->Wm();
  wm::CreateParams p;
  p.style = wm::kStyleCaption | wm::kStyleCloseBox | wm::kStyleNoBackground |
            (topmost ? wm::kStyleTopmost : 0u);
  p.frame = wm::Frame::kDialog;
  // A small placeholder in the middle of the screen. The real size is known only after the first
  // layout pass, when Place sets it.
  p.rect = gfx::Box::Xywh((ws.ScreenWidth() - 32) / 2, (ws.ScreenHeight() - 4) / 2, 32, 4);
  p.background = ctl::colours::kFace;
  Create(p);
}

MUBox::~MUBox() = default;

void MUBox::SetHelpHandler(void (*handler)(int context)) {
  g_help_handler = handler;
}

bool MUBox::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "MUBox")) return true;
  return !exact && Window::IsA(name, false);
}

Control* MUBox::ControlById(int id) const {
  auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second.Get();
}

VString MUBox::ControlText(int id) const {
  Control* c = ControlById(id);
  if (!c) return VString();
  // The state goes out as a number in text form, the same form that Run reads back with atoi when
  // it fills the controls from a request.
  if (c->Kind() == CK_CHECK) return VString(std::to_string(static_cast<int>(c->Get())).c_str());
  return c->GetText();
}

std::vector<VString> MUBox::ControlTexts() const {
  std::vector<VString> texts;
  // The order is that of layout_.Controls(), which Run also uses for filling, so an index means
  // the same control in both directions. A control that is gone gives an empty text, which keeps
  // the later indexes in place.
  for (int id : layout_.Controls()) texts.push_back(ControlText(id));
  return texts;
}

// The host lives for one pass only. A null device context means layout without drawing.
void MUBox::LayoutPass(gfx::Dc* paint_dc) {
  Host host(*this, paint_dc);
  layout_.Pass(host, paint_dc != nullptr);
}

void MUBox::Place() {
  wm::WindowSystem& ws = App::Get()->Wm();
  const gfx::Pt client = layout_.ClientSize();
  // The layout knows only the client size; the window system adds the frame and caption before the
  // box is placed, so that the alignment applies to the whole window.
  const gfx::Pt size = ws.WindowSizeFor(Handle(), client.x, client.y);
  const gfx::Pt at = DialogLayout::PlaceOnScreen(size.x, size.y, ws.ScreenWidth(),
                                                 ws.ScreenHeight(), layout_.Alignment());
  ws.SetRect(Handle(), gfx::Box::Xywh(at.x, at.y, size.x, size.y));
  ws.SetTitle(Handle(), layout_.Title().c_str());
}

std::string MUBox::RetranslateDescription(const std::string& d) {
  // The texts of "{STR:", "{STRM:" and "{TIT:" tokens, and the captions of "{check:",
  // "{static:" and "{button:" up to their options after "/".
  static const char* const kTexts[] = {"STRM:", "STR:", "TIT:"};
  static const char* const kCaptions[] = {"check:", "static:", "button:"};
  std::string out;
  size_t i = 0;
  while (i < d.size()) {
    if (d[i] != '{') {
      out += d[i++];
      continue;
    }
    size_t start = std::string::npos;
    bool caption = false;
    // The key is compared without regard to case, and the first match wins. "STR:" can't match a
    // "{STRM:" token, since its fourth character differs.
    for (const char* k : kTexts)
      if (start == std::string::npos && strncasecmp(d.c_str() + i + 1, k, std::strlen(k)) == 0)
        start = i + 1 + std::strlen(k);
    for (const char* k : kCaptions)
      if (start == std::string::npos && strncasecmp(d.c_str() + i + 1, k, std::strlen(k)) == 0) {
        start = i + 1 + std::strlen(k);
        caption = true;
      }
    const size_t close = d.find('}', i);
    // An unknown token, one without an end, or one with another "{" before its "}" loses only its
    // "{" to the output here. The scan goes on with the next character, so a token nested inside
    // is still found.
    if (start == std::string::npos || close == std::string::npos || d.find('{', i + 1) < close) {
      out += d[i++];
      continue;
    }
    size_t end = close;
    // In "{check:Again/INI:1}" start is 7, the "/" is at 12 and the "}" at 18, so only "Again" is
    // looked up and "/INI:1}" is copied unchanged. Without a "/" find gives npos, and min then
    // keeps the "}".
    if (caption) end = std::min(close, d.find('/', start));
    out += d.substr(i, start - i);
    out += tr::Retranslate(d.substr(start, end - start));
    out += d.substr(end, close + 1 - end);
    i = close + 1;
  }
  return out;
}

void MUBox::Relayout() {
  if (!Handle() || layout_.PassCount() == 0) return;  // not laid out yet: Run will do it
  // A box whose caller gave it finished texts takes them in the new language where they were
  // dictionary texts.
  if (!source_) description_ = RetranslateDescription(description_.c_str()).c_str();
  VString description = source_ ? source_() : description_;
  // The new layout knows nothing of the old one's settings, so the Help button has to be asked for
  // again before the first pass.
  layout_ = DialogLayout(description.c_str());
  layout_.SetHelpButton(help_context_ != 0);
  // The flag is set for this one pass, in which CreateControl looks for existing controls. The
  // second pass follows Place, as in Run.
  relayout_ = true;
  LayoutPass(nullptr);
  relayout_ = false;
  box_flags_ |= layout_.BoxFlags();
  Place();
  LayoutPass(nullptr);
  App::Get()->Wm().Invalidate(Handle());
}

int MUBox::Run() {
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  if (!Handle()) {
    Destroy(0);
    return 0;
  }
  // Must come before the first pass, which makes the controls.
  layout_.SetHelpButton(help_context_ != 0);
  LayoutPass(nullptr);
  box_flags_ |= layout_.BoxFlags();
  Place();
  LayoutPass(nullptr);
  if (request_) {
    // The names are handed over before the owner hears that the box is about to be shown, so it
    // can already use them in that notification.
    request_->names = layout_.Names();
    if (box_flags_ & kFillFromRequest) {
      // While this is set, EV_CTLNOTIFY keeps the changes made here from the owner, who would
      // otherwise take them for the user's.
      filling_ = true;
      const std::vector<int>& ids = layout_.Controls();
      for (size_t i = 0; i < ids.size() && i < request_->texts.size(); ++i) {
        Control* c = ControlById(ids[i]);
        if (!c) continue;
        if (c->Kind() == CK_CHECK)
          c->Set(std::atoi(request_->texts[i].c_str()), SO_SILENT);
        else
          c->SetText(request_->texts[i].c_str());
      }
      filling_ = false;
    }
  }
  // The owner's handler may destroy the box during this notification. The reference tells so
  // without touching the object, and Run then returns 0 without showing anything.
  const WindowRef self = Ref();
  Notify(kReasonShowing);
  if (!app->IsAlive(self)) return 0;
  ws.ShowWindow(Handle(), wm::Show::kShowNoActivate);
  if (Control* c = ControlById(layout_.DefaultControl())) ws.SetFocus(c->Handle());
  if (box_flags_ & kForeground) ws.Activate(Handle());
  Window* parent = Parent();
  // The handle is saved now because after RunModal the box's members can't be read. The parent may
  // have gone meanwhile too, hence the IsWindow test.
  const wm::WinId parent_handle = parent ? parent->Handle() : wm::kNoWindow;
  const int result = app->RunModal(this);  // the box is gone afterwards
  if (parent_handle && ws.IsWindow(parent_handle)) ws.Update(parent_handle);
  // Row buttons use 3 and 4 for yes and no, while callers expect 6 and 7. Every other id is
  // returned as it is.
  return result == 3 ? 6 : result == 4 ? 7 : result;
}

int MUBox::RunRequest(DialogRequest& request, EventHandler* parent) {
  auto* box = new MUBox(request.description.c_str(), parent, request.owner,
                        (request.style & kTopmost) != 0);
  box->SetUserValue(request.user_value);
  box->SetHelpContext(request.help_context);
  // Topmost is masked out because the constructor has already taken it. The box keeps a pointer to
  // the request, so the request must outlive Run.
  box->SetBoxFlags(request.style & ~kTopmost);
  box->SetRequest(&request);
  request.result = box->Run();
  return request.result;
}

// Without an owner nothing is sent and nothing is refused. After Send only the local event is
// read, so the result can be returned even if the owner has destroyed the box.
bool MUBox::Notify(int reason, int number, intptr_t control) {
  if (!owner_) return false;
  DialogNotifyEvent ev;
  ev.user_value = user_value_;
  ev.box = this;
  ev.reason = reason;
  ev.number = number;
  ev.control = control;
  ev.texts = ControlTexts();
  App::Get()->Send(ev, owner_);
  return ev.Refused();
}

void MUBox::Finish(int id) {
  const WindowRef self = Ref();
  if (Notify(id)) return;
  if (!App::Get()->IsAlive(self)) return;
  // The texts are collected before Destroy, while the controls still exist. A refused close leaves
  // the request's texts untouched.
  if (request_) request_->texts = ControlTexts();
  Destroy(id);
}

void MUBox::PaintBackground(gfx::Dc& dc) {
  const gfx::Box client = App::Get()->Wm().ClientRect(Handle());
  dc.FillBox(client, (box_flags_ & kOwnBackground) ? layout_.Background() : ctl::colours::kFace);
  if (box_flags_ & kSunkenFrame) dc.Frame3D(client, 1, ctl::colours::kShadow, ctl::colours::kLight);
}

intptr_t MUBox::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_CREATE:
      if (box_flags_ & kForeground) App::Get()->Wm().Activate(Handle());
      return ev.Handle();
    case EV_CTLNOTIFY: {
      // Focus and changes of the description's own controls go to the owner.
      InfoCtl* info = static_cast<CtlInfoEvent&>(ev).info;
      // Only ids from 1000 up are the description's numbered controls; 1002 is reported to the
      // owner as control 2. The owner's refusal is passed back to the control in the event's
      // flags.
      if (!filling_ && info && info->id >= 1000 &&
          (info->stage == NS_FOCUS || info->stage == NS_KILLFOCUS || info->stage == NS_CHANGED)) {
        if (Notify(kReasonControl, info->stage, info->id - 1000)) ev.flags |= EVF_REFUSE;
      }
      return ev.Handle();
    }
    case EV_PRETRANSLATE: {
      // F1 belongs to the box whichever of its controls has the focus.
      wm::Msg* m = static_cast<PretranslateEvent&>(ev).msg;
      if (m->kind == wm::MsgKind::kKeyDown && m->key == wm::kKeyF1 &&
          !(m->mods & (wm::kModCtrl | wm::kModShift | wm::kModAlt))) {
        // The key message is emptied so that the focused control does not also act on F1.
        m->kind = wm::MsgKind::kNone;
        HelpEvent help(this);
        App::Get()->Send(help, this);
        return ev.Handle();
      }
      break;
    }
    case EV_HELP:
      ev.Handle();
      // With a context the help opens at it; without one the question goes to the owner as a
      // notification.
      if (help_context_) {
        if (g_help_handler) {
          g_help_handler(help_context_);
        } else {
          help::Show(help_context_);
        }
      } else {
        Notify(kReasonHelp);
      }
      return 0;
    case EV_LANGUAGE:
      Relayout();
      break;
    case EV_PAINT: {
      auto& p = static_cast<PaintEvent&>(ev);
      if (p.dc) LayoutPass(p.dc);
      // Posted, not sent, so that the target's handler does not run inside this paint. The flag is
      // set first and keeps later paints from posting again.
      if (!shown_posted_ && request_ && request_->shown_target) {
        shown_posted_ = true;
        App::Get()->Post(request_->shown_target, new DialogShownEvent(request_->shown_value));
      }
      return ev.Handle();
    }
    case EV_COMMAND: {
      int id = static_cast<CommandEvent&>(ev).id;
      if (id == 13) {  // closed: the close box, or the owner going away
        ev.Handle();
        // Closing counts as cancel. It goes to Finish directly, past the mapping below, so a box
        // with only yes and no then returns 2, not 7.
        Finish(2);
        return 0;
      }
      if (!ControlById(id)) {
        // A plain OK or cancel with no such control stands for yes or no when the row has them: in
        // a yes/no box, 2 becomes 4 and Run returns 7. With a real Cancel button ControlById finds
        // 2 and it stays 2.
        if (id == 1 && layout_.HasRowButton(3)) id = 3;
        if (id == 2 && layout_.HasRowButton(4)) id = 4;
      } else if (layout_.IsCheckBox(id)) {
        // Ticking a check box also arrives as a command, but it must not end the box.
        break;
      }
      ev.Handle();
      Finish(id);
      return 0;
    }
  }
  return Window::HandleEvent(ev);
}
