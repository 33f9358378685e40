// The edit control as a player types into it: selection with Shift and the mouse, the clipboard
// keys, the text limit with its beep, the password and upper-case styles, and the multi-line
// form with word wrap and scrolling.
#include <gtest/gtest.h>

#include "platform/controls/edit.h"
#include "platform/controls_support.h"

namespace {

using ctl::Edit;
using wm::kModCtrl;
using wm::kModShift;

class EditTest : public controltest::ControlsTest {
 protected:
  Edit* MakeEdit(unsigned style = ctl::kTabStop | ctl::kBorder, int w = 150, int h = 21) {
    Edit* e = Edit::Create(dialog, 100, gfx::Box::Xywh(10, 10, w, h), "", style);
    Watch(e);
    ws->SetFocus(e->Handle());
    Pump();
    notes.clear();
    return e;
  }
  std::string Sel(Edit* e) {
    int a, b;
    e->GetSel(&a, &b);
    return std::to_string(a) + "-" + std::to_string(b);
  }
};

TEST_F(EditTest, ShiftArrowsSelectAndClipboardKeysCutAndPaste) {
  Edit* e = MakeEdit();
  Type("hello world");
  EXPECT_EQ(e->Text(), "hello world");
  for (int i = 0; i < 5; i++) Key(wm::kKeyLeft, kModShift);
  EXPECT_EQ(Sel(e), "6-11");
  Key('X', kModCtrl);
  EXPECT_EQ(e->Text(), "hello ");
  EXPECT_EQ(ws->ClipboardText(), "world");
  Key(wm::kKeyHome);
  Key('V', kModCtrl);
  EXPECT_EQ(e->Text(), "worldhello ");
  EXPECT_EQ(Sel(e), "5-5");
  // Ctrl+Shift+Right selects a word with the space after it; typing replaces the selection.
  Key(wm::kKeyHome);
  Key(wm::kKeyRight, kModCtrl | kModShift);
  EXPECT_EQ(Sel(e), "0-11");
  Type("Hi");
  EXPECT_EQ(e->Text(), "Hi");
  // Backspace, Delete and Ctrl+A.
  Key(wm::kKeyBack);
  Key(wm::kKeyHome);
  Key(wm::kKeyDelete);
  EXPECT_EQ(e->Text(), "");
  Type("abc");
  Key('A', kModCtrl);
  EXPECT_EQ(Sel(e), "0-3");
  Key('C', kModCtrl);
  EXPECT_EQ(ws->ClipboardText(), "abc");
  // Every change was told, as the framework's change stage needs.
  EXPECT_NE(Notes().find("100:3:0"), std::string::npos);
}

TEST_F(EditTest, MouseSelectsByDraggingAndShiftClickExtends) {
  Edit* e = MakeEdit();
  e->SetText("abcdefgh");
  gfx::Pt from = At(e, 4, 10);  // before "a"
  gfx::Pt to = At(e, 140, 10);  // past the end of the text
  hb->ButtonDown(from.x, from.y);
  hb->MouseMove(to.x - 60, to.y);
  hb->MouseMove(to.x, to.y);
  hb->ButtonUp(to.x, to.y);
  Pump();
  EXPECT_EQ(Sel(e), "0-8");
  hb->Advance(1000);
  Click(e, 4, 10);
  EXPECT_EQ(Sel(e), "0-0");
  hb->KeyDown(wm::kKeyShift);
  hb->Click(to.x, to.y);
  hb->KeyUp(wm::kKeyShift);
  Pump();
  EXPECT_EQ(Sel(e), "0-8");
  hb->Advance(1000);
  e->SetText("one two three");
  DoubleClick(e, 4 + 2, 10);
  EXPECT_EQ(Sel(e), "0-4");
}

TEST_F(EditTest, LimitRefusesWithABeepAndTellsTheCreator) {
  Edit* e = MakeEdit();
  e->LimitText(5);
  int beeps = hb->Beeps();
  Type("abcdefg");
  EXPECT_EQ(e->Text(), "abcde");
  EXPECT_EQ(hb->Beeps() - beeps, 2);
  EXPECT_NE(Notes().find("100:4:0"), std::string::npos);
  // A paste fills only what is left, also with a beep; replacing a selection frees its room.
  Key(wm::kKeyBack);
  Key(wm::kKeyBack);
  ws->SetClipboardText("XYZW");
  Key('V', kModCtrl);
  EXPECT_EQ(e->Text(), "abcXY");
  EXPECT_EQ(hb->Beeps() - beeps, 3);
  Key(wm::kKeyLeft, kModShift);
  Type("q");
  EXPECT_EQ(e->Text(), "abcXq");
  EXPECT_EQ(hb->Beeps() - beeps, 3);
}

TEST_F(EditTest, PasswordShowsStarsAndNeverReachesTheClipboard) {
  Edit* e = MakeEdit(ctl::kTabStop | ctl::kBorder | ctl::kPassword);
  Type("secret");
  EXPECT_EQ(e->Text(), "secret");
  ws->SetClipboardText("before");
  Key('A', kModCtrl);
  Key('C', kModCtrl);
  Key('X', kModCtrl);
  Key(wm::kKeyInsert, kModCtrl);
  Key(wm::kKeyDelete, kModShift);
  EXPECT_EQ(ws->ClipboardText(), "before");
  EXPECT_EQ(e->Text(), "secret");
  // What is drawn is the same whatever the password is.
  auto shot = Shot(e);
  e->SetText("SECRET");
  e->SetSel(0, -1);
  auto other = Shot(e);
  ASSERT_EQ(shot->Width(), other->Width());
  for (int y = 0; y < shot->Height(); y++)
    for (int x = 0; x < shot->Width(); x++)
      ASSERT_EQ(shot->Get(x, y), other->Get(x, y)) << x << "," << y;
}

TEST_F(EditTest, UpperCaseStyleAndSingleLinePaste) {
  Edit* e = MakeEdit(ctl::kTabStop | ctl::kBorder | ctl::kUpperCase);
  Type("ab\xE9\xFF");
  EXPECT_EQ(e->Text(), "AB\xC9\x9F");
  ws->SetClipboardText("x\r\ny");
  Key('V', kModCtrl);
  EXPECT_EQ(e->Text(), "AB\xC9\x9FX");
}

TEST_F(EditTest, LongTextScrollsToKeepTheCaretInView) {
  Edit* e = MakeEdit(ctl::kTabStop | ctl::kBorder, 60);
  Type("a long line that is wider than the field");
  EXPECT_GT(e->ScrollX(), 0);
  Key(wm::kKeyHome);
  EXPECT_EQ(e->ScrollX(), 0);
  e->SetSel(0, -1);
  EXPECT_GT(e->ScrollX(), 0);
}

TEST_F(EditTest, MultiLineWrapsBreaksLinesAndScrolls) {
  Edit* e = MakeEdit(ctl::kTabStop | ctl::kBorder | ctl::kMultiLine | ctl::kVScroll, 120, 60);
  Type("the quick brown fox jumps over the lazy dog");
  EXPECT_GT(e->LineCount(), 1);
  // Wrapping never loses or adds a character.
  EXPECT_EQ(e->Text(), "the quick brown fox jumps over the lazy dog");
  Key(wm::kKeyEnter);
  Type("x");
  EXPECT_EQ(e->Text(), "the quick brown fox jumps over the lazy dog\r\nx");
  // Enter in a multi-line edit is not the dialog's OK.
  EXPECT_TRUE(commands.empty());
  for (int i = 0; i < 8; i++) {
    Key(wm::kKeyEnter);
    Type("line");
  }
  EXPECT_GT(e->FirstVisibleLine(), 0);
  Key(wm::kKeyHome, kModCtrl);
  EXPECT_EQ(e->FirstVisibleLine(), 0);
  Key(wm::kKeyDown);
  Key(wm::kKeyDown);
  int a, b;
  e->GetSel(&a, &b);
  EXPECT_GT(a, 0);
  // The wheel scrolls without moving the caret.
  gfx::Pt p = At(e, 20, 20);
  hb->Wheel(p.x, p.y, -120);
  Pump();
  EXPECT_GT(e->FirstVisibleLine(), 0);
  int a2, b2;
  e->GetSel(&a2, &b2);
  EXPECT_EQ(a, a2);
}

}  // namespace
