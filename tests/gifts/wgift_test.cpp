// The gift panel of the puzzle editor on the headless back end: switching from the making panel,
// the gift puzzle it writes, the link's check, the messages dialog, the cancel question, and the
// hand-over to the packaging and what follows it.
#include "gifts/wgift.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/board/gamesession.h"
#include "engine/dialogs/gamedialog.h"
#include "engine/making/wdedpuz.h"
#include "engine/making/wedpuz.h"
#include "engine/render/background.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "framework/app.h"
#include "framework/control.h"
#include "framework/msgbox.h"
#include "framework/texts.h"
#include "gifts/giftpuzzle.h"
#include "gifts/wbbgmsg.h"
#include "gifts/wmsginpuz.h"
#include "graphics/rectgeom.h"
#include "platform/backend/headless/headlessbackend.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzleitems.h"
#include "support/english.h"
#include "support/testenv.h"

namespace {

using namespace gifts;

constexpr int kW = 1024, kH = 768;

// The fixture runs a whole App on a headless screen and replaces the outside world with callbacks
// that write into its members. A test drives the panels with clicks, text or commands, lets Pump
// deliver them, and then reads what was recorded in asked, shown, orders, opened, made and
// gift_made.
class GiftPanelTest : public ::testing::Test {
 protected:
  // The raw back end pointer is taken before ownership moves into the window system, and stays
  // usable only as long as app lives. The language folder and the puzzles folder share one counter
  // value, which goes up at its second use, so no two tests of a run share a folder.
  GiftPanelTest() {
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(kW, kH);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    Settings().Open("Qvdl", false);
    StartEnglish(("gift_dix" + std::to_string(counter)).c_str());
    Background::SetTextureFolder((std::string(QV_SOURCE_DIR) + "/data/textures").c_str());
    root = testenv::NewDir(("puzzles" + std::to_string(counter++)).c_str());
    picture = std::string(QV_SOURCE_DIR) + "/data/textures/tex_0.jpg";
  }
  // The app is torn down here by hand because members are destroyed in reverse order of
  // declaration: the recording vectors would go before it, while windows still open hold callbacks
  // that write into them.
  ~GiftPanelTest() override {
    GameDialog::SetShowHook(nullptr);
    InstallTraductor(nullptr);
    app.reset();
  }

  // The hooks capture this, so flags such as deliver_fails are read when a callback runs and may
  // be changed after the editor is open. Shelf and puzzle root are the same folder, which is where
  // GiftPath looks.
  MakerHooks Hooks() {
    MakerHooks h;
    h.shelf_folder = root.c_str();
    h.puzzle_root = root.c_str();
    // The making side asks by text number and lands in asked, while the gift side passes finished
    // text and lands in shown. Both take their answer from the same queue.
    h.ask = [this](int id, unsigned) {
      asked.push_back(id);
      return Answer();
    };
    h.made = [this](const VString& path) { made = path.c_str(); };
    h.gift_made = [this] { gift_made++; };
    h.edit_messages = MessagesEditor();
    GiftHooks g;
    // The order is stored as a copy before the outcome is chosen, so a failed delivery is counted
    // in orders too.
    g.deliver = [this](Window*, const GiftOrder& order) {
      orders.push_back(order);
      // The packaging takes the gift puzzle with it, as it does in every case.
      if (!deliver_fails) return Status();
      return Status(kErrDiskFull, "gift");
    };
    g.open_link = [this](const char* link) {
      opened.push_back(link);
      return open_fails ? Status(kErrFileNotFound, "xdg-open") : Status();
    };
    g.ask = [this](const char* text, unsigned) {
      shown.push_back(text);
      return Answer();
    };
    h.gift_panel = GiftPanelOpener(g);
    return h;
  }
  // Answers are used up in the order they were queued. With an empty queue the reply is OK, so a
  // test that expects a yes or no question has to queue its answer first.
  int Answer() {
    if (answers.empty()) return static_cast<int>(kIdOk);
    const int a = answers.front();
    answers.pop_front();
    return a;
  }

  // The editor on the picture with its making panel, the level fields as given.
  WEdPuz* OpenEditor(const std::string& path, MakerHooks hooks) {
    WEdPuz* e = MakePuzzle(nullptr, path.c_str(), nullptr, std::move(hooks));
    // The reference can still be asked about the window after it has closed, when the plain
    // pointer may no longer be used.
    editor_ref = WindowRef(e);
    Pump();
    return e;
  }
  // The editor switched to its gift panel with the making panel's first level and title.
  WGift* OpenGift(const char* level = "", const char* title = "Two wings") {
    // The level fields are all emptied first, so that only the level given here can reach the gift
    // panel. The result is null when the editor did not open or has no gift panel, and callers
    // check it before use.
    WEdPuz* e = OpenEditor(picture, Hooks());
    if (e == nullptr) return nullptr;
    editor = e;
    for (int i = 0; i < kMakingLevels; i++) e->Panel()->Item(kIdLevel0 + i)->SetText("");
    e->Panel()->Item(kIdLevel0)->SetText(level);
    e->Panel()->Item(kIdTitle)->SetText(title);
    ClickOn(e->Panel()->Item(kIdGift));
    return static_cast<WGift*>(e->GiftPanel());
  }

  // Messages are drained and an idle pass is run three times over, so that work which one idle
  // pass posts is handled in the next round. Painting comes last, when the state has settled.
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
  // The assertion leaves only this helper: the test goes on after a missing control, with a
  // failure recorded. The position is worked out at each call because panels and boxes can move
  // between clicks.
  void ClickOn(Control* c) {
    ASSERT_NE(c, nullptr);
    gfx::Pt p = Centre(c);
    hb->Click(p.x, p.y);
    Pump();
    hb->Advance(1000);
  }
  // The click gives the control the focus, which the typed text needs to arrive there. Emptying
  // the field after the click makes the text replace what was there, and the typing goes the same
  // way as a user's, so the panel reacts to it.
  void Type(Control* c, const std::string& text) {
    ClickOn(c);
    c->SetText("");
    hb->Text(text);
    Pump();
  }
  // Each step is pumped on its own so that the moves are handled one by one between press and
  // release. From (10, 10) to (110, 50) the pointer passes through (60, 30) on its way.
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
  bool EditorAlive() const { return app->IsAlive(editor_ref); }
  std::string GiftPath() const { return root + "/##qvgift.puz"; }

  static inline int counter = 0;
  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
  std::string root, picture, made;
  // OpenGift sets this pointer, and it dangles once the editor has closed. EditorAlive goes
  // through editor_ref for that reason.
  WEdPuz* editor = nullptr;
  WindowRef editor_ref;
  std::vector<int> asked;
  std::vector<std::string> shown;
  std::deque<int> answers;
  std::vector<GiftOrder> orders;
  std::vector<std::string> opened;
  bool deliver_fails = false, open_fails = false;
  int gift_made = 0;
};

TEST_F(GiftPanelTest, TheSwitchTakesTitleLevelAndOptionsWith35ForNoLevel) {
  // An empty field, a zero and blanks count as no level and become 35 on the switch, while any
  // other text here is carried over unchanged.
  struct Case {
    const char* level;
    const char* expected;
  } cases[] = {{"", "35"}, {"0", "35"}, {"  ", "35"}, {"6x9", "6x9"}, {"48", "48"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("level \"") + c.level + "\"");
    WEdPuz* e = OpenEditor(picture, Hooks());
    ASSERT_NE(e, nullptr);
    editor_ref = WindowRef(e);
    for (int i = 0; i < kMakingLevels; i++) e->Panel()->Item(kIdLevel0 + i)->SetText("");
    e->Panel()->Item(kIdLevel0)->SetText(c.level);
    e->Panel()->Item(kIdTitle)->SetText("Wings");
    // One option is switched on and the other left alone, so a panel that set both or neither
    // would fail.
    e->Panel()->Item(kIdNoHelp)->Set(1.0);
    ClickOn(e->Panel()->Item(kIdGift));
    auto* gift = static_cast<WGift*>(e->GiftPanel());
    ASSERT_NE(gift, nullptr);
    EXPECT_FALSE(app->Wm().IsVisible(e->Panel()->Handle()));
    EXPECT_TRUE(app->Wm().IsVisible(gift->Handle()));
    EXPECT_EQ(gift->Item(kIdGiftLevel)->GetText(), VString(c.expected));
    EXPECT_EQ(gift->Item(kIdGiftTitle)->GetText(), VString("Wings"));
    EXPECT_EQ(gift->Item(kIdGiftNoHelp)->Get(), 1);
    EXPECT_EQ(gift->Item(kIdGiftNoPreview)->Get(), 0);
    // Destroy is followed by a pump so that this case's editor is gone before the next one opens.
    e->Destroy(0);
    Pump();
  }
}

// The gift puzzle: always "##qvgift.puz" in the puzzles folder (an earlier one is replaced
// without a question), flags 0x50, the panel's level as its only level read rows x columns, the
// chosen cut style, the messages in the message string and not in the header text, the checked
// link with its box inside the picture. Then the packaging gets it and the editor closes.
TEST_F(GiftPanelTest, MakesTheGiftPuzzleAndHandsItToThePackaging) {
  testenv::WriteText(GiftPath(), "an earlier gift");
  // A value is put in first so that its clearing after the delivery can be seen.
  Settings().Set("Main", "LastPuz", "/somewhere/else.puz");
  // The blanks around the title must be gone in both the order and the puzzle's header.
  WGift* gift = OpenGift("", "  Two wings  ");
  ASSERT_NE(gift, nullptr);
  gift->Item(kIdGiftLevel)->SetText("5x7");
  gift->Item(kIdGiftCutStyle)->Set(3.0);
  ClickOn(gift->Item(kIdGiftNoRotable));
  ClickOn(gift->Item(kIdGiftZip));
  Type(gift->Item(kIdGiftLink), "example.org/hello");
  Type(gift->Item(kIdGiftText), "Happy birthday");
  // Its font and colour through the platform's dialogs.
  hb->QueueDialogAnswer("Arial,24,bold");
  // The platform's answer has to be queued before the click, because the dialog opens and wants it
  // while the click is being handled.
  ClickOn(gift->Item(kIdGiftFont));
  hb->QueueDialogAnswer("#FF0000");
  ClickOn(gift->Item(kIdGiftTextColour));
  EXPECT_EQ(gift->TextStyle().face, "Arial");
  EXPECT_EQ(gift->TextStyle().points, 24);
  EXPECT_TRUE(gift->TextStyle().bold);
  EXPECT_EQ(gift->TextStyle().colour, gfx::Rgb(255, 0, 0));
  // The messages through the dialog, a byte 1 typed into the first.
  GameDialog::SetShowHook([&](GameDialog& d) {
    ASSERT_TRUE(d.IsA("WMsgInPuz"));
    // Byte 1 is the separator between the two stored messages, so one typed by the user must be
    // dropped: "Hel", byte 1 and "lo" are stored as "Hello". Left in, it would split the first
    // message in two.
    d.SetTextOf(WMsgInPuz::kIdFirst, "Hel\x01lo");
    d.SetTextOf(WMsgInPuz::kIdSecond, "Well done");
    // The hook has to answer the dialog itself, otherwise the click that opened it would not
    // return.
    app->SendCommand(&d, kIdOk);
  });
  ClickOn(gift->Item(kIdGiftMessages));
  GameDialog::SetShowHook(nullptr);
  // With both messages set the string is the digit 2, the first message, byte 1 and the second
  // message.
  EXPECT_STREQ(editor->Messages().stored, "2Hello\x01Well done");
  // The dialog again: it shows the stored messages, and each preview shows its own as the
  // recipient will see it.
  std::vector<std::string> previews;
  GameDialog::SetShowHook([&](GameDialog& d) {
    // The previews open from inside this same hook, which is therefore entered again for each of
    // them. They have to be told apart first, as the control numbers used below belong to the
    // messages dialog.
    if (d.IsA("WBBGMsg")) {
      previews.push_back(static_cast<WBBGMsg&>(d).Text());
      app->SendCommand(&d, kIdOk);
      return;
    }
    EXPECT_STREQ(d.TextOf(WMsgInPuz::kIdSecond), "Well done");
    app->SendCommand(&d, WMsgInPuz::kIdPreviewFirst);
    app->SendCommand(&d, WMsgInPuz::kIdPreviewSecond);
    // The dialog is left by Cancel, so the stored string must come out unchanged.
    app->SendCommand(&d, kIdCancel);
  });
  ClickOn(gift->Item(kIdGiftMessages));
  GameDialog::SetShowHook(nullptr);
  EXPECT_EQ(previews, (std::vector<std::string>{"Hello", "Well done"}));
  EXPECT_STREQ(editor->Messages().stored, "2Hello\x01Well done");

  // The geometry is copied before saving because a successful delivery closes the editor that
  // holds it.
  const MakeGeometry g = editor->Geometry();
  ClickOn(gift->Item(kIdGiftSave));
  // If the panel refused, its message is printed here as the reason why no order came.
  ASSERT_EQ(orders.size(), 1u) << (shown.empty() ? "" : shown[0]);
  EXPECT_STREQ(orders[0].puzzle_path, GiftPath().c_str());
  EXPECT_STREQ(orders[0].title, "Two wings");
  EXPECT_EQ(orders[0].delivery, GiftDelivery::kSave);
  EXPECT_TRUE(orders[0].zip);
  EXPECT_TRUE(std::string(orders[0].texture_path.c_str()).ends_with("tex_0.jpg"));
  // Nothing may be asked although an earlier gift puzzle lies in the folder.
  EXPECT_TRUE(asked.empty()) << "asked " << asked[0];

  PuzzleHeader h;
  ASSERT_TRUE(ReadPuzzleHeader(GiftPath().c_str(), h).Ok());
  EXPECT_EQ(h.flags, 0x50);
  EXPECT_STREQ(h.title, "Two wings");
  ASSERT_EQ(h.DefinedLevels(), 1);
  EXPECT_EQ(h.first[0], 5);   // rows
  EXPECT_EQ(h.second[0], 7);  // columns
  EXPECT_EQ(h.cut_style, 3);
  EXPECT_FALSE(h.nocustom);
  EXPECT_STREQ(h.message, "2Hello\x01Well done");
  const std::string text(h.header_text.c_str());
  EXPECT_EQ(text.find("Hello"), std::string::npos);
  EXPECT_EQ(text.find("Well done"), std::string::npos);
  PuzzleItems items;
  // The items are filled in two steps: first from the header's fields, then from its text, which
  // adds the options and the link.
  items.FromHeader(h);
  ParsePuzzleItems(h.header_text, kGsMakingFlag, items);
  EXPECT_TRUE(items.no_rotable);
  EXPECT_TRUE(items.has_url);
  EXPECT_STREQ(items.url, "http://example.org/hello");
  ASSERT_FALSE(items.link_box.IsEmpty());
  EXPECT_GE(items.link_box.x, 0);
  EXPECT_GE(items.link_box.y, 0);
  // The box is stored in the coordinates of the finished picture, so it is held against the output
  // size and not against the screen.
  EXPECT_LE(items.link_box.Right(), g.out_w);
  EXPECT_LE(items.link_box.Bottom(), g.out_h);

  // Success: the editor closes, "LastPuz" is cleared and the program's hook follows.
  EXPECT_STREQ(Settings().Get("Main", "LastPuz"), "");
  EXPECT_FALSE(EditorAlive());
  EXPECT_EQ(gift_made, 1);
  EXPECT_TRUE(made.empty());
  EXPECT_TRUE(testenv::ErrorBoxes().empty());
}

// Command 1, the panel's OK, has to do the same as the save button. The zip option stays off
// because no case switches it on.
TEST_F(GiftPanelTest, MailAndOkDeliverAsTheyShould) {
  struct Case {
    int button;
    GiftDelivery delivery;
  } cases[] = {{kIdGiftMail, GiftDelivery::kMail},
               {kIdGiftSave, GiftDelivery::kSave},
               {1, GiftDelivery::kSave}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // The deliver hook only appends, so the list is emptied to let each case expect exactly one
    // order.
    orders.clear();
    WGift* gift = OpenGift("4x4");
    ASSERT_NE(gift, nullptr);
    app->SendCommand(gift, c.button);
    Pump();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].delivery, c.delivery);
    EXPECT_FALSE(orders[0].zip);
    EXPECT_FALSE(EditorAlive());
  }
}

TEST_F(GiftPanelTest, RefusalsKeepThePanelOpenAndWriteNothing) {
  // The link is 21 characters followed by 150 slashes, 171 in all, so a check that looked at only
  // the first 128 would miss the end of it.
  const std::string padded = "file:///usr/bin/xterm" + std::string(150, '/');
  struct Case {
    const char* what;
    const char* title;
    const char* level;
    // Link and message are owned strings because the texts come from temporaries that are gone
    // when the table's initialisation ends.
    std::string link;
    std::string message;
  } cases[] = {
      {"empty title", "   ", "4x4", "", tr::String(804).c_str()},
      {"no level", "Wings", "", "", tr::String(808).c_str()},
      {"level 0", "Wings", "0", "", tr::String(807).c_str()},
      {"local program padded past 128", "Wings", "4x4", padded,
       tr::Format(1023, padded.c_str()).c_str()},
      {"other scheme", "Wings", "4x4", "javascript:x()",
       tr::Format(1023, "javascript:x()").c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    // The panel opens with a valid level and the bad values are set in it afterwards. Passed
    // through the making panel, an empty level or a 0 would arrive here as 35 and not be refused.
    WGift* gift = OpenGift("4x4");
    ASSERT_NE(gift, nullptr);
    gift->Item(kIdGiftTitle)->SetText(c.title);
    gift->Item(kIdGiftLevel)->SetText(c.level);
    gift->Item(kIdGiftLink)->SetText(c.link.c_str());
    app->SendCommand(gift, kIdGiftSave);
    Pump();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], c.message);
    EXPECT_TRUE(orders.empty());
    // The folder is new for this test, so a gift puzzle found here could only come from a refused
    // case.
    EXPECT_FALSE(FileExists(GiftPath().c_str()));
    EXPECT_TRUE(EditorAlive());
    // A refusal leaves the editor open, so it has to be closed by hand before the next case.
    editor->Destroy(0);
    Pump();
  }
}

TEST_F(GiftPanelTest, AFailedDeliveryKeepsTheEditorOpen) {
  deliver_fails = true;
  WGift* gift = OpenGift("4x4");
  ASSERT_NE(gift, nullptr);
  Settings().Set("Main", "LastPuz", "/kept.puz");
  app->SendCommand(gift, kIdGiftSave);
  Pump();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_TRUE(EditorAlive());
  EXPECT_EQ(gift_made, 0);
  // The setting is cleared only after a delivery that worked, and the same goes for the gift_made
  // hook.
  EXPECT_STREQ(Settings().Get("Main", "LastPuz"), "/kept.puz");
  // The status was shown to the player.
  ASSERT_EQ(testenv::ErrorBoxes().size(), 1u);
  testenv::ClearErrorBoxes();
}

TEST_F(GiftPanelTest, CancelAsks812AndClosesOnlyOnYes) {
  WGift* gift = OpenGift("4x4");
  ASSERT_NE(gift, nullptr);
  // Control 2 is the panel's cancel. After the No the same panel must still work, so the second
  // click uses the pointer again.
  answers = {kIdNo};
  ClickOn(gift->Item(2));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], 812);
  EXPECT_TRUE(EditorAlive());
  answers = {kIdYes};
  ClickOn(gift->Item(2));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_FALSE(EditorAlive());
  EXPECT_TRUE(orders.empty());
  EXPECT_EQ(gift_made, 0);
}

TEST_F(GiftPanelTest, TryingTheLinkOpensOnlyItsCheckedForm) {
  WGift* gift = OpenGift("4x4");
  ASSERT_NE(gift, nullptr);
  Control* try_link = gift->Item(kIdGiftTryLink);
  // The button is off while the link field is empty and comes on as text is typed.
  EXPECT_FALSE(app->Wm().IsEnabled(try_link->Handle()));
  Type(gift->Item(kIdGiftLink), "ana@example.org");
  EXPECT_TRUE(app->Wm().IsEnabled(try_link->Handle()));
  ClickOn(try_link);
  ASSERT_EQ(opened.size(), 1u);
  // An address with an at sign and no scheme is given "mailto:" by the check, and that form is
  // what gets opened.
  EXPECT_EQ(opened[0], "mailto:ana@example.org");
  EXPECT_TRUE(shown.empty());

  // The hook records the link before it reports the failure, so this attempt counts as the second
  // entry in opened.
  open_fails = true;
  ClickOn(try_link);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], tr::Format(39, "mailto:ana@example.org").c_str());

  Type(gift->Item(kIdGiftLink), "file:///etc/passwd");
  ClickOn(try_link);
  // The count stays at 2 because a refused link is turned away before the opener is called.
  EXPECT_EQ(opened.size(), 2u);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], tr::Format(1023, "file:///etc/passwd").c_str());
}

// The making panel's messages button edits the same messages, and a puzzle made there carries
// them for its players.
TEST_F(GiftPanelTest, TheMakingPanelsMessagesGoIntoThePuzzle) {
  WEdPuz* e = OpenEditor(picture, Hooks());
  ASSERT_NE(e, nullptr);
  for (int i = 0; i < kMakingLevels; i++) e->Panel()->Item(kIdLevel0 + i)->SetText("");
  e->Panel()->Item(kIdLevel0)->SetText("4x4");
  e->Panel()->Item(kIdTitle)->SetText("Wings");
  GameDialog::SetShowHook([&](GameDialog& d) {
    ASSERT_TRUE(d.IsA("WMsgInPuz"));
    // Only the second message is set, so the stored string has no separator and starts with 1:
    // "1Bye".
    d.SetTextOf(WMsgInPuz::kIdSecond, "Bye");
    app->SendCommand(&d, kIdOk);
  });
  ClickOn(e->Panel()->Item(kIdMessages));
  GameDialog::SetShowHook(nullptr);
  ClickOn(e->Panel()->Item(kIdOk));
  // The path comes from the made hook, so an empty one means that no puzzle was finished.
  ASSERT_FALSE(made.empty());
  PuzzleHeader h;
  ASSERT_TRUE(ReadPuzzleHeader(made.c_str(), h).Ok());
  // A gift puzzle carries 0x50, which is this value plus the bit 0x40.
  EXPECT_EQ(h.flags, 0x10);
  EXPECT_STREQ(h.message, "1Bye");
}

// The wanted sizes agree with a third of the width but at least 280, and a sixth of the height
// held between 20 and 40, both cut to the picture. So 600 by 150 gives 280 by 25, and 200 by 16
// gives the whole picture.
TEST(GiftLinkBox, SizeAndPlaceStayInsideThePicture) {
  struct Case {
    Rect picture;
    int w, h;
  } cases[] = {
      {MakeRect(0, 0, 900, 600), 300, 40},   {MakeRect(0, 0, 1200, 120), 400, 20},
      {MakeRect(10, 10, 600, 150), 280, 25}, {MakeRect(0, 0, 200, 90), 200, 20},
      {MakeRect(0, 0, 200, 16), 200, 16},
  };
  for (const Case& c : cases) {
    // Width and height are joined into one number for the trace: 900 by 600 shows as 900600.
    SCOPED_TRACE(c.picture.w * 1000 + c.picture.h);
    const Rect box = DefaultLinkBox(c.picture);
    EXPECT_EQ(box.w, c.w);
    EXPECT_EQ(box.h, c.h);
    EXPECT_GE(box.x, c.picture.x);
    EXPECT_GE(box.y, c.picture.y);
    EXPECT_LE(box.Right(), c.picture.Right());
    EXPECT_LE(box.Bottom(), c.picture.Bottom());
  }
  const Rect picture = MakeRect(0, 0, 400, 300);
  // A box that sticks out is moved, not cut: its right edge would be at 450 in a width of 400, so
  // x goes from 350 to 300, and in the same way y goes from 290 to 270.
  EXPECT_EQ(KeptInside(MakeRect(350, 290, 100, 30), picture), MakeRect(300, 270, 100, 30));
  EXPECT_EQ(KeptInside(MakeRect(-40, -5, 100, 30), picture), MakeRect(0, 0, 100, 30));
  // A box wider than the picture cannot be moved inside, so here the width is cut from 900 to 400
  // and x becomes 0.
  EXPECT_EQ(KeptInside(MakeRect(10, 10, 900, 30), picture), MakeRect(0, 10, 400, 30));
}

// The boxes move with the mouse and never leave the picture.
TEST_F(GiftPanelTest, TheBoxesMoveOnThePictureAndStayOnIt) {
  WGift* gift = OpenGift("4x4");
  ASSERT_NE(gift, nullptr);
  Type(gift->Item(kIdGiftLink), "example.org");
  Type(gift->Item(kIdGiftText), "For you");
  const Rect area = gift->GiftArea();
  Rect link = gift->LinkBox();
  ASSERT_FALSE(link.IsEmpty());
  // The press lands 5 pixels inside the box to take hold of it, and the release is far beyond the
  // picture, so the box must stop flush with the lower right corner.
  Drag(link.x + 5, link.y + 5, link.x + 5 + 2000, link.y + 5 + 2000);
  link = gift->LinkBox();
  EXPECT_EQ(link.Right(), area.Right());
  EXPECT_EQ(link.Bottom(), area.Bottom());
  Rect text = gift->TextBox();
  ASSERT_FALSE(text.IsEmpty());
  Drag(text.x + 3, text.y + 3, text.x + 53, text.y + 43);
  // The variable still holds the place from before the drag, and the box must follow the pointer's
  // 50 and 40 pixels exactly.
  EXPECT_EQ(gift->TextBox().x, text.x + 50);
  EXPECT_EQ(gift->TextBox().y, text.y + 40);
  // No crop frame was drawn by moving them.
  EXPECT_TRUE(editor->Frame().IsEmpty());
  // With the boxes hidden a drag over them draws the crop frame instead; the boxes then keep to
  // the framed part, which is the gift's picture.
  ClickOn(gift->Item(kIdGiftHideBoxes));
  const Rect before = gift->LinkBox();
  // The press is on the spot where the link box lies. It is hidden, so the editor underneath gets
  // the drag and frames the part up and to the left.
  Drag(before.x + 5, before.y + 5, before.x - 300, before.y - 300);
  const Rect frame = editor->Frame();
  ASSERT_FALSE(frame.IsEmpty());
  EXPECT_EQ(gift->GiftArea(), frame);
  // The box is read again because the new frame may have pushed it to another place.
  const Rect after = gift->LinkBox();
  EXPECT_GE(after.x, frame.x);
  EXPECT_GE(after.y, frame.y);
  EXPECT_LE(after.Right(), frame.Right());
  EXPECT_LE(after.Bottom(), frame.Bottom());
}

}  // namespace

namespace {

// The gift panel over a photograph with a text and a link box, and a message as the recipient
// sees it; pictures for people to look at go to QV_SHOT_DIR when it is set.
TEST_F(GiftPanelTest, LooksRightOverAPhotograph) {
  if (!testenv::HaveSharedPictures()) GTEST_SKIP() << "no shared pictures";
  // The picture has to be changed before OpenGift, which opens the editor on this member.
  picture = testenv::SharedPicture("TwoWings.jpg");
  WGift* gift = OpenGift("", "Two wings");
  ASSERT_NE(gift, nullptr);
  Type(gift->Item(kIdGiftText), "Happy birthday, Ana!");
  Type(gift->Item(kIdGiftLink), "www.example.org/ana");
  Pump();
  const Rect link = gift->LinkBox();
  const Rect text = gift->TextBox();
  ASSERT_FALSE(link.IsEmpty());
  ASSERT_FALSE(text.IsEmpty());
  // Neither box has been dragged, so this checks that their starting places leave room for each
  // other.
  EXPECT_FALSE(link.Intersects(text));
  // The link box is painted over the picture, not under the panel.
  const gfx::Box panel = app->Wm().WindowRectOnScreen(gift->Handle());
  EXPECT_FALSE(link.Intersects(MakeRect(panel.l, panel.t, panel.Width(), panel.Height())));
  // Without the variable the pictures are not saved, but all the checks still run.
  const char* dir = std::getenv("QV_SHOT_DIR");
  if (dir) {
    EXPECT_EQ(hb->SaveScreen(std::string(dir) + "/gift_panel.png"), gfx::GfxStatus::kOk);
  }

  GameDialog::SetShowHook([&](GameDialog& d) {
    ASSERT_TRUE(d.IsA("WBBGMsg"));
    EXPECT_NE(d.ControlById(WBBGMsg::kIdLink), nullptr);
    // The message box is still open inside its own call, so nothing has pumped for it yet. It is
    // painted here, before the screen is saved.
    app->Wm().UpdateAll();
    app->Wm().Flush();
    if (dir) {
      EXPECT_EQ(hb->SaveScreen(std::string(dir) + "/gift_message.png"), gfx::GfxStatus::kOk);
    }
    app->SendCommand(&d, kIdOk);
  });
  ShowGiftMessage(gift, "Two wings",
                  "Dear Ana, here is a puzzle of the butterflies we saw in the garden last summer. "
                  "Have fun putting it together!",
                  "http://www.example.org/ana");
  GameDialog::SetShowHook(nullptr);
}

}  // namespace
