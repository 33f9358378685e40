// The print window played on the headless back end: its modes and controls, the preview, and
// prints to PDF files checked page by page.
#include "options/wprint.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "options/print_fixture.h"
#include "platform/gfx/png.h"
#include "platform/sys/clock.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace {

using namespace print_ids;

// A puzzle that was just opened is unfinished, so the window has to choose the sheets by itself,
// and the preview must already have a picture on the first step.
TEST_F(PrintWindowTest, ShowsThePreviewOfAnUnfinishedPuzzleInSheetMode) {
  Open();
  RunWindow({[&](WPrint& w) {
    EXPECT_EQ(w.Settings().mode, kPrintSheets);
    ASSERT_NE(w.Preview()->Picture(), nullptr);
    // The screen is saved for looking at only when the variable is set; the result is dropped, so
    // a failed save does not fail the test.
    if (const char* dir = std::getenv("QV_SHOT_DIR"))
      (void)hb->SaveScreen(std::string(dir) + "/print_sheets.png");
    w.Destroy(2);
  }});
}

}  // namespace

namespace {

// A solved puzzle opens in picture mode. The click on the board button is checked one step later,
// once the window has handled it.
TEST_F(PrintWindowTest, LooksAtPictureAndBoardModes) {
  Open();
  Solve();
  const char* dir = std::getenv("QV_SHOT_DIR");
  RunWindow({[&](WPrint& w) {
               EXPECT_EQ(w.Settings().mode, kPrintPicture);
               if (dir) (void)hb->SaveScreen(std::string(dir) + "/print_picture.png");
               ClickControl(w, kPrintBoard);
             },
             [&](WPrint& w) {
               EXPECT_EQ(w.Settings().mode, kPrintBoard);
               if (dir) (void)hb->SaveScreen(std::string(dir) + "/print_board.png");
               w.Destroy(2);
             }});
}

}  // namespace

namespace {

// Turns page n (from 1) of a PDF into a picture with poppler's pdftoppm at dpi.
std::unique_ptr<gfx::Surface> PdfPage(const std::string& pdf, int n, int dpi) {
  // With -singlefile, pdftoppm adds ".png" but no page number to the output name, which is why the
  // page is part of the name here and the file is read as out + ".png". The paths stand in single
  // quotes, so they may hold blanks but no single quote.
  const std::string out = pdf + ".page" + std::to_string(n);
  const std::string cmd = "pdftoppm -r " + std::to_string(dpi) + " -f " + std::to_string(n) +
                          " -l " + std::to_string(n) + " -singlefile -png '" + pdf + "' '" + out +
                          "'";
  // Null stands for a failed command as well as for an unreadable picture; callers check it before
  // use.
  if (std::system(cmd.c_str()) != 0) return nullptr;
  std::unique_ptr<gfx::Surface> s;
  if (gfx::Png::Read(out + ".png", &s) != gfx::GfxStatus::kOk) return nullptr;
  return s;
}

// Gets the page count from the text pdfinfo prints, kept in a file beside the PDF. It returns -1
// when the command fails or has no "Pages:" line, which no real count can equal.
int PdfPages(const std::string& pdf) {
  const std::string out = pdf + ".info";
  if (std::system(("pdfinfo '" + pdf + "' > '" + out + "'").c_str()) != 0) return -1;
  const std::string info = testenv::ReadText(out);
  const size_t at = info.find("Pages:");
  // The 6 skips the length of "Pages:", and atoi passes over the blanks that follow, so "Pages:
  // 3" gives 3.
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

TEST_F(PrintWindowTest, UnfinishedPuzzleStartsOnSheetsAndStepsThroughItsPages) {
  Open();
  RunWindow({[&](WPrint& w) {
               EXPECT_EQ(w.Settings().mode, kPrintSheets);
               // Picture mode and the caption are for a solved puzzle, so both controls are
               // disabled here.
               EXPECT_FALSE(app->Wm().IsEnabled(w.ControlById(kPrintPicture)->Handle()));
               EXPECT_FALSE(app->Wm().IsEnabled(w.ControlById(kCaption)->Handle()));
               EXPECT_EQ(w.Pages(), 1);
               // A zoom typed by hand: several pages, and best fit lets go.
               w.SetChecked(kAutoZoom, true);
               w.TypeZoom("300");
               EXPECT_FALSE(w.IsChecked(kAutoZoom));
               // An assert, because the page stepping below proves little with fewer than three
               // pages.
               ASSERT_GT(w.Pages(), 2);
               EXPECT_EQ(std::string(w.TextOf(kPageNumber).c_str()),
                         "1 / " + std::to_string(w.Pages()));
               EXPECT_FALSE(app->Wm().IsEnabled(w.ControlById(kPrevPage)->Handle()));
               EXPECT_TRUE(app->Wm().IsEnabled(w.ControlById(kNextPage)->Handle()));
               // One click fewer than there are pages reaches the last one: with 4 pages, 3 clicks
               // lead from "1 / 4" to "4 / 4".
               for (int i = 1; i < w.Pages(); i++) ClickControl(w, kNextPage);
             },
             [&](WPrint& w) {
               // Page() counts from 0, while the text in the window counts from 1.
               EXPECT_EQ(w.Page(), w.Pages() - 1);
               EXPECT_EQ(std::string(w.TextOf(kPageNumber).c_str()),
                         std::to_string(w.Pages()) + " / " + std::to_string(w.Pages()));
               EXPECT_TRUE(app->Wm().IsEnabled(w.ControlById(kPrevPage)->Handle()));
               EXPECT_FALSE(app->Wm().IsEnabled(w.ControlById(kNextPage)->Handle()));
               // Best fit puts the fitting zoom back into the field.
               ClickControl(w, kAutoZoom);
             },
             [&](WPrint& w) {
               EXPECT_TRUE(w.IsChecked(kAutoZoom));
               // The typed 300 is replaced by the zoom that fits, and the sheets are back on one
               // page.
               EXPECT_STREQ(w.TextOf(kZoom).c_str(), "100");
               EXPECT_EQ(w.Pages(), 1);
               w.Destroy(2);
             }});
}

TEST_F(PrintWindowTest, BestFitInPictureModeShowsTheFittingZoom) {
  Open();
  Solve();
  RunWindow({[&](WPrint& w) { ClickControl(w, kAutoZoom); },
             [&](WPrint& w) {
               const int z = std::atoi(w.TextOf(kZoom).c_str());
               EXPECT_GT(z, 100);
               // The field shows the zoom rounded to a whole number, while the settings keep the
               // fraction: 137.6 would show as 138.
               EXPECT_EQ(z, static_cast<int>(std::lround(w.Settings().zoom)));
               w.Destroy(2);
             }});
}

// Every mode printed to a PDF file through the window, each page turned into a picture and
// compared with the golden that was looked at.
TEST_F(PrintWindowTest, PrintsEachModeToAPdfFile) {
  struct Case {
    const char* name;
    int mode;
    bool solved;
    const char* zoom;  // typed, or null
  };
  // Between them the cases cover a solved and an unfinished puzzle, and a typed zoom as well as
  // the one the window starts with.
  const Case cases[] = {
      {"picture", kPrintPicture, true, nullptr},
      {"sheets", kPrintSheets, false, "150"},
      {"board", kPrintBoard, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The game of the case before is closed first, so every mode starts from a newly opened
    // puzzle.
    game.CloseGame();
    Open();
    if (c.solved) {
      Solve();
    } else {
      LayOut();
    }
    const std::string pdf = UniqueDir("pdf") + "/" + c.name + ".pdf";
    // The back end goes on collecting pages over all cases, so only the growth from here on
    // belongs to this print.
    const size_t recorded = hb->PrintedPages().size();
    int pages = 0;
    const int result = RunWindow({[&](WPrint& w) {
                                    // The mode button is clicked only when the window did not
                                    // already open in that mode; the next step then finds the mode
                                    // set.
                                    if (w.Settings().mode != c.mode) ClickControl(w, c.mode);
                                  },
                                  [&](WPrint& w) {
                                    if (c.zoom) w.TypeZoom(c.zoom);
                                    // Taken after the zoom was typed, since the zoom decides how
                                    // many pages there are.
                                    pages = w.Pages();
                                    // The answer must be queued before the click, because printing
                                    // asks for the file name at once.
                                    hb->QueueDialogAnswer(pdf);
                                    ClickControl(w, kPrint);
                                  }});
    EXPECT_EQ(result, kPrint);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    if (const char* dir = std::getenv("QV_SHOT_DIR")) {
      std::filesystem::copy_file(pdf, std::string(dir) + "/" + c.name + ".pdf",
                                 std::filesystem::copy_options::overwrite_existing);
    }
    // The count shown by the window, the pages in the file and the pages the back end recorded all
    // have to agree.
    EXPECT_EQ(PdfPages(pdf), pages);
    EXPECT_EQ(hb->PrintedPages().size() - recorded, static_cast<size_t>(pages));
    for (int p = 1; p <= pages; p++) {
      auto page = PdfPage(pdf, p, 24);
      ASSERT_NE(page, nullptr);
      // Each page has its own golden, numbered from 1, such as "print_sheets_1".
      const std::string golden = std::string("print_") + c.name + "_" + std::to_string(p);
      EXPECT_TRUE(testgolden::MatchesGolden(*page, "options", golden.c_str()));
    }
  }
}

TEST_F(PrintWindowTest, CancellingAPrintLeavesEveryRotationAndNoFile) {
  Open(kCutClassic, false);
  std::vector<uint8_t> before;
  for (const SPuz& p : game.puz.Pieces()) before.push_back(p.rotation);
  // At least one piece must be turned at the start; with every rotation 0, the comparison at the
  // end would hold even if the print had reset them.
  ASSERT_NE(std::count(before.begin(), before.end(), 0), static_cast<long>(before.size()));
  const std::string dir = UniqueDir("cancelled");
  const std::string pdf = dir + "/cancelled.pdf";
  // The hook gets the progress window and sends it command 2, the Cancel command, directly instead
  // of through a click.
  WPrint::SetProgressHook([](GameDialog& progress) {
    // The player cancels at once, before the first page is done.
    progress.HandleEvent(*std::make_unique<CommandEvent>(2, 0));
  });
  const int result = RunWindow({[&](WPrint& w) {
    hb->QueueDialogAnswer(pdf);
    // A cancelled print returns false and leaves the print window open, so the step has to close
    // it itself.
    EXPECT_FALSE(w.Print());
    w.Destroy(2);
  }});
  EXPECT_EQ(result, 2);
  std::vector<uint8_t> after;
  for (const SPuz& p : game.puz.Pieces()) after.push_back(p.rotation);
  EXPECT_EQ(after, before);
  // The whole folder is checked, not just the PDF name, so a partial file under another name would
  // be noticed too.
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace

namespace {

// The back end's clock for a wait that no other thread can end: the whole wait passes on the
// clock at once, without the real time the virtual clock grants other threads to end it.
class NobodyElseEndsTheWait : public plat::Clock {
 public:
  // The back end is borrowed, not owned, and has to outlive this clock.
  explicit NobodyElseEndsTheWait(wm::HeadlessBackend* hb) : hb_(hb) {}
  uint32_t Now() override { return hb_->Ticks(); }
  void Sleep(uint32_t ms) override { hb_->Advance(ms); }
  // The condition variable and the lock are not used, so the caller's lock stays held throughout.
  // The condition is tested before the time passes and once more after it: a wait of 500 ms that
  // nothing ends moves the clock by 500 and returns false.
  bool WaitFor(std::condition_variable&, std::unique_lock<std::mutex>&, uint32_t ms,
               const std::function<bool()>& done) override {
    if (done()) return true;
    hb_->Advance(ms);
    return done();
  }

 private:
  wm::HeadlessBackend* hb_;
};

TEST_F(PrintWindowTest, APrintIsRefusedWhileAnotherHoldsTheLock) {
  Open();
  const std::string pdf = UniqueDir("busy") + "/busy.pdf";
  uint32_t waited = 0;
  RunWindow({[&](WPrint& w) {
    // This thread holds the lock itself, so the print's wait for it can only run out.
    ASSERT_TRUE(w.Semaphore().Wait(0));
    hb->QueueDialogAnswer(pdf);
    // The usual clock is kept and put back right after the print, so only this one wait runs on
    // the replacement.
    const std::shared_ptr<plat::Clock> before = plat::CurrentClock();
    plat::SetCurrentClock(std::make_shared<NobodyElseEndsTheWait>(hb));
    const uint32_t start = hb->Ticks();
    EXPECT_FALSE(w.Print());
    waited = hb->Ticks() - start;
    plat::SetCurrentClock(before);
    // Gives back the lock this step took, so that nothing later finds it held.
    w.Semaphore().Release();
    w.Destroy(2);
  }});
  // It gave the holder its time before it refused.
  EXPECT_GE(waited, 10000u);
  // Stops here if there is not exactly one message, as the next line reads the first.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("still running"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  // The file dialog never came: its answer is still queued.
  EXPECT_EQ(hb->PendingDialogAnswers(), 1u);
}

}  // namespace

namespace {

TEST_F(PrintWindowTest, PrinterSetupChoosesThePdfPrinterAndKeepsTheChoice) {
  Open();
  // Set before the window opens, so that it meets the unknown queue when it first shows the
  // printer's name.
  SetChosenPrinter("no-such-queue");
  RunWindow({[&](WPrint& w) {
               // A queue the server no longer has falls back to its default, here none: the PDF
               // printer.
               EXPECT_STREQ(w.TextOf(kPrinterName).c_str(), "PDF file");
               hb->QueueDialogAnswer("PDF file");
               ClickControl(w, kPrinterSetup);
             },
             [&](WPrint& w) {
               EXPECT_STREQ(w.TextOf(kPrinterName).c_str(), "PDF file");
               // No answer is left, which proves that the setup dialog really came up and took it.
               EXPECT_EQ(hb->PendingDialogAnswers(), 0u);
               w.Destroy(2);
             }});
  // The PDF printer is stored under a mark of its own, while ChosenPrinter() gives an empty name
  // for it, as it is not a queue.
  EXPECT_STREQ(Settings().Get("Main", "Printer").c_str(), "*PDF");
  EXPECT_EQ(ChosenPrinter(), "");
}

}  // namespace

namespace {

// The caption is asked of the renderer directly, without a window. Dates are numbers in the order
// year, month, day: 20261219 becomes "19-12-26".
TEST_F(PrintWindowTest, CaptionNamesThePuzzleTheDatesAndTheScore) {
  Open();
  Solve();
  game.player = "Ada";
  game.date_start = 20261219;
  game.stats.completion_date = 20261220;
  game.stats.moves = 42;
  game.stats.helps = 3;
  PrintSettings s;
  s.mode = kPrintPicture;
  s.picture_possible = true;
  const PrintRenderer r(game, s, prn::PageFormat::A4(300));
  const std::vector<std::string> expected = {
      "Name: Ladybird by Ada", "Started: 19-12-26", "Solved: 20-12-26",
      "Time: 00:00:00.0",      "Moves: 42",         "Helps: 3"};
  EXPECT_EQ(r.CaptionLines(), expected);
  // Without a start date two of the six lines go, although the completion date is still set. The
  // renderer made above sees the change because it reads the game itself, not a copy.
  game.date_start = 0;
  EXPECT_EQ(r.CaptionLines().size(), 4u);
}

}  // namespace

namespace {

TEST_F(PrintWindowTest, PressingTheFrameInThePreviewOpensTheFrameColourChooser) {
  Open();
  Solve();
  std::vector<std::string> titles;
  // Records the title of any dialog that opens over the print window and closes it with Escape, so
  // the run can go on.
  on_other_dialog = [&](GameDialog& d) {
    titles.push_back(app->Wm().Title(d.Handle()));
    hb->KeyDown(wm::kKeyEscape);
  };
  auto press = [&](WPrint& w, bool on_frame) {
    WPrintPrv* p = w.Preview();
    const gfx::Box screen = app->Wm().ClientRectOnScreen(p->Handle());
    // Built from the window's own settings and page format, so that its layout matches the one in
    // the preview.
    const PrintRenderer r(game, w.Settings(), w.Format());
    const PictureLayout& l = r.Picture();
    // The point on the frame lies half a frame width in from the left and top edges: with a width
    // of 20, it is 10 units inside the corner. The other point is the middle of the picture.
    const gfx::Pt page_point =
        on_frame ? gfx::Pt{l.frame.l + l.frame_w / 2, l.frame.t + l.frame_w / 2}
                 : gfx::Pt{(l.picture.l + l.picture.r) / 2, (l.picture.t + l.picture.b) / 2};
    const double f = p->Factor();
    const gfx::Box area = r.Area();
    // Layout points count from the printable area in page units. The area's offset is added, the
    // sum is scaled to preview pixels, and then the page's place in the preview and the preview's
    // place on the screen are added. With an offset of 100, a point at 400 and a factor of 0.25,
    // the click lands 125 pixels from the page's edge.
    hb->Click(screen.l + p->PageBox().l + static_cast<int>((area.l + page_point.x) * f),
              screen.t + p->PageBox().t + static_cast<int>((area.t + page_point.y) * f));
  };
  // The picture is pressed first, and the next step finds no dialog, so the one title seen at the
  // end can only come from the frame.
  RunWindow({[&](WPrint& w) { press(w, false); },
             [&](WPrint& w) {
               EXPECT_TRUE(titles.empty());
               press(w, true);
             },
             [&](WPrint& w) {
               ASSERT_EQ(titles.size(), 1u);
               EXPECT_EQ(titles[0], "Frame colour");
               w.Destroy(2);
             }});
}

}  // namespace
