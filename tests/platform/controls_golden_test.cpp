// Pictures of every control and standard dialog in its normal, focused and disabled looks,
// compared with the goldens under tests/golden/controls and tests/golden/dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/controls/button.h"
#include "platform/controls/droplist.h"
#include "platform/controls/edit.h"
#include "platform/controls/label.h"
#include "platform/controls/listbox.h"
#include "platform/controls/slider.h"
#include "platform/controls_support.h"
#include "platform/dialogs/colourdialog.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/fontdialog.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace {

using namespace ctl;

// Draws each kind of control three times on the headless dialog and compares a grab of the screen
// with a stored picture. Looks does the common work: it lays out the boxes, has the caller's
// factory build a control in each, sets the states, grabs the area and destroys the controls. The
// factories run inside Looks, so their captures by reference stay valid, and they can vary a
// control by its id: 100 normal, 101 focused, 102 disabled. The dialogs further down go through
// Check, which grabs a whole dialog window instead.
class GoldenTest : public controltest::ControlsTest {
 protected:
  // Three of a control side by side (or stacked): normal, focused, disabled.
  void Looks(const char* name, int w, int h, bool stacked,
             const std::function<Control*(int id, gfx::Box box)>& make) {
    Control* c[3];
    for (int i = 0; i < 3; i++) {
      // The boxes are 6 pixels apart and 6 from the edge: stacked ones 18 high start at y 6, 30
      // and 54, and the grabbed area is then 3 * 24 + 6 = 78 high.
      gfx::Box b = stacked ? gfx::Box::Xywh(6, 6 + i * (h + 6), w, h)
                           : gfx::Box::Xywh(6 + i * (w + 6), 6, w, h);
      c[i] = make(100 + i, b);
    }
    ws->SetFocus(c[1]->Handle());
    c[2]->Enable(false);
    // The messages from the focus change and the disabling are handled before drawing, so the
    // picture shows the settled state.
    Pump();
    gfx::Box area = stacked ? gfx::Box::Xywh(0, 0, w + 12, 3 * (h + 6) + 6)
                            : gfx::Box::Xywh(0, 0, 3 * (w + 6) + 6, h + 12);
    ws->UpdateAll();
    ws->Flush();
    gfx::Pt o = ws->ClientToScreen(dialog, {0, 0});
    // The area is in the dialog's client coordinates, while Grab takes screen coordinates, hence
    // the offset by the client origin.
    auto shot = ws->Grab(area.Offset(o.x, o.y));
    EXPECT_TRUE(testgolden::MatchesGolden(*shot, "controls", name));
    // The next Looks in the same test reuses the dialog, the ids and the same places, so these
    // controls have to go first.
    for (Control* x : c) x->Destroy();
  }
};

TEST_F(GoldenTest, Buttons) {
  Looks("push", 75, 23, false, [&](int id, gfx::Box b) {
    // Only the normal button is the default one, so the default look and the focused look are
    // pictured on separate buttons.
    return Button::Create(kPush, dialog, id, b, "&Push",
                          kTabStop | (id == 100 ? unsigned{kDefaultButton} : 0u));
  });
  Looks("check", 90, 18, true, [&](int id, gfx::Box b) {
    Button* x = Button::Create(kCheck, dialog, id, b, "Check &me", kTabStop | kThreeState);
    // Ids 100 to 102 give checks 0, 1 and 2, so the three pictures also cover each state of a
    // three-state box.
    x->SetCheck(id - 100);
    return x;
  });
  Looks("radio", 90, 18, true, [&](int id, gfx::Box b) {
    // Each radio button starts a group of its own, so the second and third can both be checked in
    // one picture.
    Button* x = Button::Create(kRadio, dialog, id, b, "&Radio", kTabStop | kGroup);
    x->SetCheck(id != 100);
    return x;
  });
  Looks("picture", 40, 40, false, [&](int id, gfx::Box b) {
    Button* x = Button::Create(kPicture, dialog, id, b, "", kTabStop | kOwnerDraw);
    x->SetDrawItem([](gfx::Dc& dc, const DrawItemInfo& info) {
      gfx::Box in = info.box.Inflate(-8, -8);
      dc.FillBox(in, info.disabled ? colours::kShadow : gfx::Rgb(0, 128, 0));
    });
    return x;
  });
}

TEST_F(GoldenTest, Edits) {
  Looks("edit", 90, 21, true, [&](int id, gfx::Box b) {
    Edit* e = Edit::Create(dialog, id, b, "Some text");
    // Selects characters 5 up to 9, the word "text".
    e->SetSel(5, 9);
    return e;
  });
  Looks("password", 90, 21, true, [&](int id, gfx::Box b) {
    return Edit::Create(dialog, id, b, "secret", kTabStop | kBorder | kPassword);
  });
  Looks("multiline", 110, 60, false, [&](int id, gfx::Box b) {
    return Edit::Create(dialog, id, b,
                        "Lines wrap at words and scroll when there are many\r\nof them",
                        kTabStop | kBorder | kMultiLine | kVScroll);
  });
}

TEST_F(GoldenTest, Lists) {
  Looks("list", 90, 60, false, [&](int id, gfx::Box b) {
    ListBox* l = ListBox::Create(dialog, id, b);
    for (const char* s : {"one", "two", "three", "four", "five"}) l->AddString(s);
    l->Select(1);
    return l;
  });
  Looks("ownerlist", 90, 60, false, [&](int id, gfx::Box b) {
    ListBox* l = ListBox::Create(dialog, id, b, kTabStop | kBorder | kOwnerDraw | kVScroll);
    l->SetItemHeight(18);
    l->SetDrawItem([](gfx::Dc& dc, const DrawItemInfo& info) {
      dc.FillBox(info.box, info.selected ? colours::kHighlight : colours::kWindow);
      // The swatch colour follows from the index, (0, 100, 200) for item 0 and (120, 100, 110) for
      // item 3, so rows with the same text can be told apart.
      dc.FillBox(gfx::Box::Xywh(info.box.l + 3, info.box.t + 3, 12, 12),
                 gfx::Rgb(40 * info.index, 100, 200 - 30 * info.index));
      if (info.focused) DrawFocusBox(dc, info.box);
    });
    for (int i = 0; i < 4; i++) l->AddString("item", i);
    l->Select(0);
    return l;
  });
  // The height is two rows of 20, plus 16 for the scroll bar and 4 for the border. Cells run down
  // each column first, so item 2, selected below, heads the second column.
  Looks("multicolumn", 150, 2 * 20 + 16 + 4, true, [&](int id, gfx::Box b) {
    ListBox* l = ListBox::Create(dialog, id, b, kTabStop | kBorder | kMultiColumn);
    l->SetItemHeight(20);
    l->SetColumnWidth(48);
    for (int i = 0; i < 9; i++) l->AddString("cell " + std::to_string(i));
    l->Select(2);
    return l;
  });
  Looks("droplist", 90, 21, true, [&](int id, gfx::Box b) {
    DropList* d = DropList::Create(dialog, id, b);
    d->AddString("Chosen");
    d->Select(0);
    return d;
  });
}

TEST_F(GoldenTest, SliderAndLabel) {
  Looks("slider", 100, 30, true, [&](int id, gfx::Box b) {
    Slider* s = Slider::Create(dialog, id, b);
    s->SetPos(30);
    return s;
  });
  Looks("label", 80, 28, false, [&](int id, gfx::Box b) {
    return Label::Create(dialog, id, b, "A label that wraps", kCentre);
  });
}

TEST_F(GoldenTest, OpenDropList) {
  DropList* d = DropList::Create(dialog, 1, gfx::Box::Xywh(6, 6, 90, 21));
  for (const char* s : {"red", "green", "blue"}) d->AddString(s);
  d->Select(1);
  d->Open();
  ws->UpdateAll();
  ws->Flush();
  gfx::Box b = ws->WindowRectOnScreen(d->Handle());
  gfx::Box p = ws->WindowRectOnScreen(d->Popup());
  // The pop-up is a window of its own, so the area runs from the field's top left corner to the
  // pop-up's bottom right, with 2 pixels to spare. This relies on the list opening downwards.
  auto shot = ws->Grab({b.l - 2, b.t - 2, p.r + 2, p.b + 2});
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "controls", "droplist_open"));
}

// Pictures whole dialogs on a larger screen than the controls need. Check shows and activates the
// dialog, then moves the focus to a tab stop, so that the focus mark is part of the picture.
// Pending messages are handled before the drawing and the grab.
class DialogGoldenTest : public controltest::ControlsTest {
 protected:
  DialogGoldenTest() : ControlsTest(640, 400) {}
  void Check(dlg::DialogFrame& f, const char* name) {
    ws->ShowWindow(f.Handle(), wm::Show::kShow);
    ws->Activate(f.Handle());
    ctl::FocusNextTabStop(*ws, f.Handle(), 1);
    Pump();
    ws->UpdateAll();
    ws->Flush();
    auto shot = ws->Grab(ws->WindowRectOnScreen(f.Handle()));
    EXPECT_TRUE(testgolden::MatchesGolden(*shot, "dialogs", name));
  }
};

TEST_F(DialogGoldenTest, ColourCompactAndFull) {
  dlg::CustomColours custom;
  // Every custom colour gets a fixed value and the first a distinct one, so the row of custom
  // colours looks the same on each run.
  custom.fill(0x80808080);
  custom[0] = gfx::Rgb(200, 40, 40);
  dlg::ColourDialog compact(dialog, gfx::Rgb(255, 255, 255), custom, false, dlg::ColourTexts());
  Check(compact.Frame(), "colour");
  dlg::ColourDialog full(dialog, gfx::Rgb(30, 144, 255), custom, true, dlg::ColourTexts());
  Check(full.Frame(), "colour_full");
}

TEST_F(DialogGoldenTest, FileFontPrinter) {
  dlg::FileRequest req;
  std::string dir = testenv::NewDir("pictures");
  std::filesystem::create_directory(dir + "/holidays");
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the dialog is built. The text file does not match the *.png filter, and "Alps" and
  // "beach" differ in case.
  for (const char* n : {"beach.png", "Alps.png", "notes.txt"}) std::ofstream(dir + "/" + n) << "x";
  req.folder = dir;
  req.filter = "Pictures|*.png|";
  req.file = "picture.png";
  dlg::FileDialog file(dialog, req, dlg::FileTexts());
  Check(file.Frame(), "file");
  dlg::FontDialog font(dialog, dlg::FontChoice(), dlg::FontTexts());
  Check(font.Frame(), "font");
  dlg::PrinterDialog printer(dialog, dlg::PrinterTexts());
  Check(printer.Frame(), "printer");
}

}  // namespace
