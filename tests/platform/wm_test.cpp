// The window system on the headless back end: stacking, activation, focus, capture, frames,
// painting and composition, timers on the virtual clock, and drawing from other threads.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/headless/headlessbackend.h"
#include "platform/gfx/png.h"
#include "platform/wm/windowsystem.h"
#include "support/testenv.h"

namespace {

using wm::MsgKind;
using wm::WinId;

// The kinds that tests log. The empty string for the rest, painting among them, tells the window
// procedure in Make to leave a message out, so naming another kind here changes the expected logs
// of the tests in which it occurs.
std::string KindName(MsgKind k) {
  switch (k) {
    case MsgKind::kActivate:
      return "activate";
    case MsgKind::kFocus:
      return "focus";
    case MsgKind::kDestroyed:
      return "destroyed";
    case MsgKind::kMouseActivate:
      return "mouseactivate";
    case MsgKind::kButtonDown:
      return "down";
    case MsgKind::kButtonUp:
      return "up";
    case MsgKind::kDoubleClick:
      return "dblclk";
    case MsgKind::kMouseMove:
      return "move";
    case MsgKind::kCaptureLost:
      return "capturelost";
    case MsgKind::kSysCommand:
      return "syscommand";
    case MsgKind::kTimer:
      return "timer";
    case MsgKind::kMoved:
      return "moved";
    case MsgKind::kSized:
      return "sized";
    case MsgKind::kKeyDown:
      return "keydown";
    case MsgKind::kDropFiles:
      return "drop";
    case MsgKind::kClipboard:
      return "clipboard";
    default:
      return "";
  }
}

// Gives each test a fresh window system on a 320 by 240 headless screen. Tests feed input through
// hb, let Pump deliver it, then compare the log, the last message of a window or the pixels on the
// screen.
class WmTest : public ::testing::Test {
 protected:
  WmTest() {
    auto backend = std::make_unique<wm::HeadlessBackend>(320, 240);
    // Taken before the move, after which the window system owns the back end; the pointer is good
    // only while ws lives.
    hb = backend.get();
    ws = std::make_unique<wm::WindowSystem>(std::move(backend));
  }

  // A window whose messages are written to the log as "name:kind[+]" (+ for a flag set).
  WinId Make(const std::string& name, gfx::Box rect, unsigned style = 0, WinId parent = 0,
             wm::Frame frame = wm::Frame::kNone, gfx::Colour bg = 0xFFFFFF) {
    wm::CreateParams p;
    p.parent = parent;
    p.style = style;
    p.rect = rect;
    p.frame = frame;
    p.title = name;
    p.background = bg;
    p.proc = [this, name](wm::Msg& m) {
      std::string k = KindName(m.kind);
      if (!k.empty()) log.push_back(name + ":" + k + (m.flag ? "+" : ""));
      // A result of 1 on losing activation is a refusal, and the switch to the other window is
      // called off.
      if (m.kind == MsgKind::kActivate && !m.flag && refuse_deactivate == name) m.result = 1;
      if (m.kind == MsgKind::kMouseActivate && eat_name == name) m.result = wm::kMaActivateAndEat;
      // The box is larger than the whole screen, so clipping decides what is filled. A window
      // without an entry keeps the background given at creation.
      if (m.kind == MsgKind::kPaint && paint_colour.count(name))
        m.dc->FillBox({0, 0, 1000, 1000}, paint_colour[name]);
      // Paint messages are not kept, so a repaint cannot replace the message a test wants to
      // inspect.
      if (!k.empty()) last[name] = m;
      // False leaves the message to the window system, which the caption, sizing and close button
      // tests rely on.
      return false;
    };
    return ws->Create(p);
  }

  // Dispatches every message waiting, as a message loop would.
  void Pump() {
    wm::Msg m;
    while (ws->PeekMessage(&m)) ws->Send(m);
    // Composes and presents what the messages changed, so pixels are checked after a Pump.
    ws->Flush();
  }

  // Hands out the log and empties it, so each check covers only what came since the last one.
  // Every entry ends in a space, hence the space at the end of the expected texts.
  std::string Log() {
    std::string s;
    for (auto& l : log) s += l + " ";
    log.clear();
    return s;
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<wm::WindowSystem> ws;
  std::vector<std::string> log;
  // Names of the windows that are to refuse deactivation or swallow the activating press; empty
  // means none.
  std::string refuse_deactivate, eat_name;
  std::map<std::string, gfx::Colour> paint_colour;
  std::map<std::string, wm::Msg> last;
};

TEST_F(WmTest, OwnedWindowsStayAboveTheirOwnerAndTopmostAboveAll) {
  WinId a = Make("a", {0, 0, 100, 100}, wm::kStyleVisible);
  WinId b = Make("b", {10, 10, 110, 110}, wm::kStyleVisible);
  // Without the child style the parent argument makes a an owner, and the pop-up's place is on the
  // screen, not inside a.
  WinId pop = Make("pop", {20, 20, 60, 60}, wm::kStyleVisible, a);
  WinId tip = Make("tip", {0, 0, 10, 10}, wm::kStyleVisible | wm::kStyleTopmost);
  // The list runs from the bottom to the top.
  EXPECT_EQ(ws->ZOrder(), (std::vector<WinId>{a, pop, b, tip}));
  ws->BringToTop(a);
  // Raising a carries pop along, yet both stay below tip, which is topmost.
  EXPECT_EQ(ws->ZOrder(), (std::vector<WinId>{b, a, pop, tip}));
  ws->BringToTop(b);
  EXPECT_EQ(ws->ZOrder(), (std::vector<WinId>{a, pop, b, tip}));
  // Destroying the owner takes its pop-up with it, pop-up first.
  log.clear();
  ws->Destroy(a);
  EXPECT_FALSE(ws->IsWindow(pop));
  EXPECT_EQ(Log(), "pop:destroyed a:destroyed ");
}

TEST_F(WmTest, ActivationOrderAndRefusal) {
  WinId a = Make("a", {0, 0, 100, 100}, wm::kStyleVisible);
  WinId b = Make("b", {120, 0, 220, 100}, wm::kStyleVisible);
  ASSERT_TRUE(ws->Activate(a));
  log.clear();
  ASSERT_TRUE(ws->Activate(b));
  // Deactivation comes before activation, then the focus moves.
  EXPECT_EQ(Log(), "a:activate b:activate+ a:focus b:focus+ ");
  EXPECT_EQ(last["b"].other, a);
  refuse_deactivate = "b";
  // A refusal leaves both activation and focus alone: a hears nothing and no focus message is
  // sent.
  EXPECT_FALSE(ws->Activate(a));
  EXPECT_EQ(ws->Active(), b);
  EXPECT_EQ(ws->Focus(), b);
  EXPECT_EQ(Log(), "b:activate ");
  refuse_deactivate.clear();
  // A press in an inactive window activates it; a window may swallow that press.
  hb->Click(10, 10);
  Pump();
  EXPECT_EQ(ws->Active(), a);
  EXPECT_EQ(Log(), "a:mouseactivate b:activate a:activate+ b:focus a:focus+ a:down a:up ");
  eat_name = "b";
  hb->Click(150, 10);
  Pump();
  EXPECT_EQ(ws->Active(), b);
  // The swallowed press leaves no "down", but the release still arrives, so a handler must cope
  // with an "up" on its own.
  EXPECT_EQ(Log(), "b:mouseactivate a:activate b:activate+ a:focus b:focus+ b:up ");
}

TEST_F(WmTest, FocusReturnsToTheParentAndDisabledWindowsTakeNoInput) {
  WinId top = Make("top", {0, 0, 200, 200}, wm::kStyleVisible);
  WinId edit = Make("edit", {10, 10, 50, 30}, wm::kStyleVisible | wm::kStyleChild, top);
  // Focusing a child activates its top-level window, which nothing has activated before.
  ASSERT_TRUE(ws->SetFocus(edit));
  EXPECT_EQ(ws->Active(), top);
  ws->ShowWindow(edit, wm::Show::kHide);
  EXPECT_EQ(ws->Focus(), top);
  ws->ShowWindow(edit, wm::Show::kShow);
  ASSERT_TRUE(ws->SetFocus(edit));
  ws->Destroy(edit);
  EXPECT_EQ(ws->Focus(), top);

  WinId other = Make("other", {210, 0, 300, 100}, wm::kStyleVisible);
  ws->EnableWindow(other, false);
  log.clear();
  hb->Click(250, 50);
  Pump();
  EXPECT_EQ(ws->Active(), top);
  // A disabled window is not even asked whether it wants to be activated, and the press does not
  // fall to another window.
  EXPECT_EQ(Log(), "");
  EXPECT_FALSE(ws->SetFocus(other));
}

TEST_F(WmTest, CaptureGetsTheMouseAnywhereAndHearsWhenItIsTaken) {
  WinId a = Make("a", {0, 0, 100, 100}, wm::kStyleVisible);
  WinId b = Make("b", {200, 0, 300, 100}, wm::kStyleVisible);
  ws->Activate(a);
  ws->SetCapture(a);
  // The point lies outside both windows, so only the capture can bring the move to a.
  hb->MouseMove(250, 150);
  Pump();
  EXPECT_EQ(last["a"].kind, MsgKind::kMouseMove);
  EXPECT_EQ(last["a"].x, 250);
  EXPECT_EQ(last["a"].y, 150);
  log.clear();
  // Handed to another window in mid-drag.
  ws->SetCapture(b);
  // The loser is told within the SetCapture call, before any Pump.
  EXPECT_EQ(Log(), "a:capturelost ");
  hb->MouseMove(10, 10);
  Pump();
  // Positions are relative to the capturing window's client area and may be negative: 10 minus b's
  // left edge of 200.
  EXPECT_EQ(last["b"].x, -190);
  ws->ReleaseCapture();
  EXPECT_EQ(Log(), "b:move b:capturelost ");
}

TEST_F(WmTest, CaptionMovesFrameSizesButtonsCommand) {
  unsigned style = wm::kStyleVisible | wm::kStyleCaption | wm::kStyleCloseBox | wm::kStyleMinBox |
                   wm::kStyleMaxBox;
  WinId w = Make("w", {20, 20, 220, 170}, style, 0, wm::Frame::kSizable);
  ws->Activate(w);
  // The window is 200 by 150. A frame of 4 on each side leaves 192 across; the frame and a caption
  // of 20 leave 122 down. The client origin is therefore (20 + 4, 20 + 4 + 20).
  EXPECT_EQ(ws->ClientRect(w), (gfx::Box{0, 0, 192, 122}));
  EXPECT_EQ(ws->ClientToScreen(w, {0, 0}), (gfx::Pt{24, 44}));
  int hit = 0;
  EXPECT_EQ(ws->WindowAt({60, 30}, &hit), w);
  EXPECT_EQ(hit, wm::kHitCaption);
  ws->WindowAt({21, 100}, &hit);
  EXPECT_EQ(hit, wm::kHitLeft);
  ws->WindowAt({218, 168}, &hit);
  EXPECT_EQ(hit, wm::kHitBottomRight);

  hb->ButtonDown(60, 30);
  hb->MouseMove(70, 35);
  hb->MouseMove(90, 50);
  hb->ButtonUp(90, 50);
  Pump();
  // The window moves by the whole way from press to release, 30 across and 20 down; the stop in
  // between must not be added twice.
  EXPECT_EQ(ws->WindowRect(w), (gfx::Box{50, 40, 250, 190}));
  // Right and bottom edges are exclusive, so this is the last pixel of the corner. Dragging it by
  // 10 leaves the top left in place.
  hb->ButtonDown(249, 189);
  hb->MouseMove(259, 199);
  hb->ButtonUp(259, 199);
  Pump();
  EXPECT_EQ(ws->WindowRect(w), (gfx::Box{50, 40, 260, 200}));
  EXPECT_EQ(last["w"].kind, MsgKind::kSized);

  // The maximise button, then the close button; a press that leaves the button does nothing.
  gfx::Box r = ws->WindowRect(w);
  // From the right edge: frame 4, gap 2, half a button 8. With the window at {50, 40, 260, 200}
  // that gives close_x 246, max_x 228 and by 54.
  int close_x = r.r - 4 - 2 - 8, max_x = close_x - 18, by = r.t + 4 + 3 + 7;
  hb->ButtonDown(close_x, by);
  hb->MouseMove(close_x - 40, by);
  hb->ButtonUp(close_x - 40, by);
  Pump();
  EXPECT_TRUE(ws->IsWindow(w));
  hb->Click(max_x, by);
  Pump();
  EXPECT_TRUE(ws->IsMaximised(w));
  EXPECT_EQ(ws->WindowRect(w), (gfx::Box{0, 0, 320, 240}));
  log.clear();
  // The same offsets from the corner of the maximised window, which keeps its frame and now fills
  // the screen.
  hb->Click(320 - 4 - 2 - 8, 4 + 3 + 7);
  Pump();
  EXPECT_FALSE(ws->IsWindow(w));
  EXPECT_EQ(Log(), "w:syscommand w:activate w:focus w:destroyed ");
}

TEST_F(WmTest, DoubleClicksNeedTheStyleTimeAndDistance) {
  WinId w = Make("w", {0, 0, 100, 100}, wm::kStyleVisible | wm::kStyleDoubleClicks);
  ws->Activate(w);
  log.clear();
  hb->Click(10, 10);
  hb->Click(12, 13);
  // A third quick click counts as a fresh single one, so three clicks do not make two double
  // clicks.
  hb->Click(12, 13);
  Pump();
  EXPECT_EQ(Log(), "w:down w:up w:dblclk w:up w:down w:up ");
  hb->Advance(501);
  hb->Click(10, 10);
  hb->Advance(501);
  hb->Click(10, 10);
  // No time has passed since the click before, but 20 pixels are too far for a pair.
  hb->Click(30, 10);
  Pump();
  EXPECT_EQ(Log(), "w:down w:up w:down w:up w:down w:up ");
}

TEST_F(WmTest, PaintingComposesOnlyTheDamagedPart) {
  WinId w = Make("w", {10, 10, 110, 80}, wm::kStyleVisible, 0, wm::Frame::kThin);
  Make("c", {80, 50, 130, 90}, wm::kStyleVisible | wm::kStyleChild, w);
  paint_colour["w"] = gfx::Rgb(255, 0, 0);
  paint_colour["c"] = gfx::Rgb(0, 0, 255);
  Pump();
  const gfx::Surface& s = hb->Screen();
  EXPECT_EQ(s.Get(10, 10), gfx::MakePixel(0, 0, 0));     // the thin frame
  EXPECT_EQ(s.Get(11, 11), gfx::MakePixel(255, 0, 0));   // the client
  // The client starts at (11, 11), inside a frame one pixel wide, so the child's corner lands on
  // (91, 61). The child would reach x 141 but is cut at 109, where the frame begins.
  EXPECT_EQ(s.Get(91, 61), gfx::MakePixel(0, 0, 255));   // the child at (80, 50) in the client
  EXPECT_EQ(s.Get(108, 78), gfx::MakePixel(0, 0, 255));  // clipped to the parent's client
  EXPECT_EQ(s.Get(109, 78), gfx::MakePixel(0, 0, 0));
  EXPECT_EQ(s.Get(115, 20), gfx::MakePixel(0, 96, 96));  // the desktop

  // A new colour alone changes nothing on the screen; only the invalidated part is painted again.
  paint_colour["w"] = gfx::Rgb(0, 255, 0);
  gfx::Box part{5, 5, 15, 12};
  ws->Invalidate(w, &part);
  int before = hb->Presents();
  Pump();
  EXPECT_EQ(hb->Presents(), before + 1);
  ASSERT_EQ(hb->LastPresent().size(), 1u);
  // The box in client coordinates, shifted by 11 both ways. Column 26 is just outside it and stays
  // red below.
  EXPECT_EQ(hb->LastPresent()[0], (gfx::Box{16, 16, 26, 23}));
  EXPECT_EQ(s.Get(16, 16), gfx::MakePixel(0, 255, 0));
  EXPECT_EQ(s.Get(26, 16), gfx::MakePixel(255, 0, 0));

  // Nothing changed, nothing presented.
  Pump();
  EXPECT_EQ(hb->Presents(), before + 1);

  std::unique_ptr<gfx::Surface> shot = ws->GrabWindow(w);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->Width(), 100);
  // The grab includes the frame, so (6, 6) is client point (5, 5), the first repainted pixel.
  EXPECT_EQ(shot->Get(6, 6), gfx::MakePixel(0, 255, 0));
  std::string png = testenv::NewDir("wmshot") + "/w.png";
  EXPECT_EQ(hb->SaveScreen(png), gfx::GfxStatus::kOk);
  std::unique_ptr<gfx::Surface> back;
  ASSERT_EQ(gfx::Png::Read(png, &back), gfx::GfxStatus::kOk);
  EXPECT_EQ(back->Get(91, 61), gfx::MakePixel(0, 0, 255));
}

TEST_F(WmTest, SpritesComposeThroughTheirMaskAndCanBeLeftOutOfAGrab) {
  WinId w =
      Make("w", {0, 0, 100, 100}, wm::kStyleVisible, 0, wm::Frame::kNone, gfx::Rgb(255, 255, 255));
  Pump();
  auto image = gfx::Surface::Create(4, 4, 32);
  auto mask = gfx::Surface::Create(4, 4, 32);
  // White in the mask lets the screen show through and 0 shows the image, so only the middle 2 by
  // 2 pixels are visible.
  mask->Fill(gfx::kWhitePixel);
  for (int y = 1; y < 3; y++)
    for (int x = 1; x < 3; x++) {
      mask->Set(x, y, 0);
      image->Set(x, y, gfx::MakePixel(255, 0, 0));
    }
  int id = ws->CreateSprite(std::move(image), std::move(mask), {10, 10}, w);
  Pump();
  const gfx::Surface& s = hb->Screen();
  EXPECT_EQ(s.Get(10, 10), gfx::kWhitePixel);
  EXPECT_EQ(s.Get(11, 11), gfx::MakePixel(255, 0, 0));
  ws->MoveSprite(id, {50, 50});
  Pump();
  EXPECT_EQ(s.Get(11, 11), gfx::kWhitePixel);
  EXPECT_EQ(s.Get(51, 52), gfx::MakePixel(255, 0, 0));
  auto grab = ws->Grab({50, 50, 54, 54}, id);
  // This is screen point (51, 51), red while the sprite shows; leaving the sprite out uncovers the
  // white window.
  EXPECT_EQ(grab->Get(1, 1), gfx::kWhitePixel);
  // Clipped to its window's client area.
  ws->MoveSprite(id, {98, 10});
  Pump();
  // At x 98 the visible columns are 99 and 100; the window ends at 100, so the second one is cut
  // off.
  EXPECT_EQ(s.Get(99, 11), gfx::MakePixel(255, 0, 0));
  EXPECT_EQ(s.Get(100, 11), gfx::MakePixel(0, 96, 96));
  ws->DestroySprite(id);
  Pump();
  EXPECT_EQ(s.Get(99, 11), gfx::kWhitePixel);
}

TEST_F(WmTest, TimersRunOnTheVirtualClock) {
  WinId w = Make("w", {0, 0, 50, 50}, wm::kStyleVisible);
  uint32_t start = ws->Ticks();
  ws->SetTimer(w, 7, 250);
  Pump();
  ws->WaitMessage(400);  // the wait ends at the timer
  // The wait moves the virtual clock itself, so the result is exact and the test does not sleep.
  EXPECT_EQ(ws->Ticks() - start, 250u);
  Pump();
  EXPECT_EQ(Log(), "w:timer ");
  EXPECT_EQ(last["w"].id, 7);
  ws->KillTimer(w, 7);
  ws->WaitMessage(400);
  Pump();
  EXPECT_EQ(Log(), "");
}

TEST_F(WmTest, WorkerThreadsDrawUntilTheWindowGoes) {
  WinId w = Make("w", {0, 0, 40, 40}, wm::kStyleVisible);
  Pump();
  // The shared pointer keeps the canvas usable by a thread after its window has been destroyed.
  std::shared_ptr<wm::WindowCanvas> canvas = ws->CanvasOf(w);
  bool drew = false;
  std::thread t([&] {
    drew = canvas->Draw([](gfx::Dc& dc) { dc.FillBox({0, 0, 5, 5}, gfx::Rgb(0, 0, 255)); });
  });
  // Joining first makes the thread's write to drew visible here.
  t.join();
  EXPECT_TRUE(drew);
  Pump();
  EXPECT_EQ(hb->Screen().Get(2, 2), gfx::MakePixel(0, 0, 255));
  ws->Destroy(w);
  std::thread t2([&] { drew = canvas->Draw([](gfx::Dc&) { ADD_FAILURE() << "drew"; }); });
  t2.join();
  // drew was still true from the first thread, so this also shows that the second Draw returned
  // and reported failure without calling its function.
  EXPECT_FALSE(drew);
}

TEST_F(WmTest, DropsClipboardAndCloseRequests) {
  WinId main = Make("main", {0, 0, 200, 200}, wm::kStyleVisible | wm::kStyleAcceptFiles);
  WinId child = Make("c", {10, 10, 60, 60}, wm::kStyleVisible | wm::kStyleChild, main);
  (void)child;
  // A close request from outside goes to the primary window as a system command.
  ws->SetPrimary(main);
  ws->Activate(main);
  ws->AddClipboardListener(main);
  log.clear();
  hb->Drop(20, 20, {"/x/a.jpg", "/x/b.jpg"});
  hb->ExternalClipboard("text\r\n");
  hb->CloseRequest();
  Pump();
  // The three events wait in the queue and are handled in order. A child is told of its
  // destruction after its parent, unlike an owned pop-up, which goes before its owner.
  EXPECT_EQ(Log(),
            "main:drop main:clipboard main:syscommand main:activate main:focus main:destroyed "
            "c:destroyed ");
  EXPECT_EQ(ws->ClipboardText(), "text\r\n");
}

TEST_F(WmTest, TheOverlayIsXoredOverEverythingFromAnyThread) {
  Make("w", {0, 0, 100, 100}, wm::kStyleVisible, 0, wm::Frame::kNone, gfx::Rgb(255, 255, 255));
  Pump();
  gfx::Box box{10, 10, 20, 20};
  auto invert = [&] {
    ws->DrawOverlay(box, [&](gfx::Dc& dc) {
      // XOR with white inverts each pixel, so the white window turns black and a second pass
      // restores it.
      dc.SetDrawMode(gfx::DrawMode::kXor);
      dc.FillBox(box, gfx::Rgb(255, 255, 255));
    });
  };
  std::thread t(invert);
  t.join();
  Pump();
  EXPECT_EQ(hb->Screen().Get(15, 15), gfx::MakePixel(0, 0, 0));
  EXPECT_EQ(hb->Screen().Get(25, 15), gfx::kWhitePixel);
  invert();  // drawn twice, it is gone
  Pump();
  EXPECT_EQ(hb->Screen().Get(15, 15), gfx::kWhitePixel);
}

TEST_F(WmTest, CursorsFollowTheWindowTheFrameAndTheBusyState) {
  // Created directly because Make has no parameter for the cursor.
  wm::CreateParams p;
  p.rect = {20, 20, 220, 220};
  p.style = wm::kStyleVisible | wm::kStyleCaption;
  p.frame = wm::Frame::kSizable;
  p.cursor = wm::kCursorHand;
  WinId w = ws->Create(p);
  ws->Activate(w);
  // The window's own cursor applies to its client area only. Edges and corners show sizing arrows,
  // and the caption and the bare desktop show the plain arrow.
  struct Case {
    int x, y, cursor;
  } cases[] = {
      {100, 100, wm::kCursorHand},   {21, 100, wm::kCursorSizeWE},   {100, 218, wm::kCursorSizeNS},
      {21, 21, wm::kCursorSizeNWSE}, {218, 21, wm::kCursorSizeNESW}, {100, 30, wm::kCursorArrow},
      {300, 300, wm::kCursorArrow},
  };
  for (const Case& c : cases) {
    hb->MouseMove(c.x, c.y);
    Pump();
    EXPECT_EQ(hb->Cursor(), c.cursor) << c.x << "," << c.y;
  }
  ws->SetBusy(true);
  hb->MouseMove(100, 100);
  Pump();
  EXPECT_EQ(hb->Cursor(), wm::kCursorWait);
  ws->SetBusy(false);
  // Ending the busy state restores the cursor at once, with no mouse move and no Pump.
  EXPECT_EQ(hb->Cursor(), wm::kCursorHand);
}

TEST_F(WmTest, AShapedWindowShowsAndTakesPressesOnlyInsideItsShape) {
  WinId under =
      Make("under", {0, 0, 200, 200}, wm::kStyleVisible, 0, wm::Frame::kNone, gfx::Rgb(0, 0, 255));
  WinId tip = Make("tip", {20, 20, 60, 60}, wm::kStyleVisible | wm::kStyleTopmost, 0,
                   wm::Frame::kNone, gfx::Rgb(255, 255, 0));
  // The shape is given in the window's own coordinates, a circle of radius 20 around (20, 20).
  // Screen point (21, 21) is (1, 1) there, about 27 from the centre and so outside.
  ws->SetShape(tip, gfx::Region::Ellipse({0, 0, 40, 40}));
  Pump();
  EXPECT_EQ(hb->Screen().Get(40, 40), gfx::MakePixel(255, 255, 0));
  EXPECT_EQ(hb->Screen().Get(21, 21), gfx::MakePixel(0, 0, 255));
  EXPECT_EQ(ws->WindowAt({40, 40}), tip);
  // A press outside the shape goes to whatever lies beneath, although the tip's rectangle covers
  // that point.
  EXPECT_EQ(ws->WindowAt({21, 21}), under);
}

}  // namespace
