// The preview panel, the guide picture and the floating preview window on the headless back
// end: what they draw, the pieces counted under the panel, dragging the panel, and "NoPreview".
#include "engine/windows/preview.h"

#include <gtest/gtest.h>

#include "aids_fixture.h"
#include "engine/render/boardpaint.h"

namespace {

gfx::Pixel Mix(gfx::Pixel a, gfx::Colour c) {
  const gfx::Pixel b = gfx::PixelOf(c);
  return ((a & 0xFEFEFE) >> 1) + ((b & 0xFEFEFE) >> 1);
}

class PreviewTest : public AidsTest {
 protected:
  ~PreviewTest() override { preview.reset(); }
  void OpenWithPreview() {
    OpenBoard();
    if (HasFatalFailure()) return;
    preview = std::make_unique<Preview>(game);
    board->Painter().SetBackground(preview->Wrap(PaintFlatBackground));
    ClearLeft();
  }
  gfx::Pixel ScreenAt(int x, int y) {
    auto s = app->Wm().Grab(gfx::Box::Xywh(x, y, 1, 1));
    return s ? s->Get(0, 0) : 0xDEAD;
  }
  void Repaint() {
    game.puz.Board().InvalidateAll();
    Settle();
  }

  std::unique_ptr<Preview> preview;
};

TEST_F(PreviewTest, PanelShowsThePictureAndFadesWhilePiecesLieUnderIt) {
  OpenWithPreview();
  Puz& puz = game.puz;
  const gfx::Surface& pic = *game.preview->Surface();
  ASSERT_TRUE(preview->ShowPreviewPanel(kMainBoard, true));
  EXPECT_FALSE(preview->panel_hidden);
  // The pieces were moved aside to the right; the panel goes to the left half.
  puz.Board().preview_panel.x = 20;
  puz.Board().preview_panel.y = 30;
  preview->CountUnderPanel(kMainBoard);
  const Rect r = puz.Board().preview_panel;
  EXPECT_EQ(r.w, pic.Width() + 2);
  EXPECT_EQ(r.h, pic.Height() + 2);
  Repaint();
  EXPECT_EQ(preview->UnderPanel(kMainBoard), 0);
  EXPECT_EQ(ScreenAt(r.x, r.y), gfx::kWhitePixel);
  EXPECT_EQ(ScreenAt(r.Right() - 1, r.Bottom() - 1), gfx::kWhitePixel);
  const int px = pic.Width() - 3, py = pic.Height() - 2;
  EXPECT_EQ(ScreenAt(r.x + 1 + px, r.y + 1 + py), pic.Get(px, py));

  // A piece laid on the panel's top-left corner is counted and marked; the picture fades
  // where the piece does not cover it.
  SPuz& p = puz.Piece(0);
  Place(p, r.x + 1, r.y + 1);
  EXPECT_EQ(preview->CountUnderPanel(kMainBoard), 1);
  EXPECT_TRUE(p.Has(PF_UNDEROVERLAY));
  Repaint();
  EXPECT_EQ(ScreenAt(r.x + 1 + px, r.y + 1 + py), Mix(pic.Get(px, py), kBoardColour));
  // On a palette display every other pixel shows the picture, the rest the background.
  preview->display_bits = 8;
  Repaint();
  int plain = 0, board_colour = 0;
  for (int k = 0; k < 2; k++) {
    const gfx::Pixel got = ScreenAt(r.x + 1 + px - k, r.y + 1 + py);
    plain += got == pic.Get(px - k, py);
    board_colour += got == gfx::PixelOf(kBoardColour);
  }
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(board_colour, 1);
  // Moved away, the piece loses its mark and the picture shows plainly again.
  preview->display_bits = 32;
  Place(p, 400, 300);
  EXPECT_EQ(preview->CountUnderPanel(kMainBoard), 0);
  EXPECT_FALSE(p.Has(PF_UNDEROVERLAY));
  Repaint();
  EXPECT_EQ(ScreenAt(r.x + 1 + px, r.y + 1 + py), pic.Get(px, py));
  // Hidden, the board shows through.
  ASSERT_TRUE(preview->ShowPreviewPanel(kMainBoard, false));
  EXPECT_TRUE(preview->panel_hidden);
  Repaint();
  EXPECT_EQ(ScreenAt(r.x + 1 + px, r.y + 1 + py), gfx::PixelOf(kBoardColour));
}

TEST_F(PreviewTest, DraggedPanelTakesItsNewPlaceAndCountsAgain) {
  OpenWithPreview();
  Puz& puz = game.puz;
  ASSERT_TRUE(preview->ShowPreviewPanel(kMainBoard, true));
  puz.Board().preview_panel.x = 20;
  puz.Board().preview_panel.y = 30;
  SPuz& p = puz.Piece(0);
  Place(p, 300, 250);
  EXPECT_EQ(preview->CountUnderPanel(kMainBoard), 0);
  ASSERT_TRUE(preview->BeginPanelDrag(kMainBoard, 25, 35));
  EXPECT_EQ(app->Wm().Sprites().size(), 1u);
  preview->MovePanelDrag(200, 200);
  preview->EndPanelDrag(290, 240);
  EXPECT_FALSE(preview->DraggingPanel());
  EXPECT_TRUE(app->Wm().Sprites().empty());
  EXPECT_EQ(puz.Board().preview_panel.x, 285);
  EXPECT_EQ(puz.Board().preview_panel.y, 235);
  EXPECT_EQ(preview->UnderPanel(kMainBoard), 1);
  EXPECT_TRUE(p.Has(PF_UNDEROVERLAY));
  // Dropped past the window's edge, the panel stays inside.
  ASSERT_TRUE(preview->BeginPanelDrag(kMainBoard, 290, 240));
  preview->EndPanelDrag(5000, -300);
  EXPECT_EQ(puz.Board().preview_panel.Right(), kW);
  EXPECT_EQ(puz.Board().preview_panel.y, 0);
  // A press outside the panel starts nothing.
  EXPECT_FALSE(preview->BeginPanelDrag(kMainBoard, 2, kH - 2));
}

TEST_F(PreviewTest, GuidePictureFadesIntoTheAssemblyArea) {
  OpenWithPreview();
  const gfx::Surface& pic = *game.picture->Surface();
  const Rect area = game.puz.AssemblyArea();
  // Pieces aside, and a point well inside the area that none covers.
  for (SPuz& p : game.puz.Pieces()) game.puz.MovePiece(p, 0, 0, Puz::kMoveMark);
  const int x = area.x + area.w / 2, y = area.y + area.h / 2;
  const int px = x - (area.x + (area.w - pic.Width()) / 2);
  const int py = y - (area.y + (area.h - pic.Height()) / 2);
  ASSERT_TRUE(preview->SetGuidePicture(true));
  Repaint();
  EXPECT_EQ(ScreenAt(x, y), Mix(pic.Get(px, py), kBoardColour));
  // The 4-pixel border of the area stays plain.
  EXPECT_EQ(ScreenAt(area.x + 2, area.y + area.h / 2), gfx::PixelOf(kBoardColour));
  ASSERT_TRUE(preview->SetGuidePicture(false));
  Repaint();
  EXPECT_EQ(ScreenAt(x, y), gfx::PixelOf(kBoardColour));
}

TEST_F(PreviewTest, NoPreviewPuzzleRefusesEveryWayOfSeeingThePicture) {
  OpenWithPreview();
  game.items.no_preview = true;
  EXPECT_FALSE(preview->ShowPreviewPanel(kMainBoard, true));
  EXPECT_FALSE(game.puz.Board().preview_shown);
  EXPECT_FALSE(preview->SetGuidePicture(true));
  EXPECT_FALSE(preview->TogglePreviewWindow());
  EXPECT_FALSE(preview->PreviewWindowShown());
  // The board's choice stays, and shows again on a puzzle that allows it.
  preview->ApplyPanels();
  EXPECT_FALSE(game.puz.Board().preview_shown);
  game.items.no_preview = false;
  preview->ApplyPanels();
  EXPECT_TRUE(game.puz.Board().preview_shown);
}

TEST_F(PreviewTest, F1OnTheFloatingWindowOpensItsHelpAndLeavesItOpen) {
  OpenWithPreview();
  std::vector<int> topics;
  game.puz.hooks.help = [&](int topic) { topics.push_back(topic); };
  ASSERT_TRUE(preview->TogglePreviewWindow());
  Settle();
  const wm::WinId w = preview->PreviewWindow()->Handle();
  app->Wm().Activate(w);
  app->Wm().SetFocus(w);
  hb->KeyDown(wm::kKeyF1);
  Settle();
  EXPECT_EQ(topics, std::vector<int>{142});
  EXPECT_TRUE(preview->PreviewWindowShown()) << "F1 is not the key that closes it";
}

TEST_F(PreviewTest, FloatingWindowShowsThePictureAndAnyOtherKeyClosesIt) {
  OpenWithPreview();
  wm::WindowSystem& ws = app->Wm();
  // Not while a piece is held.
  SPuz& p = game.puz.Piece(0);
  ASSERT_TRUE(game.moves.Pick(p));
  EXPECT_FALSE(preview->TogglePreviewWindow());
  game.moves.DropPicked(p.window, p.board_cell.x, p.board_cell.y);
  ASSERT_TRUE(preview->TogglePreviewWindow());
  ASSERT_TRUE(preview->PreviewWindowShown());
  Settle();
  const wm::WinId w = preview->PreviewWindow()->Handle();
  const gfx::Surface& pic = *game.preview->Surface();
  const gfx::Box c = ws.ClientRectOnScreen(w);
  EXPECT_EQ(c.Width(), pic.Width());
  EXPECT_EQ(c.Height(), pic.Height());
  EXPECT_EQ(ScreenAt(c.l + 5, c.t + 7), pic.Get(5, 7));
  // The loupe key leaves it; any other key closes it.
  EXPECT_FALSE(preview->OnKeyDown('L', 'L'));
  EXPECT_TRUE(preview->PreviewWindowShown());
  EXPECT_TRUE(preview->OnKeyDown('A', 'L'));
  EXPECT_FALSE(preview->PreviewWindowShown());
  EXPECT_FALSE(ws.IsWindow(w));
  // At the assembly area's corner with its option bit; the command toggles.
  preview->options = 0x2000000;
  ASSERT_TRUE(preview->TogglePreviewWindow());
  const gfx::Box at = ws.WindowRectOnScreen(preview->PreviewWindow()->Handle());
  EXPECT_EQ(at.l, game.puz.AssemblyArea().x);
  EXPECT_EQ(at.t, game.puz.AssemblyArea().y);
  ASSERT_TRUE(preview->TogglePreviewWindow());
  EXPECT_FALSE(preview->PreviewWindowShown());
}

}  // namespace
