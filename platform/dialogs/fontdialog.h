#pragma once

#include <string>

#include "platform/controls/droplist.h"
#include "platform/controls/listbox.h"
#include "platform/dialogs/dialogframe.h"

namespace dlg {

struct FontTexts {
  std::string title = "Font";
  std::string face = "&Font:";
  std::string style = "Font st&yle:";
  std::string size = "&Size:";
  std::string sample = "Sample";
  std::string regular = "Regular";
  std::string italic = "Italic";
  std::string bold = "Bold";
  std::string bold_italic = "Bold Italic";
  std::string ok = "OK";
  std::string cancel = "Cancel";
};

struct FontChoice {
  std::string face = "Arial";
  int points = 10;
  bool bold = false;
  bool italic = false;
};

// The font dialog: face, style and size with a sample. On the headless back end it answers from
// the script: "Face,points" with ",bold" and ",italic" as wanted, or "cancel".
bool ChooseFont(wm::WinId owner, FontChoice* choice, const FontTexts& texts = FontTexts());

class FontDialog {
 public:
  FontDialog(wm::WinId owner, const FontChoice& choice, const FontTexts& texts);
  DialogFrame& Frame() { return frame_; }
  FontChoice Choice() const;

 private:
  void Paint(gfx::Dc& dc);

  FontTexts texts_;
  DialogFrame frame_;
  ctl::ListBox* faces_ = nullptr;
  ctl::ListBox* styles_ = nullptr;
  ctl::ListBox* sizes_ = nullptr;
};

// The printer choice: the destinations of the print server, then "PDF file"; the current
// choice comes selected. On the headless back end: the printer's name from the script, or
// "cancel".
struct PrinterTexts {
  std::string title = "Print";
  std::string printer = "&Name:";
  std::string pdf = "PDF file";
  std::string ok = "OK";
  std::string cancel = "Cancel";
};
bool ChoosePrinter(wm::WinId owner, std::string* printer,
                   const PrinterTexts& texts = PrinterTexts());

class PrinterDialog {
 public:
  PrinterDialog(wm::WinId owner, const PrinterTexts& texts, const std::string& current = "");
  DialogFrame& Frame() { return frame_; }
  std::string Printer() const;

 private:
  DialogFrame frame_;
  ctl::DropList* list_ = nullptr;
};

}  // namespace dlg
