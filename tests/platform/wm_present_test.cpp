// Presenting at the display's pace (damage between frames presented once, input never held
// up), and the tabs that stand for minimised pop-ups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headlessbackend.h"
#include "platform/wm/windowsystem.h"

namespace {

using wm::MsgKind;
using wm::WinId;

class WmPresentTest : public ::testing::Test {
 protected:
  WmPresentTest() {
    auto backend = std::make_unique<wm::HeadlessBackend>(320, 240);
    hb = backend.get();
    ws = std::make_unique<wm::WindowSystem>(std::move(backend));
  }

  WinId Make(gfx::Box rect, unsigned style, const char* title = "", WinId owner = 0) {
    wm::CreateParams p;
    p.parent = owner;
    p.style = style | wm::kStyleVisible;
    p.rect = rect;
    p.frame = (style & wm::kStyleCaption) ? wm::Frame::kDialog : wm::Frame::kNone;
    p.title = title;
    return ws->Create(p);
  }

  void Pump() {
    wm::Msg m;
    while (ws->PeekMessage(&m)) ws->Send(m);
    ws->Flush();
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<wm::WindowSystem> ws;
};

// A display whose presents take time, as a real one's copy to the screen does.
class SlowPresentBackend : public wm::HeadlessBackend {
 public:
  SlowPresentBackend() : HeadlessBackend(320, 240) {}
  void Present(const gfx::Surface& screen, const std::vector<gfx::Box>& boxes) override {
    Advance(6);
    HeadlessBackend::Present(screen, boxes);
  }
};

// The time a frame takes to show does not lengthen the period: a change every 4 ms (a drag) is
// shown every 16 ms, not every 22.
TEST(WmFramePace, FramesKeepTheDisplayPeriodWhenPresentingTakesTime) {
  auto backend = std::make_unique<SlowPresentBackend>();
  SlowPresentBackend* hb = backend.get();
  wm::WindowSystem ws(std::move(backend));
  hb->SetFrameInterval(16);
  wm::CreateParams p;
  p.style = wm::kStyleVisible;
  p.rect = {0, 0, 320, 240};
  WinId w = ws.Create(p);
  ws.Flush();
  const int first = hb->Presents();
  for (int step = 0; step < 40; step++) {
    hb->Advance(4);
    gfx::Box b{step, 10, step + 20, 30};
    ws.Invalidate(w, &b);
    ws.Update(w);
    ws.Flush();
  }
  // 160 ms of changes plus the presents' own 6 ms each: at least one frame per 16 ms of it.
  EXPECT_GE(hb->Presents() - first, 10);
}

TEST_F(WmPresentTest, DamageBetweenFramesIsPresentedOnceAndInputIsNotHeldUp) {
  hb->SetFrameInterval(16);
  WinId w = Make({0, 0, 320, 240}, 0);
  ws->Activate(w);
  ws->Flush();
  ASSERT_EQ(hb->Presents(), 1);

  // Two changes within one frame: nothing is shown yet.
  hb->Advance(5);
  gfx::Box a{10, 10, 20, 20}, b{100, 50, 110, 60};
  ws->Invalidate(w, &a);
  ws->Update(w);
  ws->Flush();
  ws->Invalidate(w, &b);
  ws->Update(w);
  ws->Flush();
  EXPECT_EQ(hb->Presents(), 1);

  // A key pressed meanwhile is handed out at once.
  hb->KeyDown('A');
  wm::Msg m;
  ASSERT_TRUE(ws->PeekMessage(&m));
  EXPECT_EQ(m.kind, MsgKind::kKeyDown);
  EXPECT_EQ(hb->Presents(), 1);

  // Waiting lasts only until the frame is due, and the frame shows both changes.
  uint64_t waited = hb->WaitedMs();
  ws->WaitMessage(100);
  EXPECT_EQ(hb->WaitedMs() - waited, 11u);
  ws->Flush();
  ASSERT_EQ(hb->Presents(), 2);
  gfx::Region shown;
  for (const gfx::Box& box : hb->LastPresent())
    shown = gfx::Region::Combine(shown, gfx::Region(box), gfx::Region::Op::kOr);
  EXPECT_TRUE(shown.Contains(10, 10) && shown.Contains(109, 59));

  // With input coming all the time the loop never waits: a due frame goes out as messages are
  // taken.
  ws->Invalidate(w, &a);
  ws->Update(w);
  ws->Flush();
  EXPECT_EQ(hb->Presents(), 2);
  hb->Advance(16);
  hb->MouseMove(5, 5);
  ASSERT_TRUE(ws->PeekMessage(&m));
  EXPECT_EQ(hb->Presents(), 3);

  // After a quiet time the first change is shown at once.
  hb->Advance(500);
  ws->Invalidate(w, &b);
  ws->Update(w);
  ws->Flush();
  EXPECT_EQ(hb->Presents(), 4);
}

TEST_F(WmPresentTest, AMinimisedPopUpShowsAsATabThatRestoresIt) {
  WinId main = Make({0, 0, 320, 240}, wm::kStyleCaption, "Main");
  ws->SetPrimary(main);
  const unsigned popup = wm::kStyleCaption | wm::kStyleMinBox | wm::kStyleCloseBox;
  WinId preview = Make({20, 20, 120, 100}, popup, "Preview", main);
  WinId scores = Make({150, 20, 250, 100}, popup, "Scores", main);
  ws->Activate(preview);
  Pump();

  ws->ShowWindow(preview, wm::Show::kMinimise);
  ws->ShowWindow(scores, wm::Show::kMinimise);
  Pump();
  WinId tab1 = ws->TabOf(preview), tab2 = ws->TabOf(scores);
  ASSERT_NE(tab1, wm::kNoWindow);
  ASSERT_NE(tab2, wm::kNoWindow);
  // Along the bottom, from the right corner leftwards, above the main window, captioned with
  // the window's title.
  gfx::Box r1 = ws->WindowRect(tab1), r2 = ws->WindowRect(tab2);
  EXPECT_EQ(r1.r, 320);
  EXPECT_EQ(r1.b, 240);
  EXPECT_EQ(r2.b, 240);
  EXPECT_LT(r2.r, r1.l);
  EXPECT_EQ(ws->Title(tab1), "Preview");
  EXPECT_EQ(ws->WindowAt({r1.l + 20, r1.t + 5}), tab1);
  // The tab takes no activation; the main window stays active.
  EXPECT_EQ(ws->Active(), main);

  // Minimising the main window has no tab: the OS window is minimised.
  EXPECT_EQ(ws->TabOf(main), wm::kNoWindow);

  // A click on the tab brings the window back, active, and the other tab moves to the corner.
  hb->Click(r1.l + 20, r1.t + 5);
  Pump();
  EXPECT_FALSE(ws->IsMinimised(preview));
  EXPECT_EQ(ws->Active(), preview);
  EXPECT_FALSE(ws->IsWindow(tab1));
  EXPECT_EQ(ws->TabOf(preview), wm::kNoWindow);
  EXPECT_EQ(ws->WindowRect(tab2).r, 320);

  // A minimised window that goes away takes its tab with it, and so does hiding it.
  ws->Destroy(scores);
  EXPECT_FALSE(ws->IsWindow(tab2));
  ws->ShowWindow(preview, wm::Show::kMinimise);
  WinId tab3 = ws->TabOf(preview);
  ASSERT_TRUE(ws->IsWindow(tab3));
  ws->ShowWindow(preview, wm::Show::kHide);
  EXPECT_FALSE(ws->IsWindow(tab3));
}

}  // namespace
