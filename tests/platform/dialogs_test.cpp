// The standard dialogs: scripted answers on the headless back end, and the file dialog and the
// colour chooser driven by mouse and keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/controls_support.h"
#include "platform/dialogs/colourdialog.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/fontdialog.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "support/testenv.h"

namespace {

using DialogTest = controltest::ControlsTest;

TEST_F(DialogTest, ScriptedAnswersAndCancelByDefault) {
  hb->QueueDialogAnswer("/tmp/x/picture.jpg");
  hb->QueueDialogAnswer("#FF8000");
  hb->QueueDialogAnswer("Times New Roman,12,bold");
  hb->QueueDialogAnswer("PDF file");
  hb->QueueDialogAnswer("cancel");
  dlg::FileRequest req;
  std::string path, printer;
  EXPECT_TRUE(dlg::ChooseFile(dialog, &req, &path));
  EXPECT_EQ(path, "/tmp/x/picture.jpg");
  gfx::Colour c = 0;
  dlg::CustomColours custom{};
  EXPECT_TRUE(dlg::ChooseColour(dialog, &c, &custom, false));
  EXPECT_EQ(c, gfx::Rgb(255, 128, 0));
  dlg::FontChoice f;
  EXPECT_TRUE(dlg::ChooseFont(dialog, &f));
  EXPECT_EQ(f.face, "Times New Roman");
  EXPECT_EQ(f.points, 12);
  EXPECT_TRUE(f.bold);
  EXPECT_FALSE(f.italic);
  EXPECT_TRUE(dlg::ChoosePrinter(dialog, &printer));
  EXPECT_EQ(printer, "PDF file");
  EXPECT_FALSE(dlg::ChooseFile(dialog, &req, &path));  // "cancel"
  EXPECT_FALSE(dlg::ChoosePrinter(dialog, &printer));  // nothing queued
}

TEST_F(DialogTest, FilterPatternsMatchCaseInsensitively) {
  struct Case {
    const char* name;
    const char* patterns;
    bool want;
  } cases[] = {{"Photo.JPG", "*.jpg;*.bmp", true}, {"a.bmp", "*.jpg; *.bmp", true},
               {"a.png", "*.jpg;*.bmp", false},    {"noext", "*.*", true},
               {"a.puz", "?.puz", true},           {"ab.puz", "?.puz", false}};
  for (const Case& c : cases)
    EXPECT_EQ(dlg::MatchesPatterns(c.name, c.patterns), c.want) << c.name << " " << c.patterns;
}

TEST_F(DialogTest, FileDialogListsFoldersThenMatchingFilesAndAccepts) {
  std::string dir = testenv::NewDir("files");
  std::filesystem::create_directory(dir + "/sub");
  for (const char* n : {"b.jpg", "A.JPG", "c.bmp", "notes.txt"})
    std::ofstream(dir + "/" + n) << "x";
  dlg::FileRequest req;
  req.folder = dir;
  req.filter = "JPEG pictures|*.jpg|Bitmaps|*.bmp|";
  dlg::FileDialog d(dialog, req, dlg::FileTexts());
  ctl::ListBox* l = d.List();
  std::vector<std::string> items;
  for (int i = 0; i < l->Count(); i++) items.push_back(l->ItemText(i));
  EXPECT_EQ(items, (std::vector<std::string>{"[..]", "[sub]", "A.JPG", "b.jpg"}));
  // A click puts the name in the field; Enter there opens it.
  ws->ShowWindow(d.Frame().Handle(), wm::Show::kShow);
  ws->Activate(d.Frame().Handle());
  int h = l->ItemHeight();
  gfx::Pt p = ws->ClientToScreen(l->Handle(), {10, 2 + 3 * h + h / 2});
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(d.Name()->Text(), "b.jpg");
  ws->SetFocus(d.Name()->Handle());
  hb->KeyDown(wm::kKeyEnter);
  wm::Msg m;
  while (ws->PeekMessage(&m)) {
    if (m.kind == wm::MsgKind::kKeyDown) {
      int cmd = 0;
      if (ctl::DialogKeyDown(*ws, d.Frame().Handle(), m, &cmd)) {
        d.Frame().Command(cmd);
        continue;
      }
    }
    ws->Send(m);
  }
  EXPECT_TRUE(d.Frame().Ended());
  EXPECT_EQ(d.Path(), dir + "/b.jpg");
}

// Typing at once goes into the name field: Enter opens the file named, not one that the list's
// type-ahead would choose.
TEST_F(DialogTest, FileDialogStartsWithTheNameField) {
  std::string dir = testenv::NewDir("files3");
  for (const char* n : {"ladybird.puz", "ladybird by me.QvdlSave"})
    std::ofstream(dir + "/" + n) << "x";
  dlg::FileRequest req;
  req.folder = dir;
  req.filter = "Puzzles and saved games|*.puz;*.QvdlSave|";
  dlg::FileDialog d(dialog, req, dlg::FileTexts());
  hb->Text("ladybird.puz");
  hb->KeyDown(wm::kKeyEnter);
  EXPECT_EQ(d.Frame().Run(), 1);
  EXPECT_EQ(d.Path(), dir + "/ladybird.puz");
}

TEST_F(DialogTest, FileDialogSpeaksTheProgramsTextWhateverTheSystemNamesFilesIn) {
  // On disk the names are UTF-8; the dialog lists and returns them in Windows-1252.
  std::string dir = testenv::NewDir("files-\xC3\xA9t\xC3\xA9");
  std::filesystem::create_directory(dir + "/caf\xC3\xA9");
  std::ofstream(dir + "/caf\xC3\xA9/\xC3\xA9t\xC3\xA9.puz") << "x";
  const std::string dir1252 = testenv::HomeDir() + "/files-\xE9t\xE9";
  dlg::FileRequest req;
  req.folder = dir1252;
  req.filter = "Puzzles|*.puz|";
  dlg::FileDialog d(dialog, req, dlg::FileTexts());
  EXPECT_EQ(d.List()->Find("[caf\xE9]", true), 1);
  d.Name()->SetText("caf\xE9");
  d.Frame().Command(1);
  EXPECT_EQ(d.Folder(), dir1252 + "/caf\xE9");
  EXPECT_EQ(d.List()->Find("\xE9t\xE9.puz", true), 1);
  d.Name()->SetText("\xE9t\xE9.puz");
  d.Frame().Command(1);
  EXPECT_TRUE(d.Frame().Ended());
  EXPECT_EQ(d.Path(), dir1252 + "/caf\xE9/\xE9t\xE9.puz");
}

TEST_F(DialogTest, FileDialogCarriesNamesTheCodePageCannotHoldSoTheyOpen) {
  // A folder and a file with characters outside Windows-1252: the dialog lists them with the
  // escaped bytes every file name gets in the program, and the path it returns opens the file.
  const std::string jp = "\xE6\x97\xA5\xE6\x9C\xAC";  // two CJK characters in UTF-8
  std::string dir = testenv::NewDir(("files-" + jp).c_str());
  const std::string file = "\xC3\x89lan \xC3\xB1 \xC3\xBC " + jp + ".puz";
  std::filesystem::create_directory(dir + "/" + jp);
  std::ofstream(dir + "/" + jp + "/" + file) << "puzzle";
  const std::string shownDir = plat::PathFromNative(jp.c_str());
  const std::string shownFile = plat::PathFromNative(file.c_str());
  ASSERT_NE(shownFile.find(plat::kPathEscape), std::string::npos);
  EXPECT_EQ(shownFile.substr(0, 9), "\xC9lan \xF1 \xFC ");  // what the code page holds stays itself
  dlg::FileRequest req;
  req.folder = plat::PathFromNative(dir.c_str());
  req.filter = "Puzzles|*.puz|";
  dlg::FileDialog d(dialog, req, dlg::FileTexts());
  EXPECT_EQ(d.List()->Find("[" + shownDir + "]", true), 1);
  // Into the folder by its name as listed, then the file as listed.
  d.Name()->SetText(shownDir);
  d.Frame().Command(1);
  EXPECT_EQ(d.Folder(), req.folder + "/" + shownDir);
  int i = d.List()->Find(shownFile, true);
  ASSERT_GE(i, 0);
  d.Name()->SetText(d.List()->ItemText(i));
  d.Frame().Command(1);
  ASSERT_TRUE(d.Frame().Ended());
  EXPECT_EQ(d.Path(), req.folder + "/" + shownDir + "/" + shownFile);
  plat::FileHandle f = plat::OpenFile(d.Path().c_str(), 0);
  ASSERT_NE(f, plat::kNoFile);
  char buf[16] = {};
  EXPECT_EQ(plat::ReadFile(f, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "puzzle");
  plat::CloseFile(f);
}

TEST_F(DialogTest, FileDialogRefusesAMissingFileAndEntersFoldersByName) {
  std::string dir = testenv::NewDir("files2");
  std::filesystem::create_directory(dir + "/inner");
  std::ofstream(dir + "/inner/deep.puz") << "x";
  dlg::FileRequest req;
  req.folder = dir;
  req.filter = "Puzzles|*.puz|";
  dlg::FileDialog d(dialog, req, dlg::FileTexts());
  d.Name()->SetText("missing.puz");
  int beeps = hb->Beeps();
  d.Frame().Command(1);
  EXPECT_FALSE(d.Frame().Ended());
  EXPECT_EQ(hb->Beeps(), beeps + 1);
  d.Name()->SetText("inner");
  d.Frame().Command(1);
  EXPECT_EQ(d.Folder(), dir + "/inner");
  EXPECT_EQ(d.List()->Find("deep.puz", true), 1);
  // Saving adds the default extension.
  dlg::FileRequest save = req;
  save.save = true;
  save.default_ext = "puz";
  dlg::FileDialog s(dialog, save, dlg::FileTexts());
  s.Name()->SetText("new");
  s.Frame().Command(1);
  EXPECT_TRUE(s.Frame().Ended());
  EXPECT_EQ(s.Path(), dir + "/new.puz");
}

TEST_F(DialogTest, ColourDialogPicksSwatchesAndAddsCustomColours) {
  dlg::CustomColours custom;
  custom.fill(0x80808080);
  dlg::ColourDialog d(dialog, 0, custom, true, dlg::ColourTexts());
  ws->ShowWindow(d.Frame().Handle(), wm::Show::kShow);
  // The last basic colour is white; add it to the custom colours.
  gfx::Pt p = ws->ClientToScreen(d.Frame().Handle(), {10 + 7 * 25 + 5, 20 + 5 * 21 + 5});
  hb->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(d.Colour(), 0xFFFFFFu);
  d.Frame().Command(4);
  EXPECT_EQ(d.Custom()[0], 0xFFFFFFu);
  EXPECT_EQ(d.Custom()[1], 0x80808080u);
}

}  // namespace
