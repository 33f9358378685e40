/*
 * Edits a gift puzzle's two messages in a dialog and hands them back in plain and stored form. The
 * constructor lays out the controls from top to bottom with a running y, and OnCommand serves the
 * previews and OK. SetResult has to come before Run, because OK writes only through the pointers
 * it sets. RunMessagesDialog keeps that order and gives those pointers its own local copies.
 */
#include "gifts/wmsginpuz.h"

#include <cstring>

#include "framework/control.h"
#include "framework/texts.h"
#include "gifts/wbbgmsg.h"
#include "graphics/rectgeom.h"

namespace gifts {

namespace {

constexpr int kHelpTopic = 502;
constexpr int kWidth = 420;
constexpr int kMargin = 12;
constexpr int kEditHeight = 84;
constexpr int kButtonWidth = 86, kButtonHeight = 26, kButtonGap = 10;

}  // namespace

// The height comes to 2 * (22 + 84 + 8 + 26) + 60 = 340. The rows below end at y = 298 and the
// last buttons at 324, so a change to the steps of y needs a matching change here.
WMsgInPuz::WMsgInPuz(Window* owner, const GiftMessages& messages, const char* puzzle_title)
    : GameDialog(owner, kWidth, 2 * (22 + kEditHeight + 8 + kButtonHeight) + 60,
                 tr::String(6026).c_str()),
      title_(puzzle_title ? puzzle_title : "") {
  SetHelpTopic(kHelpTopic);
  const int text_w = kWidth - 2 * kMargin;
  int y = 10;
  const struct {
    int label, edit, preview;
    const std::string* text;
  } rows[] = {{6100, kIdFirst, kIdPreviewFirst, &messages.first},
              {6101, kIdSecond, kIdPreviewSecond, &messages.second}};
  for (const auto& row : rows) {
    const VString label = tr::String(row.label);
    AddText(MakeRect(kMargin, y, text_w, Measure(label.c_str()).y), label.c_str());
    y += 18;
    Control* edit =
        Add("Edit", row.edit, ctl::kTabStop | ctl::kBorder | ctl::kMultiLine | ctl::kVScroll,
            MakeRect(kMargin, y, text_w, kEditHeight), row.text->c_str());
    if (edit) edit->LimitText(kMaxMessage);
    y += kEditHeight + 6;
    Add("Button", row.preview, ctl::kTabStop,
        MakeRect(kWidth - kMargin - kButtonWidth, y, kButtonWidth, kButtonHeight), nullptr);
    y += kButtonHeight + 8;
  }
  y += 4;
  // The three buttons take 3 * 86 + 2 * 10 = 278 of the 420 pixels, so the first starts at x = 71.
  const int row = 3 * kButtonWidth + 2 * kButtonGap;
  int x = (kWidth - row) / 2;
  for (int id : {1, 2, 119}) {
    Add("Button", id, ctl::kTabStop, MakeRect(x, y, kButtonWidth, kButtonHeight), nullptr);
    x += kButtonWidth + kButtonGap;
  }
}

bool WMsgInPuz::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WMsgInPuz")) return true;
  return !exact && GameDialog::IsA(name, false);
}

GiftMessages WMsgInPuz::Typed() const {
  GiftMessages m;
  m.first = TextOf(kIdFirst).c_str();
  m.second = TextOf(kIdSecond).c_str();
  return m;
}

bool WMsgInPuz::OnCommand(int id) {
  if (id == kIdPreviewFirst || id == kIdPreviewSecond) {
    // Reads the edit field as it stands, so the preview shows text not yet stored.
    const VString text = TextOf(id == kIdPreviewFirst ? kIdFirst : kIdSecond);
    ShowGiftMessage(this, title_.c_str(), text.c_str());
    return true;
  }
  if (id == 1) {
    const GiftMessages typed = Typed();
    VString stored;
    Status st = StoreGiftMessages(typed, &stored);
    if (st.Failed()) {
      // Without Destroy the dialog stays up with the typed text, so the player can shorten or
      // correct it.
      st.Show();
      return true;
    }
    // What is kept is what travels: without the separator byte, blank messages dropped.
    if (out_) *out_ = ReadGiftMessages(stored.c_str());
    if (stored_out_) *stored_out_ = stored;
    // The results are written before this, and the 1 is what RunMessagesDialog looks for.
    Destroy(1);
    return true;
  }
  return GameDialog::OnCommand(id);
}

bool RunMessagesDialog(Window* owner, const char* puzzle_title, GiftMessages* messages,
                       VString* stored) {
  GiftMessages result = *messages;
  VString form;
  auto* dialog = new WMsgInPuz(owner, *messages, puzzle_title);
  dialog->SetResult(&result, &form);
  const bool ok = dialog->Run() == 1;
  // On a result other than 1 the caller's messages and stored form stay untouched.
  if (!ok) return false;
  *messages = result;
  *stored = form;
  return true;
}

}  // namespace gifts
