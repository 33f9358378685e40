#include "framework/msgbox.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

#include "foundation/textfmt.h"
#include "framework/mubox.h"
#include "framework/texts.h"

namespace {

VString g_title = "Quorvandil";

const char* ButtonsOf(unsigned style) {
  switch (style & 0x0F) {
    case 1:
      return "{OK}{CANCEL}";
    case 2:
      return "{ABORT}{RETRY}{IGNORE}";
    case 3:
      return "{YES}{NO}{CANCEL}";
    case 4:
      return "{YES}{NO}";
    case 5:
      return "{RETRY}{CANCEL}";
  }
  return "{OK}";
}

const char* IconOf(unsigned style) {
  switch (style & 0xF0) {
    case 0x10:
      return "{ICON_STOP}";
    case 0x20:
      return "{ICON_QUESTION}";
    case 0x30:
      return "{ICON_EXCLAMATION}";
    case 0x40:
      return "{ICON_INFORMATION}";
  }
  return nullptr;
}

// Runs a message box; a box whose texts are dictionary strings gets the source that builds its
// description again, so that it follows a language switch while it is open.
int RunMessageBox(EventHandler* parent, const VString& description, unsigned style,
                  EventHandler* owner, intptr_t user_value, int help_context,
                  std::function<VString()> source = nullptr) {
  auto* box = new MUBox(description.c_str(), parent, owner, (style & kMbTopmost) != 0);
  box->SetUserValue(user_value);
  box->SetHelpContext(help_context);
  if (source) box->SetDescriptionSource(std::move(source));
  return box->Run();
}

}  // namespace

VString BuildMessageBoxText(const char* text, const char* title, unsigned style,
                            const char* extra) {
  // The pieces are joined as they are, not through printf, so that a "%" in a text or an extra
  // stays a "%".
  std::string head = std::string("{TIT:") + (title ? title : "") + "}{+0,6}";
  if (style & 0xF0) {
    if (const char* icon = IconOf(style)) head += icon;
    head += "{+8,+0}{SETTAB1}{TAB1}";
  }
  std::string tail;
  std::string buttons = std::string("{btns") + ButtonsOf(style) + "}";
  if (!extra || !*extra) {
    tail = "}{LIN}{TAB0}{+0,+16}" + buttons;
  } else if (extra[0] == '<') {
    tail = std::string("}{LIN}{TAB0}") + (extra + 1) + buttons;
  } else {
    // Controls under the buttons (a check box) keep a margin above the box's lower edge.
    tail = "}{LIN}{TAB0}{+0,+16}" + buttons + extra + "{LIN}";
  }
  head += "{STRM:";
  // Like every formatted text the description stays within the format limit; a long message
  // gives up its end rather than the buttons.
  std::string body = text ? text : "";
  const size_t room = head.size() + tail.size() < static_cast<size_t>(kFormatLimit)
                          ? kFormatLimit - head.size() - tail.size()
                          : 0;
  if (body.size() > room) body.resize(room);
  std::string all = head + body + tail;
  if (all.size() > static_cast<size_t>(kFormatLimit)) all.resize(kFormatLimit);
  return VString(all.c_str());
}

const char* MessageBoxTitle() {
  return g_title.c_str();
}

void SetMessageBoxTitle(const char* title) {
  g_title = title ? title : "";
}

int MessageBoxExtra(EventHandler* parent, const char* text, const char* title, unsigned style,
                    const char* extra, EventHandler* owner, intptr_t user_value, int help_context) {
  return RunMessageBox(parent, BuildMessageBoxText(text, title, style, extra), style, owner,
                       user_value, help_context);
}

namespace {

// Keeps the state of the check box of a question as the box reports it.
class CheckWatch : public EventHandler {
 public:
  explicit CheckWatch(bool ticked) : ticked(ticked) {}
  intptr_t HandleEvent(Event& ev) override {
    if (ev.code == EV_DIALOGNOTIFY) {
      auto& n = static_cast<DialogNotifyEvent&>(ev);
      if (!n.texts.empty()) ticked = std::atoi(n.texts[0].c_str()) != 0;
      return ev.Handle();
    }
    return EventHandler::HandleEvent(ev);
  }
  bool ticked;
};

}  // namespace

int MessageBoxWithCheck(EventHandler* parent, const char* text, const char* title, unsigned style,
                        const char* check_label, bool* ticked) {
  CheckWatch watch(*ticked);
  std::string extra = "{LIN}{+12,+0}{check:";
  // The label ends at the description's separators; it has none of its own.
  for (const char* p = check_label; *p != 0; p++) {
    if (*p != '/' && *p != ',' && *p != '}' && *p != '{') extra += *p;
  }
  extra += *ticked ? "/INI:1}" : "}";
  const int answer = MessageBoxExtra(parent, text, title, style, extra.c_str(), &watch);
  *ticked = watch.ticked;
  return answer;
}

int MessageBox(EventHandler* parent, const char* text, const char* title, unsigned style,
               int help_context) {
  return MessageBoxExtra(parent, text, title, style, nullptr, nullptr, 0, help_context);
}

int MessageBoxId(EventHandler* parent, int text_id, unsigned style, int title_id,
                 int help_context) {
  auto build = [text_id, title_id, style] {
    VString text = tr::String(text_id);
    VString title = title_id ? tr::String(title_id) : VString(MessageBoxTitle());
    return BuildMessageBoxText(text.c_str(), title.c_str(), style);
  };
  return RunMessageBox(parent, build(), style, nullptr, 0, help_context, build);
}

int MessageBoxTitleId(EventHandler* parent, const char* text, int title_id, unsigned style,
                      int help_context) {
  auto build = [text = VString(text), title_id, style] {
    return BuildMessageBoxText(text.c_str(), tr::String(title_id).c_str(), style);
  };
  return RunMessageBox(parent, build(), style, nullptr, 0, help_context, build);
}
