/*
 * Runs the print window: the settings panel, the page preview, and printing to a printer or a PDF
 * file. A change that alters the pages goes through Relayout or OnControl, which build a new
 * PrintRenderer from the game, the settings and the page format, refresh the controls and ask for
 * a preview. Preview and print both draw from the game on threads, so they share a semaphore:
 * Print stops the preview, takes the semaphore and starts a worker, while PrintProgress watches
 * the atomics that the worker sets. The print's errors are shown after the worker has been joined.
 */
#include "options/wprint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/board/gamesession.h"
#include "engine/dialogs/wbkgchooser.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/dialogtexts.h"
#include "framework/msgbox.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "graphics/printdevice.h"
#include "graphics/printjob.h"
#include "graphics/rectgeom.h"
#include "options/programoptions.h"
#include "options/svgcut.h"
#include "options/wprintprv.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/fontdialog.h"
#include "platform/print/printers.h"
#include "platform/sys/environment.h"

namespace {

using namespace print_ids;

constexpr int kPanelX = 12;
constexpr int kPanelW = 252;
constexpr int kRowH = 22;
constexpr int kButtonH = 24;
constexpr int kPreviewPollMs = 30;
constexpr int kProgressPollMs = 50;
constexpr int kPrintWaitMs = 10000;
// The name of the print job, as the printer queue shows it.
constexpr int kMsgDocName = 13849;
// The footer printed at the bottom right of every page unless the setting says otherwise.
constexpr const char* kDefaultFooter = "quorvandil.example";
constexpr const char* kFooterKey = "PrintFooter";
// The printer chosen last: a destination's name, or kPdfChoice for the PDF printer.
constexpr const char* kPrinterKey = "Printer";
// Stored for the PDF choice, because an empty setting already means that nothing has been chosen
// yet.
constexpr const char* kPdfChoice = "*PDF";

// One hook for the whole program, made at first use. Print calls it, when set, after the progress
// window is built and before the worker starts.
std::function<void(GameDialog&)>& ProgressHook() {
  static std::function<void(GameDialog&)> hook;
  return hook;
}

// The pieces' rotations, saved when a print starts and put back when it ends, however it ends:
// a print draws turned copies and never turns a piece, and this keeps it so.
class SavedRotations {
 public:
  explicit SavedRotations(Puz& puz) : puz_(puz) {
    for (int n = 0; n < puz.Count(); n++) saved_.push_back(puz.Piece(n).rotation);
  }
  ~SavedRotations() {
    // Both limits are tested, so a piece count that has changed since then leaves the surplus on
    // either side alone.
    for (int n = 0; n < puz_.Count() && n < static_cast<int>(saved_.size()); n++) {
      puz_.Piece(n).rotation = saved_[static_cast<size_t>(n)];
    }
  }

 private:
  Puz& puz_;
  std::vector<uint8_t> saved_;
};

// The progress window of a print: what is printing, and Cancel. It watches the print's thread
// and closes itself once the print is over.
class PrintProgress : public GameDialog {
 public:
  // The references point at locals of Print, which must stay alive until this window's Run has
  // returned.
  PrintProgress(Window* owner, std::atomic<bool>& cancel, std::atomic<bool>& done,
                std::atomic<int>& page, int pages)
      : GameDialog(owner, 260, 90, tr::TitleLabel(kPrint).c_str()),
        cancel_(cancel),
        done_(done),
        page_(page),
        pages_(pages) {
    Add("Static", kIdText, 0, MakeRect(12, 14, 236, 18), Text(0).c_str());
    Add("Button", 2, ctl::kTabStop | ctl::kDefaultButton, MakeRect(96, 52, 68, kButtonH),
        tr::Label(txt::kLabelCancel).c_str());
    Poll();
  }

  static constexpr int kIdText = 13060;

 protected:
  bool OnCommand(int id) override {
    if (id == 2) {
      // Cancel only raises the flag. The window stays until the worker sets done, and the disabled
      // button shows that the press was taken.
      cancel_ = true;
      Enable(2, false);
      return true;
    }
    if (id == cmd::kPollPrint) {
      // done is tested first, so no further poll is posted once the window is closing.
      if (done_.load()) {
        Destroy(cancel_.load() ? 2 : 1);
        return true;
      }
      SetTextOf(kIdText, Text(page_.load()).c_str());
      Poll();
      return true;
    }
    return GameDialog::OnCommand(id);
  }

 private:
  std::string Text(int page) const {
    if (pages_ <= 1) return tr::String(kMsgPrinting).c_str();
    char buf[128];
    // The worker counts pages from 0, so page 2 is shown as 3.
    std::snprintf(buf, sizeof buf, "%s %i", tr::String(kMsgPage).c_str(), page + 1);
    return buf;
  }
  void Poll() {
    App* app = App::Get();
    app->PostCommand(this, cmd::kPollPrint, 0,
                     static_cast<int64_t>(app->Ticks()) + kProgressPollMs);
  }

  std::atomic<bool>& cancel_;
  std::atomic<bool>& done_;
  std::atomic<int>& page_;
  int pages_;
};

std::string PdfName() {
  return tr::String(txt::kPdfFile).c_str();
}

}  // namespace

// An empty result stands for the PDF printer, as it does in printer_ and in SetChosenPrinter. A
// stored printer that is no longer listed falls through to the default destination.
std::string ChosenPrinter() {
  // The player's last choice, while the print server still has it; else the server's default
  // printer, else the PDF printer.
  const VString kept = ::Settings().Get("Main", kPrinterKey);
  if (std::strcmp(kept.c_str(), kPdfChoice) == 0) return "";
  if (!kept.IsEmpty()) {
    for (const prn::Destination& d : prn::ListDestinations()) {
      if (d.name == kept.c_str()) return d.name;
    }
  }
  return prn::DefaultDestination();
}

void SetChosenPrinter(const std::string& name) {
  (void)::Settings().Set("Main", kPrinterKey, name.empty() ? kPdfChoice : name.c_str());
}

void WPrint::SetProgressHook(std::function<void(GameDialog&)> hook) {
  ProgressHook() = std::move(hook);
}

WPrint::WPrint(Window* owner, GameSession& game)
    : GameDialog(owner, App::Get()->Wm().ScreenWidth() - 8, App::Get()->Wm().ScreenHeight() - 30,
                 tr::String(kMsgPrintTitle).c_str()),
      game_(game) {
  wm::WindowSystem& ws = App::Get()->Wm();
  // The window is spread over the whole screen before Build measures its client area.
  if (Handle()) ws.SetRect(Handle(), gfx::Box::Xywh(0, 0, ws.ScreenWidth(), ws.ScreenHeight()));
  const Puz& puz = game_.puz;
  // The count is tested first because Piece(0) needs a piece. The finished picture is offered only
  // for a solved puzzle whose piece 0 is unturned; otherwise the window starts with the sheets.
  settings_.picture_possible =
      puz.Count() > 0 && puz.HasFlag(GS_SOLVED) && puz.Piece(0).rotation == 0;
  settings_.mode = settings_.picture_possible ? kPrintPicture : kPrintSheets;
  settings_.frame_colour = game_.frame_colour;
  settings_.banding = (TheOptions().word & kOptionPrintBands) != 0;
  // The footer is a setting: none set gives the program's own, "-" prints none.
  const VString footer = ::Settings().Get(kFooterKey);
  settings_.footer = footer.IsEmpty() ? kDefaultFooter : footer.c_str();
  if (settings_.footer == "-") settings_.footer.clear();
  printer_ = ChosenPrinter();
  // The order matters: Relayout needs the page format from ChoosePrinter and the preview made by
  // Build.
  ChoosePrinter(false);
  Build();
  Relayout();
}

WPrint::~WPrint() {
  // The preview's thread may still be drawing from the game: it ends before the window goes.
  if (preview_) preview_->Stop();
}

bool WPrint::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WPrint")) return true;
  return !exact && GameDialog::IsA(name, false);
}

void WPrint::Build() {
  // The controls are stacked from the top by a running y, apart from the bottom row, which is
  // placed from the client's height. The ids of the radio buttons are also the values of
  // settings_.mode, which is why SetChecked can take the mode itself.
  const gfx::Box client = App::Get()->Wm().ClientRect(Handle());
  int y = 10;
  AddText(MakeRect(kPanelX, y, kPanelW, 16), tr::String(kPrinterName).c_str());
  y += 18;
  // Left empty here; UpdateControls fills it through ChoosePrinter.
  Add("Static", kPrinterName, 0, MakeRect(kPanelX, y, kPanelW, 18), "");
  y += 22;
  Add("Button", kPrinterSetup, ctl::kTabStop, MakeRect(kPanelX, y, 150, kButtonH),
      tr::String(kPrinterSetup).c_str());
  y += kButtonH + 12;
  const int modes[3] = {kPrintPicture, kPrintBoard, kPrintSheets};
  for (int i = 0; i < 3; i++) {
    Add("Button", modes[i], CTL_RADIO | ctl::kTabStop | (i == 0 ? ctl::kGroup : 0u),
        MakeRect(kPanelX, y, kPanelW, kRowH - 2), tr::String(modes[i]).c_str());
    y += kRowH;
  }
  y += 8;
  const int boxes[6] = {kOutlines, kWholePicture, kFrame, kEdge, kCaption, kPhysical};
  for (int id : boxes) {
    Add("Button", id, CTL_CHECKBOX | ctl::kTabStop, MakeRect(kPanelX, y, kPanelW, kRowH - 2),
        tr::String(id).c_str());
    y += kRowH;
  }
  y += 8;
  AddText(MakeRect(kPanelX, y + 4, 50, 16), tr::String(kZoom).c_str());
  if (Control* c = Add("Edit", kZoom, ctl::kTabStop | ctl::kBorder,
                       MakeRect(kPanelX + 54, y, 60, 0), "100")) {
    c->LimitText(4);
  }
  AddText(MakeRect(kPanelX + 118, y + 4, 16, 16), "%");
  y += kRowH + 4;
  Add("Button", kAutoZoom, CTL_CHECKBOX | ctl::kTabStop, MakeRect(kPanelX, y, kPanelW, kRowH - 2),
      tr::String(kAutoZoom).c_str());
  y += kRowH + 10;
  Add("Static", kPageLabel, 0, MakeRect(kPanelX, y + 4, 40, 16), tr::String(kMsgPage).c_str());
  Add("Button", kPrevPage, ctl::kTabStop, MakeRect(kPanelX + 44, y, 30, kButtonH),
      tr::String(kPrevPage).c_str());
  Add("Static", kPageNumber, 0, MakeRect(kPanelX + 80, y + 4, 70, 16), "1 / 1");
  Add("Button", kNextPage, ctl::kTabStop, MakeRect(kPanelX + 154, y, 30, kButtonH),
      tr::String(kNextPage).c_str());
  y += kButtonH + 16;
  Add("Button", kSaveCut, ctl::kTabStop, MakeRect(kPanelX, y, 150, kButtonH),
      tr::String(kSaveCut).c_str());
  y += kButtonH + 4;
  Add("Button", kCutPicture, CTL_CHECKBOX | ctl::kTabStop, MakeRect(kPanelX, y, kPanelW, kRowH - 2),
      tr::String(kCutPicture).c_str());
  const int by = client.Height() - 12 - kButtonH;
  // Three buttons across the panel, room enough for the longer words of other languages.
  constexpr int kRowButtonW = (kPanelW - 6) / 3;
  // Three buttons of (252 - 6) / 3 = 82 with gaps of 3 start at 12, 97 and 182 and end at 264, the
  // panel's right edge.
  Add("Button", kPrint, ctl::kTabStop | ctl::kDefaultButton,
      MakeRect(kPanelX, by, kRowButtonW, kButtonH), tr::PlainLabel(kPrint).c_str());
  Add("Button", kCancel, ctl::kTabStop,
      MakeRect(kPanelX + kRowButtonW + 3, by, kRowButtonW, kButtonH), tr::Label(kCancel).c_str());
  Add("Button", kIdPrintHelp, ctl::kTabStop,
      MakeRect(kPanelX + 2 * (kRowButtonW + 3), by, kRowButtonW, kButtonH),
      tr::Label(kIdPrintHelp).c_str());
  SetChecked(settings_.mode, true);
  SetChecked(kOutlines, settings_.outlines);
  SetChecked(kWholePicture, settings_.whole_picture);
  SetChecked(kFrame, settings_.frame);
  SetChecked(kEdge, settings_.edge);
  SetChecked(kCaption, settings_.caption);
  SetChecked(kPhysical, settings_.physical);
  SetChecked(kAutoZoom, settings_.auto_zoom);

  // The preview takes what the panel leaves: it starts at 12 + 252 + 12 = 276, so a client 1024
  // wide gives it 1024 - 276 - 8 = 740. The lower limit of 40 keeps its size positive in a tiny
  // window.
  const int px = kPanelX + kPanelW + 12;
  const Rect area =
      MakeRect(px, 8, std::max(40, client.Width() - px - 8), std::max(40, client.Height() - 16));
  // The semaphore is the one Print waits for, which keeps the preview and the print from drawing
  // at the same time.
  preview_ = new WPrintPrv(this, area, semaphore_);
  preview_->on_press = [this](gfx::Pt p) { PressOnPage(p); };
}

// With ask the printer dialog comes first, and cancelling it returns before anything is changed.
// Without ask this only works out the page format again and rewrites the printer's label.
void WPrint::ChoosePrinter(bool ask) {
  if (ask) {
    dlg::PrinterTexts texts = PrinterDialogTexts();
    // The button's text without the dots that promise this dialog.
    VString title = tr::String(kPrinterSetup);
    while (title.Length() > 0 && title.LastChar() == '.') title.Truncate(title.Length() - 1);
    texts.title = title.c_str();
    // The dialog knows the PDF printer by its shown text while this class keeps an empty name for
    // it, so the name is translated on the way in and back again afterwards.
    std::string name = printer_.empty() ? texts.pdf : printer_;
    if (!dlg::ChoosePrinter(Handle(), &name, texts)) return;
    printer_ = name == texts.pdf || name == "PDF file" ? "" : name;
    SetChosenPrinter(printer_);
  }
  format_ = printer_.empty() ? prn::PageFormat::LocaleDefault(300)
                             : prn::DestinationFormat(printer_, 300);
  // The page turns with the picture: landscape for a picture wider than tall.
  const bool landscape = game_.puz.PictureWidth() > game_.puz.PictureHeight();
  // format_ was just read afresh, so repeated calls do not turn it twice. The quarter turn moves
  // each margin with its edge: left 10, top 20, right 30, bottom 40 become left 20, top 30, right
  // 40, bottom 10. The copy is needed because the fields would otherwise overwrite one another.
  if (landscape != (format_.width > format_.height)) {
    prn::PageFormat t = format_;
    format_.width = t.height;
    format_.height = t.width;
    format_.margin_left = t.margin_top;
    format_.margin_top = t.margin_right;
    format_.margin_right = t.margin_bottom;
    format_.margin_bottom = t.margin_left;
  }
  if (Handle()) SetTextOf(kPrinterName, (printer_.empty() ? PdfName() : printer_).c_str());
}

void WPrint::Relayout() {
  if (!Handle()) return;
  // A new renderer is made instead of changing the old one, which the preview's thread may still
  // be drawing with.
  renderer_ = std::make_shared<PrintRenderer>(game_, settings_, format_);
  if (settings_.auto_zoom || renderer_->Zoom() != settings_.zoom) {
    // The zoom shown is the one used: the fitting one, or a typed one clamped to what works.
    settings_.zoom = renderer_->Zoom();
    char buf[16];
    // The field shows a whole number while settings_.zoom keeps the fraction: 87.6 is shown as 88.
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(settings_.zoom)));
    // Keeps OnControl from taking this text for one typed by the player, which would switch the
    // best fit off.
    setting_zoom_ = true;
    SetTextOf(kZoom, buf);
    setting_zoom_ = false;
  }
  // The new layout may have fewer pages: index 4 of five pages becomes 1 when only two remain. The
  // clamp needs a renderer with at least one page.
  page_ = std::clamp(page_, 0, renderer_->Pages() - 1);
  UpdateControls();
  RequestPreview();
}

void WPrint::UpdateControls() {
  // Puts the printer's name in its label; renderer_ keeps the format it was built with.
  ChoosePrinter(false);
  const bool picture = settings_.mode == kPrintPicture;
  Enable(kPrintPicture, settings_.picture_possible);
  // Disabling a box changes no setting. The whole picture needs a finished picture, outlines
  // switched on and a mode other than the sheets.
  Enable(kWholePicture,
         settings_.picture_possible && settings_.mode != kPrintSheets && settings_.outlines);
  Enable(kFrame, picture);
  Enable(kEdge, picture && settings_.frame);
  Enable(kCaption, picture && settings_.picture_possible);
  Enable(kPhysical, picture);
  const int pages = renderer_ ? renderer_->Pages() : 1;
  Enable(kPrevPage, page_ > 0);
  Enable(kNextPage, page_ + 1 < pages);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d / %d", page_ + 1, pages);
  SetTextOf(kPageNumber, buf);
}

void WPrint::RequestPreview() {
  if (!preview_ || !renderer_) return;
  preview_->Request(renderer_, page_);
  // One chain of polls serves all requests: a request made while polling_ is set relies on the
  // poll already posted. The kPollPreview command clears the flag once the preview is no longer
  // busy.
  if (!polling_) {
    polling_ = true;
    App* app = App::Get();
    app->PostCommand(this, cmd::kPollPreview, 0,
                     static_cast<int64_t>(app->Ticks()) + kPreviewPollMs);
  }
}

void WPrint::PressOnPage(gfx::Pt p) {
  if (!renderer_) return;
  const gfx::Box frame = renderer_->FrameBox();
  // The picture's box is relative to the print area, so it is shifted before it is compared with
  // the frame's box. A press counts only on the frame itself, outside the picture.
  const gfx::Box pic =
      renderer_->Picture().picture.Offset(renderer_->Area().l, renderer_->Area().t);
  if (frame.Empty() || !frame.Contains(p.x, p.y) || pic.Contains(p.x, p.y)) return;
  gfx::Colour colour = settings_.frame_colour;
  if (!RunFrameColourChooser(this, &colour) || colour == settings_.frame_colour) return;
  settings_.frame_colour = colour;
  // The game keeps the colour too, so it is marked as changed; a cancelled chooser or the same
  // colour has already returned above.
  game_.frame_colour = colour;
  game_.puz.SetFlag(GS_CHANGED);
  Relayout();
}

void WPrint::TypeZoom(const char* text) {
  // Goes through OnControl as typing does, so the text is read and limited in the same way.
  SetTextOf(kZoom, text);
  OnControl(kZoom, NS_CHANGED);
}

void WPrint::OnControl(int id, int stage) {
  if (id != kZoom || stage != NS_CHANGED || setting_zoom_) return;
  const VString text = TextOf(kZoom);
  char* end = nullptr;
  const double z = std::strtod(text.c_str(), &end);
  // Text without a number at its start, zero and negative values leave the last zoom in force, and
  // written this way the test also turns NaN away. "75x" counts as 75.
  if (end == text.c_str() || !(z > 0)) return;
  // A zoom typed by hand is the player's own: the best fit lets go.
  settings_.auto_zoom = false;
  SetChecked(kAutoZoom, false);
  settings_.zoom = z;
  // Relayout is not used here because it can write the zoom back into the field. The text stays as
  // typed, so "1" can grow into "150", while settings_.zoom takes the value the renderer really
  // uses.
  renderer_ = std::make_shared<PrintRenderer>(game_, settings_, format_);
  settings_.zoom = renderer_->Zoom();
  page_ = std::clamp(page_, 0, renderer_->Pages() - 1);
  UpdateControls();
  RequestPreview();
}

bool WPrint::OnCommand(int id) {
  switch (id) {
    case cmd::kPollPreview:
      if (preview_) preview_->TakeFinished();
      if (preview_ && preview_->Busy()) {
        App* app = App::Get();
        app->PostCommand(this, cmd::kPollPreview, 0,
                         static_cast<int64_t>(app->Ticks()) + kPreviewPollMs);
      } else {
        polling_ = false;
      }
      return true;
    case kPrintPicture:
    case kPrintBoard:
    case kPrintSheets:
      if (id == kPrintPicture && !settings_.picture_possible) return true;
      SetChecked(kPrintPicture, id == kPrintPicture);
      SetChecked(kPrintBoard, id == kPrintBoard);
      SetChecked(kPrintSheets, id == kPrintSheets);
      if (settings_.mode != id) {
        settings_.mode = id;
        // The page count can differ between modes, so a new mode starts at its first page.
        page_ = 0;
        Relayout();
      }
      return true;
    case kOutlines:
    case kWholePicture:
    case kFrame:
    case kEdge:
    case kCaption:
    case kPhysical: {
      const bool on = IsChecked(id);
      // The last arm takes whatever id is left, so a box added to these cases needs an arm of its
      // own.
      bool* field = id == kOutlines       ? &settings_.outlines
                    : id == kWholePicture ? &settings_.whole_picture
                    : id == kFrame        ? &settings_.frame
                    : id == kEdge         ? &settings_.edge
                    : id == kCaption      ? &settings_.caption
                                          : &settings_.physical;
      *field = on;
      Relayout();
      return true;
    }
    case kAutoZoom:
      // Switching the best fit off keeps the current zoom. Switching it on starts from 100, and
      // Relayout then takes over the zoom the renderer found.
      settings_.auto_zoom = IsChecked(kAutoZoom);
      if (!settings_.auto_zoom) return true;
      settings_.zoom = 100;
      Relayout();
      return true;
    case kPrevPage:
    case kNextPage: {
      // A step off either end does nothing. Turning a page keeps the renderer, since the layout is
      // the same.
      const int next = page_ + (id == kNextPage ? 1 : -1);
      if (next < 0 || next >= Pages()) return true;
      page_ = next;
      UpdateControls();
      RequestPreview();
      return true;
    }
    case kPrinterSetup:
      ChoosePrinter(true);
      Relayout();
      return true;
    case kSaveCut:
      SaveCut();
      return true;
    // The tick is read in SaveCut and changes nothing on the pages.
    case kCutPicture:
      return true;
    case kIdPrintHelp:
      if (game_.puz.hooks.help) {
        game_.puz.hooks.help(kHelpPrint);
      } else {
        game_.commands.NotAvailable(kIdPrintHelp);
      }
      return true;
    case kPrint:
      // The window closes after a completed print; after a cancel or an error it stays open for
      // another try.
      if (Print()) Destroy(kPrint);
      return true;
  }
  return GameDialog::OnCommand(id);
}

void WPrint::SaveCut() {
  dlg::FileRequest request;
  request.save = true;
  request.title = tr::String(kMsgSaveCutTitle).c_str();
  request.filter = "SVG|*.svg|";
  request.default_ext = "svg";
  request.folder = plat::HomeFolder();
  request.file =
      (game_.header.title.IsEmpty() ? std::string("puzzle") : game_.header.title.c_str()) + ".svg";
  std::string path;
  if (!dlg::ChooseFile(Handle(), &request, &path, FileDialogTexts()) || path.empty()) return;
  SvgCutOptions options;
  options.title = game_.header.title.c_str();
  // The pointer is borrowed from the game for the length of the call. With the box ticked but no
  // picture present, the drawing gets none.
  if (IsChecked(kCutPicture) && game_.picture) options.picture = game_.picture.get();
  Status st = SaveSvgCut(game_.cut, options, path.c_str());
  if (st.Failed()) st.Show();
}

bool WPrint::Print() {
  // The preview lets go of the game first; then the print holds the semaphore to its end, so
  // no preview can start meanwhile.
  if (preview_) preview_->Stop();
  // Waits up to 10 seconds for the semaphore before telling the player that printing is busy.
  if (!semaphore_.Wait(kPrintWaitMs)) {
    game_.commands.Ask(tr::String(kMsgPrintBusy).c_str(), kMbOk | kMbIconExclamation);
    return false;
  }
  // Gives the semaphore back on each return below. It is declared before the other locals and so
  // destroyed after them, when the rotations are already back.
  struct Release {
    CountedSemaphore& s;
    ~Release() { s.Release(); }
  } release{semaphore_};

  std::unique_ptr<PrintDevice> device;
  if (printer_.empty()) {
    dlg::FileRequest request;
    request.save = true;
    request.title = tr::String(kMsgSavePdfTitle).c_str();
    request.filter = "PDF|*.pdf|";
    request.default_ext = "pdf";
    request.folder = plat::HomeFolder();
    request.file =
        (game_.header.title.IsEmpty() ? std::string("puzzle") : game_.header.title.c_str()) +
        ".pdf";
    std::string path;
    if (!dlg::ChooseFile(Handle(), &request, &path, FileDialogTexts()) || path.empty())
      return false;
    device = PdfPrintDevice::ToFile(path, format_);
  } else {
    prn::Destination dest;
    // The name is set beforehand, so a printer missing from the list is still addressed by its
    // name.
    dest.name = printer_;
    for (prn::Destination& d : prn::ListDestinations()) {
      if (d.name == printer_) dest = std::move(d);
    }
    device = PdfPrintDevice::ToDestination(dest, format_);
  }
  SavedRotations rotations(game_.puz);
  PrintRenderer renderer(game_, settings_, format_);
  PrintJob job(std::move(device));
  job.SetQuiet(true);

  // These three are used by both threads during the print, hence atomic. result and failure can be
  // plain because Print reads them only after the join.
  std::atomic<bool> cancel{false}, done{false};
  std::atomic<int> page{0};
  Status result;
  std::string failure;
  // The progress window comes first, so that a cancel can never miss the print.
  auto* progress = new PrintProgress(this, cancel, done, page, renderer.Pages());
  if (ProgressHook()) ProgressHook()(*progress);
  // The worker uses Print's locals by reference, so no path may leave the function before the
  // join.
  std::thread worker([&] {
    Status st = job.StartDoc(tr::String(kMsgDocName).c_str());
    if (st.Ok()) st = job.StartPage();
    if (st.Failed()) {
      result = st;
    } else {
      const bool drawn = PrintAllPages(
          renderer, job, &cancel, [&](int p) { page = p; }, &failure, &result);
      // Cancel is asked first, so a cancelled document is aborted whether or not its pages were
      // drawn, and the abort's own status is not put in result.
      if (cancel.load()) {
        job.AbortDoc().Take();
      } else if (!drawn) {
        // A page that could not be drawn ends the document with what was printed.
        if (job.Aborted()) {
          // The failing step already aborted it and said why.
        } else {
          job.EndDoc().Take();
        }
      } else {
        result = job.EndDoc();
      }
    }
    // Set last, after the document is ended or aborted, because the progress window closes once it
    // sees it.
    done = true;
    if (App* app = App::Get()) app->Wm().Wake();
  });
  progress->Run();
  worker.join();
  // A failed status is shown even after a cancel. Next a cancel returns without a message, and a
  // drawing step that failed is named last.
  if (result.Failed()) {
    result.Show();
    return false;
  }
  if (cancel.load()) return false;
  if (!failure.empty()) {
    Status(kErrPrintStep, failure.c_str()).Show();
    return false;
  }
  return true;
}

void RunPrintWindow(Window* owner, GameSession& game) {
  // Without a game or its sheets no window is opened.
  if (!game.HasGame() || !game.sheets) return;
  auto* w = new WPrint(owner, game);
  w->Run();
}
