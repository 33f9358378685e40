#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/dialogs/gamedialog.h"
#include "graphics/semaphore.h"
#include "options/printrender.h"
#include "platform/print/pdfdocument.h"

class GameSession;
class WPrintPrv;

// Control ids of the print window; each one's dictionary text has the same number.
namespace print_ids {
constexpr int kPrinterName = 8501;
constexpr int kPrinterSetup = 8502;
constexpr int kOutlines = 8510;
constexpr int kWholePicture = 8511;
constexpr int kZoom = 8514;
constexpr int kFrame = 8515;
constexpr int kEdge = 8516;
constexpr int kCaption = 8517;
constexpr int kAutoZoom = 8518;
constexpr int kPhysical = 8523;
constexpr int kPrevPage = 8530;
constexpr int kNextPage = 8531;
constexpr int kPageNumber = 8532;
constexpr int kPageLabel = 8533;
constexpr int kPrint = 1009;
constexpr int kCancel = 2;
constexpr int kIdPrintHelp = 119;
constexpr int kHelpPrint = 156;  // the help page of printing
constexpr int kSaveCut = 13001;
constexpr int kCutPicture = 13002;
}  // namespace print_ids

// Texts of the print window of our own (the rest are the control numbers).
constexpr int kMsgSaveCutTitle = 13003;
constexpr int kMsgSavePdfTitle = 13004;
constexpr int kMsgPrintBusy = 13005;
constexpr int kMsgPrintTitle = 8500;
constexpr int kMsgPage = 36;
constexpr int kMsgPrinting = 37;

// The print window: the printer, the print's options, the zoom, the pages and a live preview of
// the page, over the whole screen. Printing runs on a worker thread under the print semaphore
// (held for the whole print) while a progress window can cancel it; the pieces of the game are
// never turned or moved by a print or a preview.
class WPrint : public GameDialog {
 public:
  WPrint(Window* owner, GameSession& game);
  ~WPrint() override;
  bool IsA(const char* name, bool exact = false) const override;

  const PrintSettings& Settings() const { return settings_; }
  int Page() const { return page_; }
  int Pages() const { return renderer_ ? renderer_->Pages() : 0; }
  WPrintPrv* Preview() const { return preview_; }
  CountedSemaphore& Semaphore() { return semaphore_; }
  // Prints with the current settings: asks where a PDF goes (for the PDF printer), runs the job
  // with its progress window; true when the print was made.
  bool Print();
  // Sets the zoom field as if typed (turns auto zoom off).
  void TypeZoom(const char* text);
  // The page format in use.
  const prn::PageFormat& Format() const { return format_; }
  // Called with every progress window before it runs (tests cancel through it).
  static void SetProgressHook(std::function<void(GameDialog&)> hook);

 protected:
  bool OnCommand(int id) override;
  void OnControl(int id, int stage) override;

 private:
  void Build();
  void ChoosePrinter(bool ask);
  void Relayout();
  void UpdateControls();
  void RequestPreview();
  void PressOnPage(gfx::Pt page_point);
  void SaveCut();

  GameSession& game_;
  CountedSemaphore semaphore_{1, 1};
  PrintSettings settings_;
  std::string printer_;  // a destination's name, or empty for the PDF printer
  prn::PageFormat format_;
  std::shared_ptr<PrintRenderer> renderer_;
  WPrintPrv* preview_ = nullptr;
  int page_ = 0;
  bool setting_zoom_ = false;  // the zoom field is being set by the window, not typed
  bool polling_ = false;
};

// Opens the print window on the game (nothing without a puzzle) and runs it.
void RunPrintWindow(Window* owner, GameSession& game);

// The printer chosen last, kept between prints and runs in the settings: a destination's
// name, or empty for the PDF printer.
std::string ChosenPrinter();
void SetChosenPrinter(const std::string& name);
