/*
 * Wraps the platform's controls as framework windows, so that an owner window deals with events
 * instead of raw messages. A control's messages, except painting, go through the hook to
 * App::WindowProc. Its notifications go to OnNote, which turns them into commands, scroll events
 * or stages sent to the owner. Looks, limits and number format sit in a record filled once, on the
 * first call of Info, by asking the owner. An owner's refusal of a validation stage brings the
 * focus back and holds up commands other than 2. Sending an event may destroy the control or its
 * owner, so code that goes on afterwards often checks a WindowRef first.
 */
#include "framework/control.h"

#include <cmath>
#include <cstring>
#include <string>

#include "foundation/errorbox.h"
#include "framework/app.h"
#include "framework/texts.h"
#include "platform/controls/button.h"
#include "platform/controls/dialognav.h"
#include "platform/controls/droplist.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/controls/listbox.h"
#include "platform/controls/slider.h"
#include "platform/gfx/dc.h"

namespace {

// While true, TranslateCommand drops every command; SetPlatformDialogRunning switches it.
bool g_platform_dialog = false;

// A push button no larger than this in both directions shows no standard picture.
constexpr int kSmallButton = 32;

// The order of the tests decides when several style bits are set: a check box wins over a radio
// button, and that over an owner-drawn one. With none of them it is a push button.
int ButtonKind(unsigned style) {
  if (style & CTL_CHECKBOX) return CK_CHECK;
  if (style & CTL_RADIO) return CK_RADIO;
  if (style & CTL_OWNERDRAW) return CK_OWNERBUTTON;
  return CK_PUSH;
}

// Names are compared exactly, including case, and the style matters only for "Button". An unknown
// name gives CK_NONE, on which Create returns null.
int KindOfClass(const char* cls, unsigned style) {
  if (!std::strcmp(cls, "Edit")) return CK_EDIT;
  if (!std::strcmp(cls, "ListBox")) return CK_LIST;
  if (!std::strcmp(cls, "ComboBox")) return CK_COMBO;
  if (!std::strcmp(cls, "msctls_trackbar32")) return CK_TRACKBAR;
  if (!std::strcmp(cls, "Static")) return CK_STATIC;
  if (!std::strcmp(cls, "Button")) return ButtonKind(style);
  return CK_NONE;
}

// Rounds to a whole number without a decimal point, so 2.7 becomes "3". Edits with a fraction to
// show need a format in their record.
std::string NumberText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

}  // namespace

ColourRecord ColourRecord::Default() {
  ColourRecord r;
  r.back = ctl::colours::kFace;
  r.text = ctl::colours::kText;
  return r;
}

Control::Control(Window* parent, unsigned flags, int kind, int id)
    : Window(parent, flags), kind_(kind), id_(id) {}

// Both callbacks hold a pointer to this wrapper, so they are removed before it goes; a foreign
// control lives on and would otherwise call into a deleted object.
Control::~Control() {
  if (ctl::Control* p = Platform()) {
    p->SetHook(nullptr);
    p->SetNotifier(nullptr);
    // An own control goes with its wrapper (the platform control deletes itself).
    if (!(Flags() & WF_FOREIGN)) p->Destroy();
  }
}

// Looked up from the handle at each call and not kept, so callers must test for null: the platform
// control may be gone, or the wrapper may stand for a window the framework draws itself.
ctl::Control* Control::Platform() const {
  return ctl::Control::FromHandle(Handle());
}

// The cast rests on IsA: Control answers yes to its own name even when an exact match is asked
// for.
Control* Control::Of(wm::WinId handle) {
  Window* w = Window::FromHandle(handle);
  return w && w->IsA("Control", true) ? static_cast<Control*>(w) : nullptr;
}

// A platform control knows its kind; another framework window is asked by event and may answer in
// its own handler. A handle that is neither gives CK_NONE.
int Control::KindOf(wm::WinId handle) {
  if (ctl::Control* p = ctl::Control::FromHandle(handle)) return p->GetKind();
  if (Window* w = Window::FromHandle(handle)) {
    CtlKindEvent ev;
    App::Get()->Send(ev, w);
    return ev.kind;
  }
  return CK_NONE;
}

bool Control::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "Control")) return true;
  return !exact && Window::IsA(name, false);
}

// Must come after Attach, because the platform control is found through the handle. The callbacks
// capture this object, which the destructor takes into account.
void Control::Bind() {
  ctl::Control* p = Platform();
  if (!p) return;
  p->SetHook([this](wm::Msg& m) {
    // The control draws itself; everything else reaches the framework first.
    if (m.kind == wm::MsgKind::kPaint) return false;
    // The result tells the platform control whether the framework has dealt with the message; the
    // false for painting above leaves that to the control.
    return App::Get()->WindowProc(this, m);
  });
  p->SetNotifier([this](const ctl::Notification& n) { OnNote(n); });
}

// Creates the platform control, wraps it, and measures any size that was not given. A negative x
// means a hidden control placed at 0, and a width or height of 0 or less means "measure it". Null
// comes back for a parent without a handle, an unknown class or a failed creation.
Control* Control::Create(Window* parent, const char* cls, int id, unsigned style, Rect r,
                         const char* text, std::shared_ptr<const gfx::Font> font) {
  if (!parent || !parent->Handle()) {
    ErrorBox("InfoCtl win=NULL");
    return nullptr;
  }
  int kind = KindOfClass(cls, style);
  if (kind == CK_NONE) return nullptr;
  // The kind was chosen from the whole style; only the low 20 bits go on to the platform control,
  // so 0x50000003 arrives as 0x00003.
  unsigned cs = style & 0xFFFFF;
  std::string label = text ? text : "";
  // Done before creation, so that the dictionary's text is also the one measured below.
  if (kind <= CK_OWNERBUTTON && label.empty() && id) label = tr::Tip(id, 0).c_str();
  int w = r.w, h = r.h;
  // A size still to be measured stands at 1 until the real one is known.
  gfx::Box box = gfx::Box::Xywh(r.x < 0 ? 0 : r.x, r.y, w > 0 ? w : 1, h > 0 ? h : 1);
  ctl::Control* p = nullptr;
  wm::WinId ph = parent->Handle();
  switch (kind) {
    case CK_EDIT:
      p = ctl::Edit::Create(ph, id, box, label, cs);
      break;
    case CK_LIST:
      p = ctl::ListBox::Create(ph, id, box, cs);
      break;
    case CK_COMBO:
      p = ctl::DropList::Create(ph, id, box, cs);
      break;
    case CK_TRACKBAR:
      p = ctl::Slider::Create(ph, id, box, cs);
      break;
    case CK_STATIC:
      p = ctl::Label::Create(ph, id, box, label, cs);
      break;
    case CK_PUSH:
      p = ctl::Button::Create(ctl::kPush, ph, id, box, label, cs);
      break;
    case CK_CHECK:
      p = ctl::Button::Create(ctl::kCheck, ph, id, box, label, cs);
      break;
    case CK_RADIO:
      p = ctl::Button::Create(ctl::kRadio, ph, id, box, label, cs);
      break;
    case CK_OWNERBUTTON:
      p = ctl::Button::Create(ctl::kPicture, ph, id, box, label, cs);
      break;
  }
  if (!p) return nullptr;
  // The font has to be set before the measuring below, which reads it back from the control.
  if (font) p->SetFont(font);
  auto* c = new Control(parent, 0, kind, id);
  c->Attach(p->Handle());
  c->Bind();
  // Measured sizes: the text with the control's margins.
  if (w <= 0 || h <= 0) {
    const gfx::Font& f = p->GetFont();
    // Without a text, "Aj" stands in, so that the height covers a tall letter and a descender.
    std::string t = label.empty() ? "Aj" : label;
    int tw = f.Measure(t), th = f.Height();
    int mw = 0, mh = 0;
    switch (kind) {
      // Two units are added to the text each way, then the margins. A bordered single-line edit
      // with a text of 40 by 16 becomes 42 + 8 = 50 wide and 18 + 6 = 24 high.
      case CK_EDIT: {
        bool border = cs & ctl::kBorder;
        tw += 2;
        th += 2;
        if (cs & ctl::kMultiLine) {
          mw = border ? 8 : 4;
          mh = border ? 8 : 3;
        } else {
          mw = border ? 8 : 2;
          mh = border ? 6 : 0;
        }
        break;
      }
      case CK_STATIC:
        tw = f.Measure(label);
        break;
      case CK_PUSH:
      case CK_CHECK:
      case CK_RADIO:
      case CK_OWNERBUTTON: {
        gfx::Pt ideal = p->IdealSize();
        tw = ideal.x;
        th = ideal.y;
        // A measured width makes room for a standard picture beside the text, so only a
        // given small size leaves it out.
        App::Get()->Wm().SetRect(
            p->Handle(), gfx::Box::Xywh(box.l, box.t, w > 0 ? w : tw + App::kButtonPictureSize + 4,
                                        h > 0 ? h : th));
        // This first call of Info fills the record, and FillInfoCtl reads the button's current
        // rectangle to decide on a picture. That is why the provisional size was set just before.
        InfoCtl* info = c->Info();
        // The picture goes beside the text: an ideal width of 60 with a picture 20 wide gives 84.
        // The height is at least 20.
        if (info->picture) {
          tw += info->picture->Width() + 4;
          th = std::max(th, 20);
        }
        break;
      }
      // Lists, drop lists and sliders are not measured by text; a size that was not given stays at
      // the 1 of the box.
      default:
        tw = box.Width();
        th = box.Height();
        break;
    }
    // Only the missing measure is replaced; a given one stays as the caller set it.
    if (w <= 0) w = tw + mw;
    if (h <= 0) h = th + mh;
    App::Get()->Wm().SetRect(p->Handle(), gfx::Box::Xywh(box.l, box.t, w, h));
  }
  if (r.x < 0) App::Get()->Wm().ShowWindow(p->Handle(), wm::Show::kHide);
  // For kinds other than measured buttons this is where the owner is first asked, with the control
  // already at its final size.
  c->ApplyInfo();
  return c;
}

// Wraps a control that was created elsewhere. An existing wrapper is returned as it is, even if
// its parent is another window, so a handle never gets a second one here. WF_FOREIGN keeps the
// destructor from destroying the control, and ApplyInfo is not called, so its look stays.
Control* Control::AttachHandle(Window* parent, wm::WinId handle) {
  ctl::Control* p = ctl::Control::FromHandle(handle);
  if (!p) return nullptr;
  if (Control* existing = Of(handle)) return existing;
  auto* c = new Control(parent, WF_FOREIGN, p->GetKind(), p->Id());
  c->Attach(handle);
  c->Bind();
  return c;
}

// Looks only at direct children and takes the first with this id; null if there is none.
Control* Control::AttachId(Window* parent, int id) {
  if (!parent) return nullptr;
  for (wm::WinId w : App::Get()->Wm().Children(parent->Handle()))
    if (ctl::Control* p = ctl::Control::FromHandle(w); p && p->Id() == id)
      return AttachHandle(parent, w);
  return nullptr;
}

// The record is stored before it is filled, because filling sends events to the owner. If a
// handler calls Info again, it gets the same record, partly filled, instead of starting a second
// one.
InfoCtl* Control::Info() {
  if (!info_) {
    info_ = std::make_unique<InfoCtl>();
    info_->control = this;
    info_->owner = Parent();
    info_->id = id_;
    FillInfoCtl(info_.get());
  }
  return info_.get();
}

// The flag is set before anything else, so a record is filled once, even when a handler comes back
// here or the owner is missing.
void FillInfoCtl(InfoCtl* info) {
  if (info->flags & InfoCtl::kFilled) return;
  info->flags |= InfoCtl::kFilled;
  if (!info->owner) {
    ErrorBox("InfoCtl win=NULL");
    return;
  }
  App* app = App::Get();
  info->context = info->owner->GetContext();
  ColoursEvent colours;
  app->Send(colours, info->owner);
  info->back_colour = colours.colours.back;
  info->text_colour = (colours.colours.flags & ColourRecord::kBackIsText) ? colours.colours.back
                                                                          : colours.colours.text;
  // Push buttons of standard ids show their picture, unless the button is small in both
  // directions and has no room beside its text; the owner may still change it below.
  if (info->control && info->control->Kind() == CK_PUSH && !info->picture) {
    // Being small in both directions is what counts: 32 by 32 gets no picture, 33 by 20 does.
    gfx::Box b = app->Wm().WindowRect(info->control->Handle());
    if (b.Width() > kSmallButton || b.Height() > kSmallButton)
      info->picture = app->ButtonPicture(info->id);
  }
  // The owner is asked last, so its answers replace the colours and picture found above.
  CtlInfoEvent ask(EV_CTLINFO, info);
  app->Send(ask, info->owner);
  // The format's limits count only if the owner left both at 0. With a minimum of 0 and a maximum
  // of 10 from the owner, the format's are ignored.
  if (info->has_format && info->minimum == 0 && info->maximum == 0) {
    if (info->format.options & FieldFormat::kHasMin) info->minimum = info->format.minimum;
    if (info->format.options & FieldFormat::kHasMax) info->maximum = info->format.maximum;
  }
}

void Control::ApplyInfo() {
  InfoCtl* info = Info();
  ctl::Control* p = Platform();
  if (!p) return;
  // Texts take the control's own colour or the owner's; labels, check boxes, radio buttons and
  // sliders stand on the owner's background, edits and lists keep their white field.
  bool on_face =
      kind_ == CK_STATIC || kind_ == CK_CHECK || kind_ == CK_RADIO || kind_ == CK_TRACKBAR;
  // Controls with their own white field get the default background, whatever colour the owner has.
  p->SetColours(info->text_colour, on_face ? info->back_colour : ctl::Control::kDefaultColour);
  if (kind_ == CK_EDIT && info->has_format) {
    auto* e = static_cast<ctl::Edit*>(p);
    if (info->format.options & FieldFormat::kUpper) e->SetUpperCase(true);
    // The format's sample shows the longest entry: a sample of 7 characters allows 7 to be typed.
    // An empty sample sets no limit.
    int n = static_cast<int>(info->format.Sample().Length());
    if (n > 0) e->LimitText(n);
  }
  // Create has measured by now, so a text from the record does not change the control's size.
  if (kind_ <= CK_OWNERBUTTON && !info->text.IsEmpty()) p->SetText(info->text.c_str());
  if (kind_ == CK_PUSH && info->picture) static_cast<ctl::Button*>(p)->SetPicture(info->picture);
}

namespace {

// Climbs from the focused window, so focus on a window inside a control counts as that control's.
// The first control met decides: if it belongs to another parent, the answer is null, as it is
// when the owner itself has the focus.
Control* ControlOfFocus(Window* owner) {
  wm::WindowSystem& ws = App::Get()->Wm();
  for (wm::WinId f = ws.Focus(); f; f = ws.IsChild(f) ? ws.Parent(f) : wm::kNoWindow) {
    if (Control* c = Control::Of(f)) return c->Parent() == owner ? c : nullptr;
    if (f == owner->Handle()) break;
  }
  return nullptr;
}

}  // namespace

// Tells the owner of a stage in the control's life. If it refuses NS_KILLFOCUS or NS_VALIDATE, the
// focus returns by a posted message, after the present change of focus has run its course. The
// handler may have destroyed the control, hence the check before its handle is used.
void Control::SendStage(int stage) {
  InfoCtl* info = Info();
  info->stage = stage;
  CtlInfoEvent ev(EV_CTLNOTIFY, info);
  const WindowRef self = Ref();
  if (Window* owner = Parent()) App::Get()->Send(ev, owner);
  if ((stage == NS_KILLFOCUS || stage == NS_VALIDATE) && ev.Refused() && App::Get()->IsAlive(self))
    App::Get()->PostFocus(Handle());
}

// True when no control of this owner has the focus, as there is nothing to check. Unlike
// SendStage, a refusal sets the focus back at once, and the false stops the caller's command.
bool Control::ValidateFocused(Window* owner) {
  Control* c = ControlOfFocus(owner);
  if (!c) return true;
  InfoCtl* info = c->Info();
  info->stage = NS_VALIDATE;
  CtlInfoEvent ev(EV_CTLNOTIFY, info);
  App::Get()->Send(ev, owner);
  if (ev.Refused()) {
    App::Get()->Wm().SetFocus(c->Handle());
    return false;
  }
  return true;
}

void Control::SetPlatformDialogRunning(bool running) {
  g_platform_dialog = running;
}

// Sends or posts a command to the owner after validating the focused control. A null "from" means
// that the command came from the keyboard or from code and not from a click.
void Control::TranslateCommand(Window* owner, int id, Control* from, bool post) {
  if (g_platform_dialog || !owner) return;
  if (from && from->filling_) return;
  App* app = App::Get();
  const WindowRef owner_ref = owner->Ref();
  // Commands 1 and 100 stand for "the default action". A focused list takes them as a double click
  // and no command follows; otherwise a default button with id 57 makes it command 57, and without
  // one it is 1, also for 100.
  if (!from && (id == 1 || id == 100)) {
    Control* f = ControlOfFocus(owner);
    if (f && f->kind_ == CK_LIST) {
      f->SendStage(NS_DBLCLK);
      return;
    }
    int def = ctl::DefaultButtonId(app->Wm(), owner->Handle());
    id = def ? def : 1;
  }
  // Command 2 skips validation, so a window can be cancelled while a field holds a value its owner
  // refuses.
  if (id != 2 && !ValidateFocused(owner)) return;
  // Validation has sent the owner an event, and its handler may have closed it.
  if (!app->IsAlive(owner_ref)) return;
  if (post) {
    app->PostCommand(owner, id, 1);
    return;
  }
  CommandEvent ev(id, 1);
  app->Send(ev, owner);
}

void Control::OnNote(const ctl::Notification& n) {
  // Keeps out the notifications caused by the control's own rewriting of its text below.
  if (filling_) return;
  App* app = App::Get();
  Window* owner = Parent();
  if (!owner) return;
  switch (n.code) {
    case ctl::kNoteClicked:
      // The owner first gets a command with the new state as its argument. Only if nobody handles
      // it do the stages NS_CHANGED and NS_VALIDATE follow, each after a check that the control
      // still exists.
      if (kind_ == CK_CHECK || kind_ == CK_RADIO) {
        CommandEvent ev(id_, n.value);
        const WindowRef self = Ref();
        app->Send(ev, owner);
        if (!ev.Handled() && app->IsAlive(self)) {
          SendStage(NS_CHANGED);
          if (app->IsAlive(self)) SendStage(NS_VALIDATE);
        }
      } else if (kind_ == CK_PUSH || kind_ == CK_OWNERBUTTON) {
        TranslateCommand(owner, id_, this);
      }
      return;
    case ctl::kNoteSetFocus:
      SendStage(NS_FOCUS);
      return;
    case ctl::kNoteKillFocus:
      if (kind_ == CK_EDIT && Info()->has_format) {
        // The typed value is shown again in its display form.
        auto* e = static_cast<ctl::Edit*>(Platform());
        double v = Info()->format.ParseTyped(e->Text().c_str());
        // Setting the text would otherwise report a change made by the player. The owner hears of
        // the lost focus afterwards and so finds the text in its display form.
        filling_ = true;
        e->SetText(Info()->format.FormatNumber(v).c_str());
        filling_ = false;
      }
      SendStage(NS_KILLFOCUS);
      return;
    case ctl::kNoteChange:
      // A change with the focus in the control is typing still under way; one without it came from
      // elsewhere and is validated at once.
      SendStage(Platform() && Platform()->Focused() ? NS_CHANGED : NS_VALIDATE);
      return;
    case ctl::kNoteMaxText:
      SendStage(NS_NOSPACE);  // the control has beeped already
      return;
    case ctl::kNoteSelChange:
      SendStage(NS_CHANGED);
      return;
    case ctl::kNoteDblClk:
      SendStage(NS_DBLCLK);
      return;
    case ctl::kNoteSelEndOk:
      return;  // the selection change was told already
    // For lines (kind 2) and pages (kind 1) the value is a direction, -1 or 1; for tracking (4),
    // the end of a scroll (5) and the rest (3) it is the slider's position.
    case ctl::kNoteScroll: {
      int kind = 0, value = 0;
      switch (n.scroll) {
        case ctl::kScrollLineUp:
          kind = 2, value = -1;
          break;
        case ctl::kScrollLineDown:
          kind = 2, value = 1;
          break;
        case ctl::kScrollPageUp:
          kind = 1, value = -1;
          break;
        case ctl::kScrollPageDown:
          kind = 1, value = 1;
          break;
        case ctl::kScrollTrack:
          kind = 4, value = n.value;
          break;
        case ctl::kScrollEnd:
          kind = 5, value = n.value;
          break;
        default:
          kind = 3, value = n.value;
          break;
      }
      ScrollEvent ev(true, kind, value, this);
      app->Send(ev, owner);
      return;
    }
  }
}

// The kind is answered here and goes no further, while a change of language is passed on to Window
// after the caption has been dealt with.
intptr_t Control::HandleEvent(Event& ev) {
  if (ev.code == EV_CTLKIND) {
    static_cast<CtlKindEvent&>(ev).kind = kind_;
    return ev.Handle();
  }
  if (ev.code == EV_LANGUAGE) {
    // A caption that was a dictionary text speaks the new language; what the player typed or
    // chose (edits, lists) stays as it is.
    ctl::Control* p = Platform();
    if (p != nullptr && (kind_ == CK_PUSH || kind_ == CK_CHECK || kind_ == CK_RADIO ||
                         kind_ == CK_STATIC || kind_ == CK_OWNERBUTTON)) {
      const std::string now = tr::Retranslate(p->Text());
      if (now != p->Text()) p->SetText(now);
    }
  }
  return Window::HandleEvent(ev);
}

// The meaning of the value depends on the kind: a check state, a number shown as text, an index or
// a slider position. Without a platform control, kinds from CK_FWEDIT up get it as an event and
// others ignore it. SO_SILENT makes lists select without a notification.
void Control::Set(double value, int option) {
  ctl::Control* p = Platform();
  if (!p) {
    if (kind_ >= CK_FWEDIT) {
      ValueEvent ev(EV_SETVALUE, value, option);
      App::Get()->Send(ev, this);
    }
    return;
  }
  switch (kind_) {
    case CK_PUSH:
    case CK_OWNERBUTTON:
      static_cast<ctl::Button*>(p)->SetCheck(value != 0 ? 1 : 0);
      return;
    case CK_CHECK:
    case CK_RADIO: {
      int v = static_cast<int>(value);
      // Only 0, 1 and 2 are valid states; anything else counts as checked, so 0.5, 5 and -1 all
      // become 1.
      if (value != v || (v != 0 && v != 1 && v != 2)) v = 1;
      static_cast<ctl::Button*>(p)->SetCheck(v);
      return;
    }
    case CK_EDIT: {
      std::string t = Info()->has_format ? std::string(Info()->format.FormatNumber(value).c_str())
                                         : NumberText(value);
      // A silent call with the text already shown leaves the edit alone; a value of 0 is written
      // again even then.
      if ((option & SO_SILENT) && value != 0 && p->Text() == t) return;
      p->SetText(t);
      return;
    }
    case CK_LIST:
      static_cast<ctl::ListBox*>(p)->Select(static_cast<int>(value), !(option & SO_SILENT));
      return;
    case CK_COMBO:
      static_cast<ctl::DropList*>(p)->Select(static_cast<int>(value), !(option & SO_SILENT));
      return;
    case CK_TRACKBAR:
      static_cast<ctl::Slider*>(p)->SetPos(static_cast<int>(value));
      return;
    default:
      p->SetText(NumberText(value));
      return;
  }
}

// In lists this selects the item with exactly this text; elsewhere it replaces the text. Null
// changes nothing, whereas SetText takes it as an empty text.
void Control::Set(const char* text, int option) {
  ctl::Control* p = Platform();
  if (!p || !text) return;
  switch (kind_) {
    case CK_LIST: {
      auto* l = static_cast<ctl::ListBox*>(p);
      l->Select(l->Find(text, true), !(option & SO_SILENT));
      return;
    }
    case CK_COMBO: {
      auto* d = static_cast<ctl::DropList*>(p);
      d->Select(d->Find(text, true), !(option & SO_SILENT));
      return;
    }
    default:
      p->SetText(text);
  }
}

// The counterpart of Set for numbers. Text without a format is read from its start, so "12 cm"
// gives 12 and a text without a leading number gives 0.
double Control::Get() {
  ctl::Control* p = Platform();
  if (!p) {
    if (kind_ >= CK_FWEDIT) {
      ValueEvent ev(EV_GETVALUE);
      App::Get()->Send(ev, this);
      return ev.value;
    }
    return 0;
  }
  switch (kind_) {
    case CK_PUSH:
    case CK_OWNERBUTTON:
    case CK_CHECK:
    case CK_RADIO:
      return static_cast<ctl::Button*>(p)->Check();
    case CK_EDIT:
      if (Info()->has_format) return Info()->format.ParseTyped(p->Text().c_str());
      return std::atof(p->Text().c_str());
    case CK_LIST:
      return static_cast<ctl::ListBox*>(p)->Selected();
    case CK_COMBO:
      return static_cast<ctl::DropList*>(p)->Selected();
    case CK_TRACKBAR:
      return static_cast<ctl::Slider*>(p)->Pos();
    default:
      return std::atof(p->Text().c_str());
  }
}

VString Control::GetText() const {
  ctl::Control* p = Platform();
  return p ? VString(p->Text().c_str()) : VString();
}

void Control::SetText(const char* text) {
  if (ctl::Control* p = Platform()) p->SetText(text ? text : "");
}

int Control::GetTextLen() const {
  ctl::Control* p = Platform();
  return p ? static_cast<int>(p->Text().size()) : 0;
}

void Control::SetSel(int start, int end) {
  if (kind_ == CK_EDIT && Platform()) static_cast<ctl::Edit*>(Platform())->SetSel(start, end);
}

// Both pointers must be valid, as they are written in every case; a control that is not an edit
// leaves them at -1.
void Control::GetSel(int* start, int* end) const {
  *start = *end = -1;
  if (kind_ == CK_EDIT && Platform()) static_cast<ctl::Edit*>(Platform())->GetSel(start, end);
}

void Control::LimitText(int n) {
  if (kind_ == CK_EDIT && Platform()) static_cast<ctl::Edit*>(Platform())->LimitText(n);
}

// The index -2 is the sign for InsertString to use the list's own AddString.
int Control::AddString(const char* text) {
  return InsertString(-2, text);
}

int Control::InsertString(int index, const char* text) {
  ctl::Control* p = Platform();
  if (!p || !text) return -1;
  if (kind_ == CK_LIST) {
    auto* l = static_cast<ctl::ListBox*>(p);
    return index == -2 ? l->AddString(text) : l->InsertString(index, text);
  }
  if (kind_ == CK_COMBO) {
    auto* d = static_cast<ctl::DropList*>(p);
    return index == -2 ? d->AddString(text) : d->InsertString(index, text);
  }
  return -1;
}

// Gives 0 for success and -1 for failure or a kind without items, not the number of items left.
int Control::DeleteItem(int index) {
  ctl::Control* p = Platform();
  if (!p) return -1;
  if (kind_ == CK_LIST) return static_cast<ctl::ListBox*>(p)->DeleteItem(index) ? 0 : -1;
  if (kind_ == CK_COMBO) return static_cast<ctl::DropList*>(p)->DeleteItem(index) ? 0 : -1;
  return -1;
}

int Control::SetItemData(int index, intptr_t data) {
  ctl::Control* p = Platform();
  if (!p) return -1;
  if (kind_ == CK_LIST) return static_cast<ctl::ListBox*>(p)->SetItemData(index, data) ? 0 : -1;
  if (kind_ == CK_COMBO) return static_cast<ctl::DropList*>(p)->SetItemData(index, data) ? 0 : -1;
  return -1;
}

// A stored value of -1 cannot be told from the -1 for a missing control or a kind without items.
intptr_t Control::GetItemData(int index) const {
  ctl::Control* p = Platform();
  if (!p) return -1;
  if (kind_ == CK_LIST) return static_cast<ctl::ListBox*>(p)->ItemData(index);
  if (kind_ == CK_COMBO) return static_cast<ctl::DropList*>(p)->ItemData(index);
  return -1;
}

int Control::nItems() const {
  ctl::Control* p = Platform();
  if (!p) return 0;
  if (kind_ == CK_LIST) return static_cast<ctl::ListBox*>(p)->Count();
  if (kind_ == CK_COMBO) return static_cast<ctl::DropList*>(p)->Count();
  return 0;
}

int Control::Ix_String(const char* text, bool exact) const {
  ctl::Control* p = Platform();
  if (!p || !text) return -1;
  if (kind_ == CK_LIST) return static_cast<ctl::ListBox*>(p)->Find(text, exact);
  if (kind_ == CK_COMBO) return static_cast<ctl::DropList*>(p)->Find(text, exact);
  return -1;
}

// Kinds 0, 2, 3 and 4 leave the focus alone. For others, if this control has it, the parent is
// asked to take it before the event goes out.
void Control::Show(int kind) {
  wm::WindowSystem& ws = App::Get()->Wm();
  if (kind != 0 && kind != 2 && kind != 3 && kind != 4 && ws.Focus() == Handle() && Parent())
    ws.SetFocus(Parent()->Handle());
  ShowEvent ev(kind);
  App::Get()->Send(ev, this);
}

void Control::Move(const Rect& r) {
  SetRect(r);
}

// Shows the window, focuses the first id in the order that is found, enabled and not a label, then
// runs it modally. The showing comes first so that the callback finds the window visible with its
// focus set.
int Control::RunModalWithFocus(Window* window, const std::vector<int>& order,
                               const std::function<Control*(int)>& find,
                               const std::function<void()>& shown) {
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  ws.ShowWindow(window->Handle(), wm::Show::kShow);
  for (int id : order) {
    Control* c = find(id);
    if (c && ws.IsEnabled(c->Handle()) && c->Kind() != CK_STATIC) {
      ws.SetFocus(c->Handle());
      break;
    }
  }
  // The parent's handle is kept now, because the window may be gone after the modal run and the
  // parent with it; only the handle is tested then.
  Window* parent = window->Parent();
  const wm::WinId parent_handle = parent ? parent->Handle() : wm::kNoWindow;
  const WindowRef self(window);
  if (shown) shown();
  // What was told of the showing may have closed the window already: its result stands.
  const int result = app->IsAlive(self) ? app->RunModal(window) : app->ModalResult();
  if (parent_handle && ws.IsWindow(parent_handle)) ws.Update(parent_handle);
  return result;
}

// Draws on the owner's surface, around its children and not in them, and so runs as part of the
// owner's painting, between EV_PAINT and EV_PAINTED.
void Control::PaintFrames(Window* owner, gfx::Dc& dc) {
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  if (!owner->Handle() || ws.IsMinimised(owner->Handle()) || (owner->Flags() & WF_EMBEDDED)) return;
  ColoursEvent colours;
  app->Send(colours, owner);
  unsigned flags = colours.colours.flags;
  if (flags & ColourRecord::kNoFrames) return;
  // This flag takes the frames only from push buttons and check boxes; edits and lists keep
  // theirs.
  bool buttons = !(flags & ColourRecord::kNoButtonFrames);
  for (wm::WinId c : ws.Children(owner->Handle())) {
    if (!ws.IsVisible(c)) continue;
    int kind = KindOf(c);
    bool framed = kind == CK_EDIT || kind == CK_LIST || kind == CK_COMBO ||
                  (buttons && (kind == CK_PUSH || kind == CK_CHECK));
    if (!framed) continue;
    // The frame lies 2 outside the control on each side: a field from 10,10 to 110,30 is framed
    // from 8,8 to 112,32. Controls placed closer together than that have overlapping frames.
    ctl::DrawSunkenField(dc, ws.WindowRect(c).Inflate(2, 2));
  }
}
