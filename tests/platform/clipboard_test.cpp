// Pictures on the clipboard: the program's own, and those another program put there, read
// through the headless back end's stand-in for the desktop clipboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headlessbackend.h"
#include "platform/gfx/surface.h"
#include "platform/wm/windowsystem.h"

namespace {

std::unique_ptr<gfx::Surface> Picture(int width, int height) {
  auto s = gfx::Surface::Create(width, height, 32);
  s->Set(0, 0, gfx::Rgb(10, 20, 30));
  return s;
}

class ClipboardTest : public ::testing::Test {
 protected:
  ClipboardTest() {
    auto backend = std::make_unique<wm::HeadlessBackend>(320, 240);
    hb = backend.get();
    ws = std::make_unique<wm::WindowSystem>(std::move(backend));
    wm::CreateParams p;
    p.style = wm::kStyleVisible;
    p.rect = {0, 0, 100, 100};
    p.title = "main";
    // Like the game's window: every change notice asks for the picture at once, and the
    // width it saw (0 for none) is logged.
    p.proc = [this](wm::Msg& m) {
      if (m.kind == wm::MsgKind::kClipboard) {
        const gfx::Surface* s = ws->ClipboardPicture();
        seen.push_back(s ? s->Width() : 0);
      }
      return false;
    };
    main = ws->Create(p);
    ws->AddClipboardListener(main);
    Pump();
    seen.clear();
  }

  void Pump() {
    wm::Msg m;
    while (ws->PeekMessage(&m)) ws->Send(m);
  }

  int Width() {
    const gfx::Surface* s = ws->ClipboardPicture();
    return s ? s->Width() : 0;
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<wm::WindowSystem> ws;
  wm::WinId main = wm::kNoWindow;
  std::vector<int> seen;
};

TEST_F(ClipboardTest, AnotherProgramsPictureIsReadOncePerChange) {
  hb->ExternalClipboardPicture(Picture(7, 5));
  Pump();
  EXPECT_EQ(seen, std::vector<int>{7});
  // Asking again between changes reuses what was read; the pixels arrive intact.
  ASSERT_NE(ws->ClipboardPicture(), nullptr);
  EXPECT_EQ(ws->ClipboardPicture()->Get(0, 0), gfx::Rgb(10, 20, 30));
  EXPECT_EQ(ws->ClipboardPicture()->Height(), 5);
  EXPECT_EQ(hb->ClipboardPictureReads(), 1);

  // A new picture, then text, then a picture the back end cannot read: each change is read
  // afresh and nothing stale survives it.
  hb->ExternalClipboardPicture(Picture(9, 3));
  Pump();
  hb->ExternalClipboard("some text");
  Pump();
  hb->ExternalClipboardPicture(nullptr);
  Pump();
  EXPECT_EQ(seen, (std::vector<int>{7, 9, 0, 0}));
  EXPECT_EQ(hb->ClipboardPictureReads(), 4);
}

TEST_F(ClipboardTest, TheProgramsOwnPictureWinsUntilAnotherProgramTakesTheClipboard) {
  ws->SetClipboardPicture(Picture(4, 4));
  Pump();
  ASSERT_FALSE(seen.empty());
  for (int w : seen) EXPECT_EQ(w, 4);
  // The program's own picture never makes the back end ask the desktop.
  EXPECT_EQ(hb->ClipboardPictureReads(), 0);
  EXPECT_EQ(Width(), 4);

  seen.clear();
  hb->ExternalClipboardPicture(Picture(6, 2));
  Pump();
  EXPECT_EQ(seen, std::vector<int>{6});

  // Text the program copies replaces any picture, its own or another program's.
  ws->SetClipboardPicture(Picture(4, 4));
  Pump();
  ws->SetClipboardText("mine");
  Pump();
  EXPECT_EQ(Width(), 0);
  EXPECT_EQ(ws->ClipboardText(), "mine");
}

TEST_F(ClipboardTest, EmptyingTheClipboardEmptiesTheDesktopsToo) {
  struct Case {
    const char* name;
    bool own;
  };
  for (const Case& c : {Case{"another program's picture", false}, Case{"own picture", true}}) {
    SCOPED_TRACE(c.name);
    if (c.own)
      ws->SetClipboardPicture(Picture(5, 5));
    else
      hb->ExternalClipboardPicture(Picture(5, 5));
    Pump();
    ASSERT_EQ(Width(), 5);
    ws->EmptyClipboard();
    EXPECT_EQ(Width(), 0);
    // The notice that follows the emptying finds nothing either: the desktop was emptied.
    seen.clear();
    Pump();
    for (int w : seen) EXPECT_EQ(w, 0);
    EXPECT_EQ(Width(), 0);
    EXPECT_TRUE(hb->ClipboardOwned());
    EXPECT_EQ(hb->ClipboardText(), "");
  }
}

}  // namespace
