/*
 * Holds two dialogs on the same frame, one for a font and one for a printer. Each fills its lists
 * in the constructor, preselects the caller's present choice and reads the answer back from the
 * controls after Run returns 1. Neither sets a command handler, so the frame's own Command deals
 * with the buttons. ChooseFont and ChoosePrinter answer from the script when there is one and
 * write to the caller's value only on success.
 */
#include "platform/dialogs/fontdialog.h"

#include <cstdlib>

#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/gfx/font.h"
#include "platform/print/printers.h"

namespace dlg {

namespace {

// The faces the program uses; each is drawn with the installed face that stands in for it.
const char* const kFaces[] = {"Arial",    "Courier New", "MS Sans Serif",
                              "MS Serif", "Small Fonts", "Times New Roman"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// Given by its corners, unlike the Xywh boxes: 192 wide and 46 high, inside the client area of 360
// x 206.
constexpr gfx::Box kSampleBox = {160, 150, 352, 196};

}  // namespace

FontDialog::FontDialog(wm::WinId owner, const FontChoice& choice, const FontTexts& texts)
    : texts_(texts), frame_(owner, texts.title, 360, 206) {
  wm::WinId w = frame_.Handle();
  ctl::Label::Create(w, 0, gfx::Box::Xywh(8, 6, 140, 14), texts.face);
  ctl::Label::Create(w, 0, gfx::Box::Xywh(160, 6, 100, 14), texts.style);
  ctl::Label::Create(w, 0, gfx::Box::Xywh(270, 6, 60, 14), texts.size);
  faces_ = ctl::ListBox::Create(w, 100, gfx::Box::Xywh(8, 22, 144, 120),
                                ctl::kTabStop | ctl::kBorder | ctl::kVScroll | ctl::kSorted);
  styles_ = ctl::ListBox::Create(w, 101, gfx::Box::Xywh(160, 22, 102, 120));
  sizes_ = ctl::ListBox::Create(w, 102, gfx::Box::Xywh(270, 22, 82, 120));
  for (const char* f : kFaces) faces_->AddString(f);
  // The order carries meaning: the index is 2 for bold plus 1 for italic, so bold italic is 3.
  // Choice takes it apart the same way, and a new order must change both.
  for (const std::string* s : {&texts.regular, &texts.italic, &texts.bold, &texts.bold_italic})
    styles_->AddString(*s);
  // The number is stored as item data too, so Choice needs no parsing.
  for (int s : kSizes) sizes_->AddString(std::to_string(s), s);
  // The list is sorted, so the index has to be looked up rather than taken from kFaces. An unknown
  // face selects the first one.
  int face = faces_->Find(choice.face, true);
  faces_->Select(face < 0 ? 0 : face);
  styles_->Select((choice.bold ? 2 : 0) + (choice.italic ? 1 : 0));
  int size = sizes_->Find(std::to_string(choice.points), true);
  // Index 2 is 10 points, used for a size that is not offered, such as 13.
  sizes_->Select(size < 0 ? 2 : size);
  ctl::Label::Create(w, 0, gfx::Box::Xywh(160, 134, 100, 14), texts.sample);
  auto* ok = ctl::Button::Create(ctl::kPush, w, 1, gfx::Box::Xywh(8, 170, 68, 23), texts.ok,
                                 ctl::kTabStop | ctl::kDefaultButton);
  auto* cancel =
      ctl::Button::Create(ctl::kPush, w, 2, gfx::Box::Xywh(84, 170, 68, 23), texts.cancel);
  frame_.Wire(ok);
  frame_.Wire(cancel);
  // A new selection repaints the dialog, and with it the sample. A double click in any of the
  // three lists ends the dialog with 1, the result ChooseFont accepts.
  auto redraw = [this](int, int code) {
    if (code == ctl::kNoteSelChange) frame_.Ws().Invalidate(frame_.Handle());
    if (code == ctl::kNoteDblClk) frame_.End(1);
  };
  frame_.Wire(faces_, redraw);
  frame_.Wire(styles_, redraw);
  frame_.Wire(sizes_, redraw);
  frame_.OnMessage([this](wm::Msg& m) {
    if (m.kind == wm::MsgKind::kPaint && m.dc) Paint(*m.dc);
    // False even after painting, so the frame goes on to handle the message as usual.
    return false;
  });
}

FontChoice FontDialog::Choice() const {
  FontChoice c;
  c.face = faces_->ItemText(faces_->Selected());
  // No selection counts as the first style, regular.
  int style = std::max(0, styles_->Selected());
  c.bold = style >= 2;
  c.italic = style & 1;
  c.points = static_cast<int>(sizes_->ItemData(sizes_->Selected()));
  if (c.points <= 0) c.points = 10;
  return c;
}

// Draws the sample from Choice, so it shows exactly what the caller would get.
void FontDialog::Paint(gfx::Dc& dc) {
  ctl::DrawSunkenField(dc, kSampleBox);
  gfx::Box inner = kSampleBox.Inflate(-2, -2);
  dc.FillBox(inner, ctl::colours::kFace);
  FontChoice c = Choice();
  gfx::FontRequest r;
  r.face = c.face;
  r.points = c.points;
  r.weight = c.bold ? gfx::FontRequest::kBold : gfx::FontRequest::kNormal;
  r.italic = c.italic;
  std::shared_ptr<const gfx::Font> f;
  // Leaves before Save, so the context's state stays balanced; the field is then shown empty.
  if (gfx::Font::Open(r, &f) != gfx::GfxStatus::kOk) return;
  dc.Save();
  // Large sizes, up to 72 points, would otherwise draw over the edge and the controls around it.
  dc.IntersectClip(inner);
  dc.SetFont(f);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  dc.SetTextColour(ctl::colours::kText);
  gfx::Box b = inner;
  dc.DrawText(&b, "AaBbYyZz", gfx::kTextCentre | gfx::kTextVCentre | gfx::kTextSingleLine);
  dc.Restore();
}

bool ChooseFont(wm::WinId owner, FontChoice* choice, const FontTexts& texts) {
  wm::WindowSystem* ws = wm::WindowSystem::Current();
  if (!ws) return false;
  std::string answer;
  if (DialogFrame::Scripted(*ws, &answer)) {
    if (answer.empty() || answer == "cancel") return false;
    // Starts from a fresh choice, so bold and italic are off unless the answer names them,
    // whatever *choice held.
    FontChoice c;
    size_t comma = answer.find(',');
    c.face = answer.substr(0, comma);
    // "Arial,12,bold" has its comma at 5: the face is "Arial" and atoi stops at the next comma
    // with 12. Without a comma the whole answer is the face and the old size stays.
    c.points = comma == std::string::npos ? choice->points : std::atoi(answer.c_str() + comma + 1);
    // "Arial,bold" gives 0 from atoi and so keeps the old size too.
    if (c.points <= 0) c.points = choice->points;
    c.bold = answer.find(",bold") != std::string::npos;
    c.italic = answer.find(",italic") != std::string::npos;
    *choice = c;
    return true;
  }
  FontDialog d(owner, *choice, texts);
  if (d.Frame().Run() != 1) return false;
  *choice = d.Choice();
  return true;
}

PrinterDialog::PrinterDialog(wm::WinId owner, const PrinterTexts& texts, const std::string& current)
    : frame_(owner, texts.title, 300, 80) {
  wm::WinId w = frame_.Handle();
  ctl::Label::Create(w, 0, gfx::Box::Xywh(8, 14, 50, 14), texts.printer);
  list_ = ctl::DropList::Create(w, 100, gfx::Box::Xywh(60, 10, 232, 21));
  // The present printer wins, then the default one, then the first. With two printers, the second
  // being the default and no name matching, chosen stays -1 and fallback is 1.
  int chosen = -1, fallback = 0;
  int index = 0;
  for (const prn::Destination& d : prn::ListDestinations()) {
    list_->AddString(d.name);
    if (d.name == current) chosen = index;
    if (d.is_default) fallback = index;
    index++;
  }
  list_->AddString(texts.pdf);
  // After the loop index equals the number of destinations, which is the place of the PDF entry
  // just added. It is selected when it was the present choice or is the only entry.
  if (current == texts.pdf || index == 0) chosen = index;
  list_->Select(chosen >= 0 ? chosen : fallback);
  auto* ok = ctl::Button::Create(ctl::kPush, w, 1, gfx::Box::Xywh(148, 48, 68, 23), texts.ok,
                                 ctl::kTabStop | ctl::kDefaultButton);
  auto* cancel =
      ctl::Button::Create(ctl::kPush, w, 2, gfx::Box::Xywh(224, 48, 68, 23), texts.cancel);
  frame_.Wire(ok);
  frame_.Wire(cancel);
}

// Gives the text of the entry, so the PDF choice comes back as texts.pdf; the constructor
// recognises it again by that same text.
std::string PrinterDialog::Printer() const {
  return list_->Text();
}

// *printer is read as the present choice and overwritten only when one is made.
bool ChoosePrinter(wm::WinId owner, std::string* printer, const PrinterTexts& texts) {
  wm::WindowSystem* ws = wm::WindowSystem::Current();
  if (!ws) return false;
  std::string answer;
  if (DialogFrame::Scripted(*ws, &answer)) {
    if (answer.empty() || answer == "cancel") return false;
    *printer = answer;
    return true;
  }
  PrinterDialog d(owner, texts, *printer);
  if (d.Frame().Run() != 1) return false;
  *printer = d.Printer();
  return true;
}

}  // namespace dlg
