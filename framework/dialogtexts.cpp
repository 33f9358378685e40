/*
 * Fills the caption structures that the platform's file, colour, font and printer dialogs take.
 * Each function builds its structure afresh and fetches the texts by number through tr::String or
 * tr::Label, so nothing is kept here between calls. The OK and Cancel numbers are shared by
 * several dialogs, while the other numbers defined here serve one dialog each.
 */
#include "framework/dialogtexts.h"

#include "framework/textids.h"
#include "framework/texts.h"

namespace {

// File dialog.
constexpr int kMsgOpenTitle = 13810;
constexpr int kMsgSaveTitle = 13811;
constexpr int kLblLookIn = 13812;
constexpr int kLblFileName = 13813;
constexpr int kLblFileType = 13814;
constexpr int kLblOpen = 13815;
constexpr int kLblSave = 13816;
// Colour dialog.
constexpr int kMsgColourTitle = 13820;
constexpr int kLblBasicColours = 13821;
constexpr int kLblCustomColours = 13822;
constexpr int kLblDefineColours = 13823;
// 13824 is left out, so the numbers of this group cannot be counted through as one run.
constexpr int kLblAddColour = 13825;
constexpr int kLblRed = 13826;
constexpr int kLblGreen = 13827;
constexpr int kLblBlue = 13828;
constexpr int kLblColourSolid = 13829;
// Printer choice.
constexpr int kLblPrinterName = 13830;
// Buttons every dialog shares.
constexpr int kLblOk = 1;
// The file dialog takes this one but not kLblOk, since its confirming button is captioned from
// kLblOpen or kLblSave.
constexpr int kLblCancel = 2;

}  // namespace

dlg::FileTexts FileDialogTexts() {
  dlg::FileTexts t;
  t.open_title = tr::String(kMsgOpenTitle).c_str();
  t.save_title = tr::String(kMsgSaveTitle).c_str();
  t.look_in = tr::Label(kLblLookIn).c_str();
  t.file_name = tr::Label(kLblFileName).c_str();
  t.file_type = tr::Label(kLblFileType).c_str();
  t.open = tr::Label(kLblOpen).c_str();
  t.save = tr::Label(kLblSave).c_str();
  t.cancel = tr::Label(kLblCancel).c_str();
  return t;
}

dlg::ColourTexts ColourDialogTexts() {
  dlg::ColourTexts t;
  t.title = tr::String(kMsgColourTitle).c_str();
  t.basic = tr::Label(kLblBasicColours).c_str();
  t.custom = tr::Label(kLblCustomColours).c_str();
  t.define = tr::Label(kLblDefineColours).c_str();
  t.ok = tr::Label(kLblOk).c_str();
  t.cancel = tr::Label(kLblCancel).c_str();
  t.help = tr::Label(txt::kLabelHelp).c_str();
  t.add = tr::Label(kLblAddColour).c_str();
  t.red = tr::Label(kLblRed).c_str();
  t.green = tr::Label(kLblGreen).c_str();
  t.blue = tr::Label(kLblBlue).c_str();
  t.solid = tr::Label(kLblColourSolid).c_str();
  return t;
}

dlg::FontTexts FontDialogTexts() {
  // The font dialog's own captions: title, the three lists, the sample and the four styles.
  constexpr int kFontTitle = 14510;
  // The nine captions sit at consecutive numbers, 14510 to 14518, so each offset below has to
  // match the order of the strings in the dictionary.
  dlg::FontTexts t;
  t.title = tr::String(kFontTitle).c_str();
  t.face = tr::String(kFontTitle + 1).c_str();
  t.style = tr::String(kFontTitle + 2).c_str();
  t.size = tr::String(kFontTitle + 3).c_str();
  t.sample = tr::String(kFontTitle + 4).c_str();
  t.regular = tr::String(kFontTitle + 5).c_str();
  t.italic = tr::String(kFontTitle + 6).c_str();
  t.bold = tr::String(kFontTitle + 7).c_str();
  t.bold_italic = tr::String(kFontTitle + 8).c_str();
  t.ok = tr::Label(kLblOk).c_str();
  t.cancel = tr::Label(kLblCancel).c_str();
  return t;
}

dlg::PrinterTexts PrinterDialogTexts() {
  dlg::PrinterTexts t;
  t.printer = tr::Label(kLblPrinterName).c_str();
  t.pdf = tr::String(txt::kPdfFile).c_str();
  t.ok = tr::Label(kLblOk).c_str();
  t.cancel = tr::Label(kLblCancel).c_str();
  return t;
}

// The closing bar lets pairs be joined end to end into one list: a description "Text files" with
// the patterns "*.txt" gives "Text files|*.txt|". patterns must not be null.
std::string FileTypePair(int description_id, const char* patterns) {
  return std::string(tr::String(description_id).c_str()) + "|" + patterns + "|";
}
