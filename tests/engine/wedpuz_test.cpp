// The puzzle editor and its making panel on the headless back end: a picture opened, a crop
// frame drawn with the mouse, the zoom moved with the slider's keys, levels, options and title
// typed, OK pressed; the puzzle written is read back and played. Also the panel's checks, the
// questions on the way and the pictures that are refused.
#include "engine/making/wedpuz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/board/gamesession.h"
#include "engine/dialogs/gamedialog.h"
#include "engine/making/wdedpuz.h"
#include "engine/render/background.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/control.h"
#include "framework/msgbox.h"
#include "graphics/rectgeom.h"
#include "platform/backend/headless/headlessbackend.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzleitems.h"
#include "support/english.h"
#include "support/testenv.h"

namespace {

constexpr int kW = 1024, kH = 768;

class EditorTest : public ::testing::Test {
 protected:
  EditorTest() {
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(kW, kH);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    Settings().Open("Qvdl", false);
    Background::SetTextureFolder((std::string(QV_SOURCE_DIR) + "/data/textures").c_str());
    shelf = testenv::NewDir(("shelf" + std::to_string(counter++)).c_str());
  }
  ~EditorTest() override { app.reset(); }

  MakerHooks Hooks() {
    MakerHooks h;
    h.shelf_folder = shelf.c_str();
    h.ask = [this](int id, unsigned) {
      asked.push_back(id);
      if (answers.empty()) return static_cast<int>(kIdOk);
      int a = answers.front();
      answers.pop_front();
      return a;
    };
    h.made = [this](const VString& path) { made = path.c_str(); };
    h.inform = [this](const char* text) { informed.push_back(text); };
    return h;
  }

  // Opens the editor on a picture; unless asked to keep them, the levels it suggests are
  // cleared so that a test types its own.
  WEdPuz* Open(const std::string& picture, bool keep_levels = false) {
    WEdPuz* e = MakePuzzle(nullptr, picture.c_str(), nullptr, Hooks());
    opened_ = WindowRef(e);
    Pump();
    if (e != nullptr && !keep_levels) {
      for (int i = 0; i < kMakingLevels; i++) e->Panel()->Item(kIdLevel0 + i)->SetText("");
      e->Panel()->UpdateCounts();
    }
    return e;
  }

  void Pump() {
    wm::WindowSystem& ws = app->Wm();
    wm::Msg m;
    for (int i = 0; i < 3; i++) {
      while (ws.PeekMessage(&m)) app->ProcessMessage(m);
      app->IdlePass();
    }
    ws.UpdateAll();
    ws.Flush();
  }
  gfx::Pt Centre(Control* c) {
    const gfx::Box b = app->Wm().WindowRectOnScreen(c->Handle());
    return {(b.l + b.r) / 2, (b.t + b.b) / 2};
  }
  void ClickOn(Control* c) {
    gfx::Pt p = Centre(c);
    hb->Click(p.x, p.y);
    Pump();
    hb->Advance(1000);
  }
  void Type(Control* c, const std::string& text) {
    ClickOn(c);
    hb->Text(text);
    Pump();
  }
  void Key(int key) {
    hb->KeyDown(key);
    hb->KeyUp(key);
    Pump();
  }
  void Drag(int x0, int y0, int x1, int y1) {
    hb->MouseMove(x0, y0);
    Pump();
    hb->ButtonDown(x0, y0);
    Pump();
    hb->MouseMove((x0 + x1) / 2, (y0 + y1) / 2);
    Pump();
    hb->MouseMove(x1, y1);
    Pump();
    hb->ButtonUp(x1, y1);
    Pump();
    hb->Advance(1000);
  }
  // Whether the editor Open made last still lives.
  bool EditorAlive() const { return app->IsAlive(opened_); }
  WindowRef opened_;

  static inline int counter = 0;
  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
  std::string shelf;
  std::vector<int> asked;
  std::deque<int> answers;
  std::string made;
  std::vector<std::string> informed;
};

// Every shared picture: zoom, crop, three levels (two as rows x columns), two options, a title,
// OK; the file's header holds exactly that and the puzzle opens at each level.
TEST_F(EditorTest, EveryPictureBecomesAPuzzleThatPlays) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "no shared pictures";
  for (const char* name :
       {"LadyBird.jpg", "TwoWings.jpg", "Elephants_5640x3172.jpg", "ladybird-small.png",
        "twowings-small.gif", "ladybird.tif", "twowings.bmp"}) {
    SCOPED_TRACE(name);
    made.clear();
    WEdPuz* e = Open(testenv::SharedPicture(name));
    ASSERT_NE(e, nullptr);
    WDEdPuz* panel = e->Panel();
    // The whole picture shows: one larger than the screen opens reduced to fit.
    const BmpMem& shown = e->Picture();
    EXPECT_EQ(static_cast<int>(e->Zoom() * 100 + 0.5),
              FittingZoomPercent(shown.Width(), shown.Height(), kW, kH, e->Range()));
    EXPECT_LE(shown.Width() * e->Zoom(), kW);
    EXPECT_LE(shown.Height() * e->Zoom(), kH);

    // The slider: a line step down from 100 %, then a page step down (up for a picture that can
    // only grow).
    Control* slider = panel->Item(kIdZoom);
    ClickOn(slider);
    app->Wm().SetFocus(slider->Handle());
    const ZoomRange range = e->Range();
    const int before = static_cast<int>(e->Zoom() * 100 + 0.5);
    Key(wm::kKeyLeft);
    const int after_line = ZoomLineStep(before, -1, range);
    EXPECT_EQ(static_cast<int>(e->Zoom() * 100 + 0.5), after_line);
    const int direction = range.min_percent == 100 ? 1 : -1;
    Key(direction > 0 ? wm::kKeyPageDown : wm::kKeyPageUp);
    const int zoom = ZoomPageStep(after_line, direction, range);
    EXPECT_EQ(static_cast<int>(e->Zoom() * 100 + 0.5), zoom);
    // The frame, kept to the zoomed picture.
    Drag(40, 30, 440, 330);
    const BmpMem& p = e->Picture();
    const int right = std::min(440, static_cast<int>(p.Width() * e->Zoom()));
    const int bottom = std::min(330, static_cast<int>(p.Height() * e->Zoom()));
    EXPECT_EQ(e->Frame(), MakeRect(40, 30, right - 40, bottom - 30));
    EXPECT_EQ(panel->Item(kIdZoomText)->GetText(), VString((std::to_string(zoom) + "%").c_str()));
    const MakeGeometry g = e->Geometry();
    EXPECT_GT(g.out_w, 0);

    Type(panel->Item(kIdLevel0), "6x8");
    Type(panel->Item(kIdLevel0 + 1), "60");
    Type(panel->Item(kIdLevel0 + 3), "8x10");
    EXPECT_EQ(panel->Item(kIdCount0)->GetText(), VString("(48)"));
    EXPECT_EQ(panel->Item(kIdCount0 + 2)->GetText(), VString("--"));
    EXPECT_EQ(panel->Item(kIdCount0 + 3)->GetText(), VString("(80)"));
    ClickOn(panel->Item(kIdNoPreview));
    ClickOn(panel->Item(kIdCustom));  // unticked: no custom levels
    Type(panel->Item(kIdTitle), std::string("  ") + name + " made ");
    ClickOn(panel->Item(1));
    ASSERT_FALSE(EditorAlive()) << "asked " << asked.size();
    ASSERT_FALSE(made.empty());
    std::string file = std::string(name) + " made";
    std::replace(file.begin(), file.end(), '.', '_');
    EXPECT_EQ(made, shelf + "/" + file + ".QvdlPuzzle");

    PuzzleHeader h;
    ASSERT_TRUE(ReadPuzzleHeader(made.c_str(), h).Ok());
    EXPECT_EQ(std::string(h.title.c_str()), std::string(name) + " made");
    ASSERT_EQ(h.DefinedLevels(), 3);
    GridChoice sixty;
    ASSERT_TRUE(CustomGrid("60", g.out_w, g.out_h, &sixty).Ok());
    const int want[3][2] = {{6, 8}, {sixty.rows, sixty.columns}, {8, 10}};
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(h.first[i], want[i][0]) << "level " << i;
      EXPECT_EQ(h.second[i], want[i][1]) << "level " << i;
    }
    EXPECT_TRUE(h.nocustom);
    EXPECT_TRUE(h.no_preview);
    EXPECT_NEAR(h.scale, zoom / 100.0, 1e-6);
    EXPECT_EQ(h.flags, 0x10);
    PuzzleItems items;
    items.FromHeader(h);
    ParsePuzzleItems(h.header_text, kGsMakingFlag, items);
    EXPECT_TRUE(items.img_full);
    EXPECT_FALSE(items.no_help);
    EXPECT_TRUE(items.credit.IsEmpty());
    EXPECT_EQ(items.background.colour, kBackgroundWhite);
    EXPECT_NE(items.background.colour2, kNoTint);
    EXPECT_STREQ(items.texture, "tex_0.jpg");
    EXPECT_STREQ(Settings().Get("Main", "LastPuz"), made.c_str());

    GameSession game;
    game.screen_width = game.client_width = kW;
    game.screen_height = game.client_height = kH;
    for (int level = 0; level < 3; level++) {
      OpenRequest r;
      r.path = made.c_str();
      r.level = level;
      Status st = game.OpenPuzzle(r);
      ASSERT_TRUE(st.Ok()) << st.Text().c_str();
      EXPECT_EQ(game.rows, want[level][0]);
      EXPECT_EQ(game.columns, want[level][1]);
      EXPECT_EQ(game.puz.Count(), want[level][0] * want[level][1]);
    }
    // The picture is played at the output size.
    EXPECT_NEAR(game.picture->Width(), g.out_w, 2);
    EXPECT_NEAR(game.picture->Height(), g.out_h, 2);
    game.CloseGame();
  }
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST(MakingPanelChecks, TheFirstRefusedControlWins) {
  struct Case {
    const char* what;
    std::vector<const char*> levels;
    bool custom;
    const char* title;
    int control, message, error;
    size_t level_count;
  } cases[] = {
      {"only the fourth row", {"", "", "", "6x8", ""}, true, "t", 0, 0, 0, 1},
      {"no level, custom allowed", {"", "", "", "", ""}, true, "t", 0, 0, 0, 0},
      {"no level, custom not allowed", {"", "", "", "", ""}, false, "t", kIdLevel0, 808, 0, 0},
      {"a later row satisfies 808", {"", "", "20", "", ""}, false, "t", 0, 0, 0, 1},
      {"zero", {"10", "0", "", "", ""}, true, "t", kIdLevel0 + 1, 807, 0, 0},
      {"negative", {"-5", "", "", "", ""}, true, "t", kIdLevel0, 807, 0, 0},
      {"not a number", {"abc", "", "", "", ""}, true, "t", kIdLevel0, 807, 0, 0},
      {"pieces too small",
       {"10", "", "100x100", "", ""},
       true,
       "t",
       kIdLevel0 + 2,
       0,
       kErrPiecesTooSmall,
       0},
      {"blank title", {"10", "", "", "", ""}, true, "   ", kIdTitle, 804, 0, 0},
      {"title no ranking text can carry",
       {"10", "", "", "", ""},
       true,
       "Lake; dawn",
       kIdTitle,
       kMsgNameCannotTravel,
       0,
       0},
      {"levels before the title", {"0", "", "", "", ""}, true, "", kIdLevel0, 807, 0, 0},
  };
  for (const Case& c : cases) {
    PanelValues v;
    for (int i = 0; i < 5; i++) v.levels[i] = c.levels[i];
    v.custom_allowed = c.custom;
    v.title = c.title;
    PanelCheck check = CheckPanel(v, 640, 480);
    EXPECT_EQ(check.control, c.control) << c.what;
    EXPECT_EQ(check.message, c.message) << c.what;
    EXPECT_EQ(check.error_code, c.error) << c.what;
    EXPECT_EQ(check.levels.size(), c.level_count) << c.what;
  }
  EXPECT_STREQ(LevelCountText("12x16", 640, 480), "(192)");
  EXPECT_STREQ(LevelCountText("", 640, 480), "--");
  EXPECT_STREQ(LevelCountText("100x100", 640, 480), "--");
}

// A 200 x 150 picture of two colours, as a BMP file.
std::string SmallPicture(const std::string& dir) {
  auto s = gfx::Surface::Create(200, 150, 32);
  for (int y = 0; y < 150; y++)
    for (int x = 0; x < 200; x++) s->Set(x, y, gfx::MakePixel(x < 100 ? 200 : 40, 90, y));
  BmpMem bmp(std::move(s));
  std::string path = dir + "/small.bmp";
  File f(path.c_str());
  Status st = bmp.WriteBmp(f);
  EXPECT_TRUE(st.Ok());
  return path;
}

// A photograph larger than the screen opens showing all of it, and the level fields start with
// levels that suit it; OK right away makes a puzzle of the whole picture at full resolution.
TEST_F(EditorTest, ALargePictureOpensWholeWithLevelsToPlay) {
  auto s = gfx::Surface::Create(2560, 1600, 32);
  for (int y = 0; y < 1600; y++)
    for (int x = 0; x < 2560; x++) s->Set(x, y, gfx::MakePixel(x / 10, y / 7, 90));
  BmpMem bmp(std::move(s));
  const std::string path = shelf + "/wide.bmp";
  File f(path.c_str());
  ASSERT_TRUE(bmp.WriteBmp(f).Ok());
  struct Case {
    const char* picture;
    int zoom;  // percent the editor opens at
  } cases[] = {{"wide.bmp", 40}, {"small.bmp", 100}};
  SmallPicture(shelf);
  for (const Case& c : cases) {
    WEdPuz* e = Open(shelf + "/" + c.picture, true);
    ASSERT_NE(e, nullptr) << c.picture;
    EXPECT_EQ(static_cast<int>(e->Zoom() * 100 + 0.5), c.zoom) << c.picture;
    const MakeGeometry g = e->Geometry();
    EXPECT_EQ(g.source.w, e->Picture().Width()) << c.picture << ": nothing cropped";
    EXPECT_EQ(g.source.h, e->Picture().Height()) << c.picture;
    WDEdPuz* panel = e->Panel();
    EXPECT_FALSE(panel->Item(kIdLevel0)->GetText().IsBlank()) << c.picture;
    int filled = 0;
    for (int i = 0; i < kMakingLevels; i++) {
      const VString count = panel->Item(kIdCount0 + i)->GetText();
      if (panel->Item(kIdLevel0 + i)->GetText().IsBlank()) continue;
      filled++;
      EXPECT_NE(count, VString("--")) << c.picture << " row " << i;
    }
    EXPECT_GE(filled, 3) << c.picture;
    // The first suggestion has the keyboard, selected: what is typed replaces it.
    hb->Text("3x4");
    Pump();
    EXPECT_EQ(panel->Item(kIdLevel0)->GetText(), VString("3x4")) << c.picture;
    Type(panel->Item(kIdTitle), c.picture);
    ClickOn(panel->Item(1));
    ASSERT_FALSE(EditorAlive()) << c.picture << " asked " << asked.size();
    PuzzleHeader h;
    ASSERT_TRUE(ReadPuzzleHeader(made.c_str(), h).Ok());
    EXPECT_GE(h.DefinedLevels(), 3) << c.picture;
    EXPECT_GT(h.first[0] * h.second[0], 0);
  }
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

TEST_F(EditorTest, CropFrameRules) {
  WEdPuz* e = Open(SmallPicture(shelf));
  ASSERT_NE(e, nullptr);
  // A frame 3 pixels high is dropped.
  Drag(10, 10, 100, 13);
  EXPECT_TRUE(e->Frame().IsEmpty());
  // A press beside the picture beeps and starts nothing.
  const int beeps = hb->Beeps();
  Drag(500, 400, 600, 500);
  EXPECT_EQ(hb->Beeps(), beeps + 1);
  EXPECT_TRUE(e->Frame().IsEmpty());
  // The drag is kept to the picture.
  Drag(150, 100, 400, 400);
  EXPECT_EQ(e->Frame(), (Rect{150, 100, 50, 50}));
  EXPECT_EQ(e->Geometry().out_w, 50);
  EXPECT_EQ(e->Panel()->Item(kIdSize)->GetText(), VString("50 x 50"));
  // A hidden frame cannot be started anew.
  ClickOn(e->Panel()->Item(kIdHideFrame));
  EXPECT_TRUE(e->FrameHidden());
  Drag(10, 10, 60, 60);
  EXPECT_EQ(e->Frame(), (Rect{150, 100, 50, 50}));
  ClickOn(e->Panel()->Item(kIdHideFrame));
  // The zoom scales the frame, and refuses to grow it past the screen.
  ASSERT_EQ(e->Range().min_percent, 100);
  ASSERT_TRUE(e->SetZoomPercent(200));
  EXPECT_EQ(e->Frame(), (Rect{300, 200, 100, 100}));
  Drag(0, 0, 399, 299);
  EXPECT_EQ(e->Frame(), (Rect{0, 0, 399, 299}));
  const int beeps2 = hb->Beeps();
  EXPECT_FALSE(e->SetZoomPercent(600));
  EXPECT_EQ(hb->Beeps(), beeps2 + 1);
  EXPECT_EQ(e->Zoom(), 2.0);
  EXPECT_TRUE(e->SetZoomPercent(250));
  EXPECT_EQ(e->Frame(), (Rect{0, 0, 498, 373}));
  EXPECT_TRUE(e->SetZoomPercent(100));
  EXPECT_EQ(e->Frame(), (Rect{0, 0, 199, 149}));
}

TEST_F(EditorTest, ThePanelStepsAsideWhileTheFrameCoversIt) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "no shared pictures";
  WEdPuz* e = Open(testenv::SharedPicture("twowings.bmp"));
  ASSERT_NE(e, nullptr);
  wm::WindowSystem& ws = app->Wm();
  const gfx::Box p = ws.WindowRectOnScreen(e->Panel()->Handle());
  EXPECT_EQ(p.r, kW);
  EXPECT_EQ(p.b, kH);
  hb->ButtonDown(10, 10);
  Pump();
  hb->MouseMove(p.l + 20, p.t + 20);
  Pump();
  EXPECT_FALSE(ws.IsVisible(e->Panel()->Handle()));
  hb->MouseMove(p.l - 20, p.t - 20);
  Pump();
  EXPECT_TRUE(ws.IsVisible(e->Panel()->Handle()));
  hb->ButtonUp(p.l - 20, p.t - 20);
  Pump();
  EXPECT_TRUE(ws.IsVisible(e->Panel()->Handle()));
  // The editor shows the picture over its background, and the frame over the picture.
  const gfx::Surface& s = ws.Screen();
  EXPECT_EQ(s.Get(10, 10) & 0xFFFFFF, 0xFFFFFFu);  // the frame's inner white line
  EXPECT_NE(s.Get(1020, 700) & 0xFFFFFF, s.Get(500, 300) & 0xFFFFFF);
}

TEST_F(EditorTest, QuestionsOnTheWayKeepTheEditorOpen) {
  const std::string picture = SmallPicture(shelf);
  WEdPuz* e = Open(picture);
  ASSERT_NE(e, nullptr);
  WDEdPuz* panel = e->Panel();
  // Nothing typed: the title is missing (custom levels are allowed, so no level is needed).
  ClickOn(panel->Item(1));
  EXPECT_EQ(asked, std::vector<int>{804});
  EXPECT_EQ(app->Wm().Focus(), panel->Item(kIdTitle)->Handle());
  Type(panel->Item(kIdTitle), "Garden");
  Type(panel->Item(kIdLevel0 + 2), "0");
  asked.clear();
  ClickOn(panel->Item(1));
  EXPECT_EQ(asked, std::vector<int>{807});
  EXPECT_EQ(app->Wm().Focus(), panel->Item(kIdLevel0 + 2)->Handle());
  panel->Item(kIdLevel0 + 2)->SetText("");
  // A level whose pieces would be too small shows its error.
  Type(panel->Item(kIdLevel0), "50x50");
  ClickOn(panel->Item(1));
  ASSERT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_NE(testenv::ErrorBoxes()[0].find("1003"), std::string::npos) << testenv::ErrorBoxes()[0];
  testenv::ClearErrorBoxes();
  panel->Item(kIdLevel0)->SetText("4x5");
  asked.clear();
  ClickOn(panel->Item(1));
  EXPECT_TRUE(asked.empty());
  ASSERT_FALSE(EditorAlive());
  EXPECT_EQ(made, shelf + "/Garden.QvdlPuzzle");

  // The same title again: refused replacing keeps the editor, accepted replaces the file.
  e = Open(picture);
  ASSERT_NE(e, nullptr);
  Type(e->Panel()->Item(kIdTitle), "GARDEN");
  asked.clear();
  answers = {kIdCancel};
  ClickOn(e->Panel()->Item(1));
  EXPECT_EQ(asked, std::vector<int>{802});
  ASSERT_TRUE(EditorAlive());
  answers = {kIdOk};
  made.clear();
  ClickOn(e->Panel()->Item(1));
  EXPECT_FALSE(EditorAlive());
  EXPECT_EQ(made, shelf + "/Garden.QvdlPuzzle");

  // Cancel asks first; No keeps the editor, Yes closes it without a file.
  e = Open(picture);
  ASSERT_NE(e, nullptr);
  asked.clear();
  answers = {kIdNo, kIdYes};
  ClickOn(e->Panel()->Item(2));
  EXPECT_TRUE(EditorAlive());
  made.clear();
  ClickOn(e->Panel()->Item(2));
  EXPECT_FALSE(EditorAlive());
  EXPECT_EQ(asked, (std::vector<int>{812, 812}));
  EXPECT_TRUE(made.empty());
}

TEST_F(EditorTest, AScreenSizedPuzzleIsAskedAbout) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "no shared pictures";
  WEdPuz* e = Open(testenv::SharedPicture("LadyBird.jpg"));
  ASSERT_NE(e, nullptr);
  // At 100 % without a frame the whole screen becomes the puzzle.
  ASSERT_TRUE(e->SetZoomPercent(100));
  EXPECT_EQ(e->Geometry().out_w, kW);
  Type(e->Panel()->Item(kIdTitle), "Large");
  answers = {kIdCancel};
  ClickOn(e->Panel()->Item(1));
  EXPECT_EQ(asked, std::vector<int>{805});
  EXPECT_TRUE(EditorAlive());
  EXPECT_FALSE(FileExists((shelf + "/Large.QvdlPuzzle").c_str()));
  ClickOn(e->Panel()->Item(1));
  EXPECT_FALSE(EditorAlive());
  EXPECT_TRUE(FileExists((shelf + "/Large.QvdlPuzzle").c_str()));
}

TEST_F(EditorTest, UnusablePicturesOpenNoEditor) {
  const std::string dir = testenv::NewDir("bad");
  testenv::WriteText(dir + "/not.jpg", "not a picture");
  bool closed = false;
  MakerHooks h = Hooks();
  h.close_game = [&closed] {
    closed = true;
    return true;
  };
  EXPECT_EQ(MakePuzzle(nullptr, (dir + "/not.jpg").c_str(), nullptr, h), nullptr);
  EXPECT_TRUE(closed);  // the game went before the picture was read
  ASSERT_EQ(testenv::ErrorBoxes().size(), 1u);
  EXPECT_NE(testenv::ErrorBoxes()[0].find("1008"), std::string::npos) << testenv::ErrorBoxes()[0];
  // A refused save question stops before anything is read.
  testenv::ClearErrorBoxes();
  h.close_game = [] { return false; };
  EXPECT_EQ(MakePuzzle(nullptr, (dir + "/not.jpg").c_str(), nullptr, h), nullptr);
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
  // Low-colour displays cannot make puzzles: the player is told so in the dictionary's words.
  StartEnglish("editor_dix");
  h = Hooks();
  h.low_colour_display = true;
  EXPECT_EQ(MakePuzzle(nullptr, SmallPicture(dir).c_str(), nullptr, h), nullptr);
  InstallTraductor(nullptr);
  ASSERT_EQ(informed.size(), 1u);
  EXPECT_EQ(informed[0].rfind("Sorry. Puzzles can only be created", 0), 0u);
}

TEST_F(EditorTest, ClipboardPictureAfterTheQuestion) {
  auto s = gfx::Surface::Create(120, 90, 32);
  s->Fill(gfx::MakePixel(10, 150, 40));
  app->Wm().SetClipboardPicture(std::move(s));
  answers = {kIdNo};
  bool empty = false;
  EXPECT_EQ(MakePuzzle(nullptr, nullptr, &empty, Hooks()), nullptr);
  EXPECT_FALSE(empty);
  answers = {kIdYes};
  WEdPuz* e = MakePuzzle(nullptr, nullptr, &empty, Hooks());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(asked, (std::vector<int>{800, 800}));
  EXPECT_EQ(e->Picture().Width(), 120);
  EXPECT_TRUE(empty);
  Pump();
  e->Destroy(0);
  Pump();
}

}  // namespace
