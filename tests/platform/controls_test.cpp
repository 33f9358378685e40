// Buttons, lists, the drop-down list, the slider, notifying labels and the dialog keys, driven
// by mouse and keys on the headless back end.
#include <gtest/gtest.h>

#include "platform/controls/button.h"
#include "platform/controls/droplist.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/controls/listbox.h"
#include "platform/controls/slider.h"
#include "platform/controls_support.h"

namespace {

using namespace ctl;

using ControlTest = controltest::ControlsTest;

TEST_F(ControlTest, ButtonsClickByMouseAndSpaceAndKeepTheirCheckRules) {
  Button* push = Button::Create(kPush, dialog, 1, gfx::Box::Xywh(10, 10, 80, 24), "OK");
  Button* check = Button::Create(kCheck, dialog, 5, gfx::Box::Xywh(10, 40, 100, 18), "Three",
                                 kTabStop | kThreeState);
  Button* two = Button::Create(kCheck, dialog, 6, gfx::Box::Xywh(10, 60, 100, 18), "Two");
  for (Control* c :
       {static_cast<Control*>(push), static_cast<Control*>(check), static_cast<Control*>(two)})
    Watch(c);
  Click(push, 40, 12);
  // A press released outside the button is no click.
  gfx::Pt in = At(push, 40, 12), out = At(push, 200, 12);
  hb->ButtonDown(in.x, in.y);
  hb->MouseMove(out.x, out.y);
  hb->ButtonUp(out.x, out.y);
  Pump();
  hb->Advance(1000);
  ws->SetFocus(push->Handle());
  hb->KeyDown(wm::kKeySpace);
  hb->KeyUp(wm::kKeySpace);
  Pump();
  EXPECT_EQ(Notes(), "1:0:0 1:0:0 ");
  for (int i = 0; i < 3; i++) Click(check, 5, 9);
  for (int i = 0; i < 2; i++) Click(two, 5, 9);
  EXPECT_EQ(Notes(), "5:0:1 5:0:2 5:0:0 6:0:1 6:0:0 ");
  struct Case {
    Button* b;
    int given, want;
  } cases[] = {{two, 5, 1}, {two, 2, 1}, {two, 0, 0}, {check, 2, 2}, {check, -3, 1}, {push, 1, 1}};
  for (const Case& c : cases) {
    c.b->SetCheck(c.given);
    EXPECT_EQ(c.b->Check(), c.want) << c.b->Text() << " given " << c.given;
  }
}

TEST_F(ControlTest, RadioGroupsCheckOneAndArrowsMoveWithinTheGroup) {
  Button* a =
      Button::Create(kRadio, dialog, 11, gfx::Box::Xywh(10, 10, 80, 18), "A", kTabStop | kGroup);
  Button* b = Button::Create(kRadio, dialog, 12, gfx::Box::Xywh(10, 30, 80, 18), "B");
  Button* c = Button::Create(kRadio, dialog, 13, gfx::Box::Xywh(10, 50, 80, 18), "C");
  Button* x =
      Button::Create(kRadio, dialog, 21, gfx::Box::Xywh(110, 10, 80, 18), "X", kTabStop | kGroup);
  Button* ok = Button::Create(kPush, dialog, 1, gfx::Box::Xywh(200, 200, 80, 24), "OK");
  for (Control* w : {a, b, c, x}) Watch(w);
  x->SetCheck(1);
  Click(b, 5, 9);
  EXPECT_EQ(b->Check(), 1);
  EXPECT_EQ(x->Check(), 1);  // another group
  Key(wm::kKeyDown);
  EXPECT_EQ(c->Check(), 1);
  EXPECT_EQ(b->Check(), 0);
  Key(wm::kKeyDown);  // wraps to the first of the group
  EXPECT_EQ(a->Check(), 1);
  EXPECT_EQ(ws->Focus(), a->Handle());
  EXPECT_EQ(Notes(), "12:0:1 13:0:1 11:0:1 ");
  // Each group is one tab stop, at its checked button.
  EXPECT_EQ(TabStops(*ws, dialog),
            (std::vector<wm::WinId>{a->Handle(), x->Handle(), ok->Handle()}));
  Key(wm::kKeyTab);
  EXPECT_EQ(ws->Focus(), x->Handle());
  Key(wm::kKeyTab, wm::kModShift);
  EXPECT_EQ(ws->Focus(), a->Handle());
}

TEST_F(ControlTest, DialogKeysTabOverStopsAndEnterAndEscapeGiveCommands) {
  Edit* e1 = Edit::Create(dialog, 100, gfx::Box::Xywh(10, 10, 100, 21), "first");
  Edit* off = Edit::Create(dialog, 101, gfx::Box::Xywh(10, 40, 100, 21), "disabled");
  Label::Create(dialog, 102, gfx::Box::Xywh(10, 70, 100, 14), "label");
  Button* save = Button::Create(kPush, dialog, 7, gfx::Box::Xywh(10, 100, 80, 24), "Save");
  Button* cancel = Button::Create(kPush, dialog, 2, gfx::Box::Xywh(100, 100, 80, 24), "Cancel");
  off->Enable(false);
  ws->SetFocus(e1->Handle());
  Key(wm::kKeyTab);
  EXPECT_EQ(ws->Focus(), save->Handle());
  Key(wm::kKeyTab);
  Key(wm::kKeyTab);
  EXPECT_EQ(ws->Focus(), e1->Handle());
  int a, b;
  e1->GetSel(&a, &b);
  EXPECT_EQ(b - a, 5);  // tabbing into an edit selects its text
  Key(wm::kKeyEnter);   // no default button: 1
  save->SetDefault(true);
  Key(wm::kKeyEnter);
  ws->SetFocus(cancel->Handle());
  Key(wm::kKeyEnter);  // a focused push button is the one Enter presses
  Key(wm::kKeyEscape);
  EXPECT_EQ(commands, (std::vector<int>{1, 7, 2, 2}));
}

TEST_F(ControlTest, ListSelectsByMouseAndKeysAndFindsItems) {
  ListBox* l = ListBox::Create(dialog, 300, gfx::Box::Xywh(10, 10, 120, 80),
                               kTabStop | kBorder | kVScroll | kSorted);
  Watch(l);
  for (const char* s : {"pear", "Apple", "fig", "banana",
                        "\xC9"
                        "clair",
                        "cherry", "date", "kiwi", "lime"})
    l->AddString(s);
  std::vector<std::string> got;
  for (int i = 0; i < l->Count(); i++) got.push_back(l->ItemText(i));
  EXPECT_EQ(got, (std::vector<std::string>{"Apple", "banana", "cherry", "date", "fig", "kiwi",
                                           "lime", "pear",
                                           "\xC9"
                                           "clair"}));
  EXPECT_EQ(l->Find("LI", false), 6);
  EXPECT_EQ(l->Find("li", true), -1);
  EXPECT_EQ(l->Find("date", true), 3);
  // Setting a selection notifies only when asked to.
  l->Select(3);
  l->Select(2, true);
  EXPECT_EQ(Notes(), "300:5:2 ");
  int h = l->ItemHeight();
  Click(l, 10, h + h / 2);
  EXPECT_EQ(l->Selected(), 1);
  Key(wm::kKeyEnd);
  EXPECT_EQ(l->Selected(), 8);
  EXPECT_GT(l->TopIndex(), 0);
  EXPECT_EQ(l->ItemAt(10, 2), l->TopIndex());
  Key(wm::kKeyHome);
  Type("k");
  EXPECT_EQ(l->Selected(), 5);
  DoubleClick(l, 10, 2);
  EXPECT_EQ(Notes(), "300:5:1 300:5:8 300:5:0 300:5:5 300:5:1 300:6:1 ");
  EXPECT_EQ(l->ItemAt(500, 5), -1);
  // Deleting above the selection keeps the same item selected.
  l->Select(4);
  l->DeleteItem(0);
  EXPECT_EQ(l->ItemText(l->Selected()), "fig");
}

TEST_F(ControlTest, MultiColumnListScrollsByColumnsAndKeepsTopOnClear) {
  ListBox* l = ListBox::Create(dialog, 301, gfx::Box::Xywh(10, 10, 200, 2 * 30 + 16 + 4),
                               kTabStop | kBorder | kMultiColumn | kOwnerDraw);
  l->SetItemHeight(30);
  l->SetColumnWidth(50);
  int drawn = 0;
  l->SetDrawItem([&](gfx::Dc& dc, const DrawItemInfo& info) {
    drawn++;
    dc.FillBox(info.box, info.selected ? 0x0000FF : 0xFFFFFF);
  });
  for (int i = 0; i < 20; i++) l->AddString("item " + std::to_string(i), 1000 + i);
  EXPECT_EQ(l->Rows(), 2);
  EXPECT_EQ(l->Columns(), 3);
  ws->UpdateAll();
  EXPECT_GT(drawn, 0);
  // Item 3 is the second row of the second column.
  EXPECT_EQ(l->ItemAt(60, 40), 3);
  ws->SetFocus(l->Handle());
  l->Select(0);
  Key(wm::kKeyRight);
  EXPECT_EQ(l->Selected(), 2);
  Key(wm::kKeyEnd);
  EXPECT_EQ(l->Selected(), 19);
  EXPECT_EQ(l->TopIndex() % 2, 0);
  EXPECT_EQ(l->ItemAt(60, 40), l->TopIndex() + 3);
  EXPECT_EQ(l->ItemData(l->ItemAt(60, 40)), 1000 + l->TopIndex() + 3);
  l->SetTopIndex(5);
  EXPECT_EQ(l->TopIndex(), 4);  // a column starts at an even index
  l->Clear(true);
  for (int i = 0; i < 20; i++) l->AddString("again");
  EXPECT_EQ(l->TopIndex(), 4);
  // The scroll bar's right arrow moves one column.
  gfx::Box c = ws->ClientRect(l->Handle());
  Click(l, c.r - 8, c.b - 8);
  EXPECT_EQ(l->TopIndex(), 6);
}

TEST_F(ControlTest, DropListOpensChoosesAndCloses) {
  DropList* d = DropList::Create(dialog, 400, gfx::Box::Xywh(10, 10, 120, 21));
  Watch(d);
  for (const char* s : {"red", "green", "blue"}) d->AddString(s);
  d->Select(0);
  Click(d, 110, 10);
  ASSERT_TRUE(d->IsOpen());
  // The pop-up lies above every window; pick the third item.
  gfx::Box pop = ws->WindowRectOnScreen(d->Popup());
  int ih = (pop.Height() - 2) / 3;
  hb->MouseMove(pop.l + 10, pop.t + 1 + 2 * ih + ih / 2);
  hb->Click(pop.l + 10, pop.t + 1 + 2 * ih + ih / 2);
  Pump();
  hb->Advance(1000);
  EXPECT_FALSE(d->IsOpen());
  EXPECT_EQ(d->Text(), "blue");
  EXPECT_EQ(Notes(), "400:5:2 400:7:2 ");
  // A press elsewhere closes without choosing; Escape closes an open list, not the dialog.
  Click(d, 110, 10);
  ASSERT_TRUE(d->IsOpen());
  hb->Click(300, 250);
  Pump();
  hb->Advance(1000);
  EXPECT_FALSE(d->IsOpen());
  Key(wm::kKeyF1 + 3);
  EXPECT_TRUE(d->IsOpen());
  Key(wm::kKeyEscape);
  EXPECT_FALSE(d->IsOpen());
  EXPECT_TRUE(commands.empty());
  Key(wm::kKeyUp);
  EXPECT_EQ(d->Selected(), 1);
}

TEST_F(ControlTest, SliderTellsLinePageTrackAndEnd) {
  Slider* s = Slider::Create(dialog, 500, gfx::Box::Xywh(10, 10, 210, 30));
  Watch(s);
  s->SetRange(0, 100);
  s->SetPos(50);
  ws->SetFocus(s->Handle());
  Pump();
  notes.clear();
  Key(wm::kKeyRight);
  Key(wm::kKeyPageUp);
  Key(wm::kKeyHome);
  Key(wm::kKeyEnd);
  EXPECT_EQ(Notes(),
            "500:8:51/1 500:8:51/8 500:8:31/2 500:8:31/8 500:8:0/6 500:8:0/8 500:8:100/7 "
            "500:8:100/8 ");
  // Dragging the thumb tracks, then gives the position and the end.
  s->SetPos(0);
  gfx::Box t = s->ThumbBox();
  gfx::Pt p = At(s, (t.l + t.r) / 2, (t.t + t.b) / 2);
  hb->ButtonDown(p.x, p.y);
  hb->MouseMove(p.x + 50, p.y);
  hb->ButtonUp(p.x + 50, p.y);
  Pump();
  EXPECT_EQ(s->Pos(), 26);  // 50 of the channel's 195 pixels
  EXPECT_EQ(Notes(), "500:8:26/5 500:8:26/4 500:8:26/8 ");
}

TEST_F(ControlTest, NotifyingLabelReportsClicksAndPlainOneDoesNot) {
  Label* quiet = Label::Create(dialog, 600, gfx::Box::Xywh(10, 10, 80, 14), "quiet");
  Label* loud = Label::Create(dialog, 601, gfx::Box::Xywh(10, 30, 80, 14), "loud", kNotify);
  Watch(quiet);
  Watch(loud);
  DoubleClick(quiet, 5, 5);
  DoubleClick(loud, 5, 5);
  EXPECT_EQ(Notes(), "601:0:0 601:6:0 ");
}

}  // namespace

namespace {

// A modal box disables its owner, which takes the focus from the control that had it; that
// control drew itself greyed then, and is drawn enabled again when its window is.
TEST_F(ControlTest, TheFocusedControlIsDrawnEnabledAgainAfterItsWindowWasDisabled) {
  Button* push = Button::Create(kPush, dialog, 1, gfx::Box::Xywh(10, 10, 80, 24), "OK");
  ws->SetFocus(push->Handle());
  Pump();
  // The label's dark pixels: black text enabled, grey text disabled.
  auto dark = [&] {
    ws->UpdateAll();
    auto shot = ws->GrabWindow(push->Handle());
    int n = 0;
    for (int y = 0; y < shot->Height(); y++)
      for (int x = 8; x < shot->Width() - 8; x++) {
        const gfx::Pixel p = shot->Get(x, y);
        n += gfx::RedOf(p) < 40 && gfx::GreenOf(p) < 40 && gfx::BlueOf(p) < 40;
      }
    return n;
  };
  const int enabled = dark();
  ASSERT_GT(enabled, 0);
  ws->EnableWindow(dialog, false);
  Pump();
  EXPECT_LT(dark(), enabled) << "drawn greyed while its window is disabled";
  ws->EnableWindow(dialog, true);
  Pump();
  EXPECT_GT(dark(), 0) << "drawn enabled again";
}

}  // namespace
