#include "framework/dialogtexts.h"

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
constexpr int kLblAddColour = 13825;
constexpr int kLblRed = 13826;
constexpr int kLblGreen = 13827;
constexpr int kLblBlue = 13828;
constexpr int kLblColourSolid = 13829;
// Printer choice.
constexpr int kLblPrinterName = 13830;
constexpr int kMsgPdfPrinter = 13000;
// Buttons every dialog shares.
constexpr int kLblOk = 1;
constexpr int kLblCancel = 2;
constexpr int kLblHelp = 119;

std::string S(int id) {
  return tr::String(id).c_str();
}
std::string L(int id) {
  return tr::Label(id).c_str();
}

}  // namespace

dlg::FileTexts FileDialogTexts() {
  dlg::FileTexts t;
  t.open_title = S(kMsgOpenTitle);
  t.save_title = S(kMsgSaveTitle);
  t.look_in = L(kLblLookIn);
  t.file_name = L(kLblFileName);
  t.file_type = L(kLblFileType);
  t.open = L(kLblOpen);
  t.save = L(kLblSave);
  t.cancel = L(kLblCancel);
  return t;
}

dlg::ColourTexts ColourDialogTexts() {
  dlg::ColourTexts t;
  t.title = S(kMsgColourTitle);
  t.basic = L(kLblBasicColours);
  t.custom = L(kLblCustomColours);
  t.define = L(kLblDefineColours);
  t.ok = L(kLblOk);
  t.cancel = L(kLblCancel);
  t.help = L(kLblHelp);
  t.add = L(kLblAddColour);
  t.red = L(kLblRed);
  t.green = L(kLblGreen);
  t.blue = L(kLblBlue);
  t.solid = L(kLblColourSolid);
  return t;
}

dlg::PrinterTexts PrinterDialogTexts() {
  dlg::PrinterTexts t;
  t.printer = L(kLblPrinterName);
  t.pdf = S(kMsgPdfPrinter);
  t.ok = L(kLblOk);
  t.cancel = L(kLblCancel);
  return t;
}

std::string FileTypePair(int description_id, const char* patterns) {
  return S(description_id) + "|" + patterns + "|";
}
