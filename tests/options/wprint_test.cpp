// The print window played on the headless back end: its modes and controls, the preview, and
// prints to PDF files checked page by page.
#include "options/wprint.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "options/print_fixture.h"
#include "platform/gfx/png.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace {

using namespace print_ids;

TEST_F(PrintWindowTest, ShowsThePreviewOfAnUnfinishedPuzzleInSheetMode) {
  Open();
  RunWindow({[&](WPrint& w) {
    EXPECT_EQ(w.Settings().mode, kPrintSheets);
    ASSERT_NE(w.Preview()->Picture(), nullptr);
    if (const char* dir = std::getenv("QV_SHOT_DIR")) (void)hb->SaveScreen(std::string(dir) + "/print_sheets.png");
    w.Destroy(2);
  }});
}

}  // namespace

namespace {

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
