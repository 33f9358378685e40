// Every language laid out, and pictures of three windows in each: the real game window on the
// headless back end opens each of its dialogs, options windows, menus, the shelf window, the common
// dialogs and a message box for every string, in each of the six languages, and nothing the player
// should read may be cut off: no control's text wider or taller than the control, no control
// outside its window, no window beyond the screen, and no two items of one window or menu sharing
// an access letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/gamewindow.h"
#include "app/startup.h"
#include "engine/board/gamesession.h"
#include "engine/dialogs/gamedialog.h"
#include "engine/dialogs/wload.h"
#include "engine/dialogs/wsaveas.h"
#include "engine/making/wdedpuz.h"
#include "engine/making/wedpuz.h"
#include "engine/render/background.h"
#include "engine/windows/actionbar.h"
#include "engine/windows/boxes.h"
#include "engine/windows/wbox.h"
#include "engine/windows/wpuz.h"
#include "foundation/errorbox.h"
#include "foundation/fieldformat.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/textfmt.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/dialogtexts.h"
#include "framework/dictionarycompiler.h"
#include "framework/help.h"
#include "framework/languagemenu.h"
#include "framework/msgbox.h"
#include "framework/mubox.h"
#include "framework/popmenu.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "framework/tip.h"
#include "framework/wbaseinfo.h"
#include "framework/whelp.h"
#include "gifts/wbbgmsg.h"
#include "gifts/wgift.h"
#include "options/programoptions.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/controls/control.h"
#include "platform/dialogs/colourdialog.h"
#include "platform/dialogs/filedialog.h"
#include "platform/dialogs/fontdialog.h"
#include "shelf/wdir.h"
#include "support/golden.h"
#include "support/testenv.h"

namespace {

constexpr int kScreenW = 1024, kScreenH = 768;
// The question whether to save a changed game.
const char* const kLanguages[] = {"eng", "cas", "cat", "deu", "fra", "ita"};

// Compiles the shipped dictionary sources into folder; the sources that are missing or do not
// compile are named in *problems.
void CompileDictionaries(const std::string& folder, std::string* problems) {
  for (const char* code : kLanguages) {
    const std::string src = std::string(QV_SOURCE_DIR) + "/data/lang/" + code + ".txt";
    if (!std::filesystem::exists(src)) {
      *problems += std::string(" ") + code + ".txt is missing;";
      continue;
    }
    DictionaryCompiler c;
    if (!c.Parse((std::string(code) + ".txt").c_str(), testenv::ReadText(src))) {
      *problems += " " + c.Errors()[0] + ";";
      continue;
    }
    const std::vector<uint8_t> bytes = c.FileBytes({});
    testenv::WriteText(folder + "/QV40" + code + ".dix", std::string(bytes.begin(), bytes.end()));
  }
}

// The letter a text marks with "&" (upper case), or 0.
char AccessLetter(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); i++) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      i++;
      continue;
    }
    return ctl::UpperOf(text[i + 1]);
  }
  return 0;
}

// Collects the faults of the windows and menus it is shown.
class Inspector {
 public:
  Inspector(wm::WindowSystem& ws, std::string language) : ws_(ws), language_(std::move(language)) {}

  // A window on the screen: it stays on the screen, each visible control lies inside its parent
  // and shows its whole text, and no two of its controls share an access letter.
  void Window(wm::WinId top, const std::string& name) {
    inspected_.insert(name);
    const gfx::Box on = ws_.WindowRectOnScreen(top);
    const gfx::Box screen{0, 0, kScreenW, kScreenH};
    if (on.Intersect(screen) != on)
      Fault(name, "the window (" + Size(on) + ") reaches beyond the " + Size(screen) + " screen");
    std::map<char, std::vector<std::string>> letters;
    Walk(top, name, letters);
    Letters(name, letters);
  }

  // A box of the dialog description language: its painted texts lie inside it.
  void Box(MUBox& box, const std::string& name) {
    Window(box.Handle(), name);
    const gfx::Box client = ws_.ClientRect(box.Handle());
    for (const DialogLayout::Item& it : box.Layout().Items()) {
      if (it.kind != DialogLayout::Item::kText) continue;
      if (it.rect.x + it.rect.w > client.r || it.rect.y + it.rect.h > client.b)
        Fault(name, "the text \"" + std::string(it.text.c_str()) + "\" reaches beyond the box");
    }
  }

  // A menu with its submenus: it fits the screen and its items' access letters differ.
  void Menu(XPopMenu& menu, const std::string& name) {
    inspected_.insert(name);
    menu.Layout();
    if (menu.Width() > kScreenW || menu.Height() > kScreenH)
      Fault(name, "the menu is " + std::to_string(menu.Width()) + " x " +
                      std::to_string(menu.Height()) + ", larger than the screen");
    std::map<char, std::vector<std::string>> letters;
    for (const auto& item : menu.Items()) {
      if (item->id == 0) continue;
      if (item->text.IsBlank()) Fault(name, "item " + std::to_string(item->id) + " has no text");
      if (char c = AccessLetter(item->text.c_str())) letters[c].push_back(item->text.c_str());
      if (item->submenu) Menu(*item->submenu, name + " > " + item->text.c_str());
    }
    Letters(name, letters);
  }

  // The action bar: every button's label (or, on a button short of room, its picture alone)
  // fits its button.
  void ActionBar(AcBar& bar, const std::string& name) {
    inspected_.insert(name);
    for (const AcBar::Button& b : bar.Buttons()) {
      if (b.rect.IsEmpty()) continue;  // left out for room; it stays on the bar's menu
      const int need = b.compact && b.picture ? b.picture->Width() + AcBar::kCompactPadding
                                              : AcBar::ButtonWidth(b);
      if (need > b.rect.w)
        Fault(name, "the button \"" + std::string(b.label.c_str()) + "\" needs " +
                        std::to_string(need) + " px and has " + std::to_string(b.rect.w));
    }
  }

  const std::vector<std::string>& Faults() const { return faults_; }
  const std::set<std::string>& Inspected() const { return inspected_; }

 private:
  static std::string Size(const gfx::Box& b) {
    return std::to_string(b.Width()) + " x " + std::to_string(b.Height());
  }
  void Fault(const std::string& where, const std::string& what) {
    const std::string f = language_ + ": " + where + ": " + what;
    // The same fault of several menus of one kind (every piece's) is told once.
    if (std::find(faults_.begin(), faults_.end(), f) == faults_.end()) faults_.push_back(f);
  }

  void Walk(wm::WinId parent, const std::string& name,
            std::map<char, std::vector<std::string>>& letters) {
    const gfx::Box client = ws_.ClientRect(parent);
    for (wm::WinId c : ws_.Children(parent)) {
      if (!ws_.IsVisible(c)) continue;
      const ctl::Control* k = ctl::Control::FromHandle(c);
      const std::string text = k ? k->Text() : ws_.Title(c);
      const std::string what = "control " + std::to_string(k ? k->Id() : 0) + " \"" + text + "\"";
      const gfx::Box r = ws_.WindowRect(c);
      if (r.l < client.l || r.t < client.t || r.r > client.r || r.b > client.b)
        Fault(name, what + " lies outside its window");
      if (k != nullptr) {
        const gfx::Pt over = k->Overflow();
        if (over.x > 0)
          Fault(name, what + " is " + std::to_string(over.x) + " px too wide (" +
                          std::to_string(r.Width()) + " px)");
        if (over.y > 0) Fault(name, what + " is " + std::to_string(over.y) + " px too tall");
        const ctl::Kind kind = k->GetKind();
        if (kind == ctl::kPush || kind == ctl::kCheck || kind == ctl::kRadio ||
            kind == ctl::kLabel) {
          if (char letter = AccessLetter(text)) letters[letter].push_back(text);
        }
      }
      Walk(c, name, letters);
    }
  }

  void Letters(const std::string& name, const std::map<char, std::vector<std::string>>& letters) {
    for (const auto& [letter, texts] : letters) {
      if (texts.size() < 2) continue;
      std::string all;
      for (const std::string& t : texts) all += " \"" + t + "\"";
      Fault(name, std::string("access letter ") + letter + " is shared by" + all);
    }
  }

  wm::WindowSystem& ws_;
  std::string language_;
  std::vector<std::string> faults_;
  std::set<std::string> inspected_;
};

// The class names the inspection tells windows by.
const char* const kWindowClasses[] = {
    "WLoad",       "WSaveAs", "WPassw", "WResize",  "WBkgChooser", "WMakePuzzke",
    "WPrint",      "WSound",  "WDir",   "WOptions", "WAdvanced",   "WGameOptions",
    "WBoxOptions", "WHelp",   "MUBox",  "WGift",    "WMsgInPuz",   "WBBGMsg"};

std::string ClassOf(::Window& w) {
  for (const char* c : kWindowClasses)
    if (w.IsA(c, true)) return c;
  return "Window";
}

class Languages : public ::testing::TestWithParam<const char*> {
 protected:
  Languages() {
    testenv::ClearErrorBoxes();
    auto backend = std::make_unique<wm::HeadlessBackend>(kScreenW, kScreenH);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    static int count = 0;
    home = testenv::NewDir(("languages_" + std::to_string(++count)).c_str());
    Settings().Open((home + "/Qvdl").c_str(), true);
    Background::SetTextureFolder((std::string(QV_SOURCE_DIR) + "/data/textures").c_str());
    puzzle = home + "/ladybird.puz";
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(
        ReadWholeFile((std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz").c_str(), bytes)
            .Ok());
    EXPECT_TRUE(
        WriteFileAtomic(puzzle.c_str(), bytes.data(), static_cast<long>(bytes.size())).Ok());
  }
  ~Languages() override {
    SetSeparators(thousands_, decimal_);
    GameDialog::SetShowHook(nullptr);
    WBaseInfo::SetShowHook(nullptr);
    app->SetIdleRoutine(nullptr);
    if (GameMainWindow* w = window_ref.Get()) w->Destroy(0);
    Background::SetTextureFolder("");
    InstallTraductor(nullptr);
    app.reset();
    g_gameOptions = 0;
    TheOptions() = ProgramOptions();
  }

  // Starts the translator on the language with every shipped dictionary beside it.
  testing::AssertionResult StartLanguage(const char* code) {
    const std::string dir = home + "/dix";
    std::filesystem::create_directories(dir);
    std::string problems;
    CompileDictionaries(dir, &problems);
    if (!std::filesystem::exists(dir + "/QV40" + code + ".dix"))
      return testing::AssertionFailure() << "no dictionary for " << code << ":" << problems;
    if (StartTranslator(code, "eng,cas,cat,deu,fra,ita", "QV40", dir.c_str()).Failed())
      return testing::AssertionFailure() << "the " << code << " dictionary does not load";
    return testing::AssertionSuccess();
  }

  // Every dialog, options window and box that shows is inspected, then answered with key.
  void InspectEveryWindow(Inspector& in, int key) {
    GameDialog::SetShowHook([this, &in, key](GameDialog& d) {
      in.Window(d.Handle(), ClassOf(d));
      // The shelf window stays on Escape and Cancel: OK closes it.
      if (d.IsA("WDir")) {
        app->SendCommand(&d, kIdOk);
      } else {
        hb->KeyDown(key);
      }
    });
    WBaseInfo::SetShowHook([this, &in](WBaseInfo& w) {
      in.Window(w.Handle(), ClassOf(w));
      hb->KeyDown(wm::kKeyEscape);
    });
    auto seen = std::make_shared<std::set<uint64_t>>();
    app->SetIdleRoutine([this, &in, seen] {
      for (::Window* w : app->Windows()) {
        if (!w->IsA("MUBox") || !app->Wm().IsVisible(w->Handle())) continue;
        if (!seen->insert(w->Serial()).second) continue;
        auto* box = static_cast<MUBox*>(w);
        std::string text;
        for (const DialogLayout::Item& it : box->Layout().Items())
          if (it.kind == DialogLayout::Item::kText) text += it.text.c_str();
        in.Box(*box, "message box \"" + text.substr(0, 60) + "\"");
        hb->KeyDown(wm::kKeyEscape);
        return;
      }
    });
  }

  void Command(EventHandler* target, int id) {
    CommandEvent c(id, 0);
    target->HandleEvent(c);
  }

  template <class T>
  T* Find(const char* cls) {
    for (::Window* w : app->Windows())
      if (w->IsA(cls)) return static_cast<T*>(w);
    return nullptr;
  }

  // The number separators a dictionary sets are the process's; they are put back.
  const char thousands_ = ThousandsSeparator(), decimal_ = DecimalSeparator();
  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
  std::string home, puzzle;
  GameMainWindow* window = nullptr;
  WindowRefOf<GameMainWindow> window_ref;
};

TEST_P(Languages, NothingIsCutOff) {
  const char* code = GetParam();
  ASSERT_TRUE(StartLanguage(code));
  Inspector in(app->Wm(), code);

  // The game window with the sample: its load dialog is inspected on the way and taken as it
  // comes.
  InspectEveryWindow(in, wm::kKeyEnter);
  window = new GameMainWindow(puzzle.c_str());
  window_ref = WindowRefOf<GameMainWindow>(window);
  ASSERT_TRUE(window->Open("Quorvandil"));
  ASSERT_TRUE(window->Game().HasGame());
  app->Wm().ShowWindow(window->Handle(), wm::Show::kMaximise);

  // Every window the game's commands open, answered with Escape.
  InspectEveryWindow(in, wm::kKeyEscape);
  Puz& puz = window->Game().puz;
  for (int id : {103, 1303, 1106, 1112, 1008, 1009, 2550, 6018, 1300}) Command(&puz, id);
  if (WBox* box = Find<WBox>("WBox")) app->SendCommand(box, cmd::kBoxOptions);
  RunShelfWindow(nullptr, "*", false);
  help::Show(1);
  if (WHelp* help = help::OpenWindow()) {
    in.Window(help->Handle(), "WHelp");
    help->Destroy(0);
  }

  // The puzzle editor with its making panel, on one of the program's pictures.
  MakerHooks maker;
  maker.shelf_folder = home.c_str();
  maker.ask = [](int, unsigned) { return 1; };
  maker.gift_panel = gifts::GiftPanelOpener(gifts::GiftHooks());
  maker.edit_messages = gifts::MessagesEditor();
  const std::string picture = std::string(QV_SOURCE_DIR) + "/data/textures/tex_0.jpg";
  if (WEdPuz* editor = MakePuzzle(nullptr, picture.c_str(), nullptr, maker)) {
    app->Wm().UpdateAll();
    in.Window(editor->Handle(), "WEdPuz");
    if (editor->Panel() != nullptr) in.Window(editor->Panel()->Handle(), "WDEdPuz");
    // The gift panel over the same picture, and its messages dialog.
    if (editor->SwitchToGift() && editor->GiftPanel() != nullptr) {
      app->Wm().UpdateAll();
      in.Window(editor->GiftPanel()->Handle(), "WGift");
    }
    editor->EditMessages();
    editor->Destroy(0);
  }

  // The menus of the board, its clock and a box, with the language chooser.
  struct Owner : EventHandler {
  } owner;
  {
    XPopMenu menu(&owner);
    puz.FillPopMenu(menu, Puz::kMenuBoard);
    in.Menu(menu, "board menu");
  }
  {
    XPopMenu menu(&owner);
    puz.FillPopMenu(menu, Puz::kMenuClock);
    in.Menu(menu, "clock menu");
  }
  if (WBox* box = Find<WBox>("WBox")) {
    XPopMenu menu(box);
    box->FillPopMenu(menu);
    in.Menu(menu, "box menu");
  }
  // The menu of every piece: which items a piece's menu has depends on where it lies (whether
  // it covers others, whether its partner can be shown).
  for (int i = 0; window->Board() != nullptr && i < puz.Count(); i++) {
    XPopMenu menu(&owner);
    window->Board()->FillPieceMenu(menu, puz.Piece(i), Point{10, 10});
    in.Menu(menu, "piece menu");
  }
  if (AcBar* bar = Find<AcBar>("AcBar")) in.ActionBar(*bar, "action bar");

  // The common dialogs with the program's captions.
  {
    dlg::FileRequest open;
    dlg::FileDialog file(0, open, FileDialogTexts());
    in.Window(file.Frame().Handle(), "file dialog");
    dlg::FileRequest save;
    save.save = true;
    dlg::FileDialog saving(0, save, FileDialogTexts());
    in.Window(saving.Frame().Handle(), "save file dialog");
    dlg::CustomColours custom;
    custom.fill(0x80808080);
    dlg::ColourDialog colour(0, gfx::Rgb(255, 255, 255), custom, true, ColourDialogTexts());
    in.Window(colour.Frame().Handle(), "colour dialog");
    dlg::PrinterDialog printer(0, PrinterDialogTexts());
    in.Window(printer.Frame().Handle(), "printer choice");
    dlg::FontDialog font(0, dlg::FontChoice(), FontDialogTexts());
    in.Window(font.Frame().Handle(), "font dialog");
  }
  // A sender's message as the recipient sees it, with a link.
  gifts::ShowGiftMessage(nullptr, "Ladybird", "A long message of the sender to see the lines wrap.",
                         "http://example.org");
  {}

  // Every string of the dictionary as the text of a question box.
  Traductor* t = TheTraductor();
  for (int id = 1; id < 30000; id++) {
    const VString text = t->Lookup(kDictString, id, 0, 0, kTrNoFallback);
    if (text.IsBlank()) continue;
    MessageBox(nullptr, text.c_str(), MessageBoxTitle(), kMbYesNoCancel | kMbIconQuestion);
  }

  for (const char* cls :
       {"WLoad",       "WSaveAs",    "WResize",     "WOptions",    "WAdvanced",   "WGameOptions",
        "WPrint",      "WSound",     "WBkgChooser", "WMakePuzzke", "WBoxOptions", "WDir",
        "WHelp",       "WEdPuz",     "WDEdPuz",     "WGift",       "WMsgInPuz",   "WBBGMsg",
        "font dialog", "board menu", "piece menu",  "box menu",    "action bar"})
    EXPECT_TRUE(in.Inspected().count(cls)) << cls << " was not shown";
  std::string all;
  for (const std::string& f : in.Faults()) all += "\n  " + f;
  EXPECT_TRUE(in.Faults().empty()) << in.Faults().size() << " faults:" << all;
}

// The load dialog, the save dialog and the save question as the player sees them in each
// language, compared with their goldens.
TEST_P(Languages, Pictures) {
  const char* code = GetParam();
  ASSERT_TRUE(StartLanguage(code));
  std::unique_ptr<gfx::Surface> shot;
  GameDialog::SetShowHook([&](GameDialog& d) {
    app->Wm().UpdateAll();
    shot = app->Wm().GrabWindow(d.Handle());
    hb->KeyDown(wm::kKeyEscape);
  });
  OpenRequest request;
  EXPECT_FALSE(RunLoadDialog(nullptr, puzzle.c_str(), &request, 1000, 700));
  ASSERT_TRUE(shot);
  EXPECT_TRUE(
      testgolden::MatchesGolden(*shot, "languages", (std::string("wload_") + code).c_str()));

  GameSession game;
  game.client_width = 1000;
  game.client_height = 700;
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = 0;
  ASSERT_TRUE(game.OpenPuzzle(r).Ok());
  shot.reset();
  Status saved = RunSaveDialog(nullptr, game);
  EXPECT_EQ(saved.Take(), 1) << "cancelled";
  ASSERT_TRUE(shot);
  EXPECT_TRUE(
      testgolden::MatchesGolden(*shot, "languages", (std::string("wsaveas_") + code).c_str()));

  shot.reset();
  app->SetIdleRoutine([&] {
    if (shot) return;
    for (::Window* w : app->Windows()) {
      if (!w->IsA("MUBox") || !app->Wm().IsVisible(w->Handle())) continue;
      app->Wm().UpdateAll();
      shot = app->Wm().GrabWindow(w->Handle());
      hb->KeyDown(wm::kKeyEscape);
      return;
    }
  });
  MessageBoxId(nullptr, txt::kGameChanged, kMbYesNoCancel | kMbIconQuestion);
  app->SetIdleRoutine(nullptr);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(
      testgolden::MatchesGolden(*shot, "languages", (std::string("msgbox_save_") + code).c_str()));
}

INSTANTIATE_TEST_SUITE_P(EachLanguage, Languages, ::testing::ValuesIn(kLanguages),
                         [](const testing::TestParamInfo<const char*>& p) {
                           return std::string(p.param);
                         });

// The switch tests start in English.
class LanguageSwitch : public Languages {};

// A text the previous language's dictionary holds comes back in the new language's words, in
// the form it was shown; other texts stay.
TEST_F(LanguageSwitch, TextsOfThePreviousLanguageAreRetranslated) {
  ASSERT_TRUE(StartLanguage("eng"));
  Traductor* t = TheTraductor();
  const std::string options = tr::Label(1106).c_str();  // with its access-key mark and dots
  ASSERT_TRUE(t->SelectLanguage("ita", false));
  struct Case {
    std::string shown;
    std::string want;
  } cases[] = {
      {"Cancel", tr::Label(2).c_str()},
      {options, tr::Label(1106).c_str()},
      {"Options...", tr::PlainLabel(1106).c_str()},
      {"Options", tr::TitleLabel(1106).c_str()},
      {"Ladybird at dawn", "Ladybird at dawn"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(t->Retranslate(c.shown), c.want) << c.shown;
}

// Switching the language while a game is open turns what is on the screen into the new
// language: the open options window (its buttons, boxes, headings and title), the action bar,
// the help window and the board's menu.
TEST_F(LanguageSwitch, ReachesEveryOpenWindow) {
  ASSERT_TRUE(StartLanguage("eng"));
  GameDialog::SetShowHook([this](GameDialog&) { hb->KeyDown(wm::kKeyEnter); });
  window = new GameMainWindow(puzzle.c_str());
  window_ref = WindowRefOf<GameMainWindow>(window);
  ASSERT_TRUE(window->Open("Quorvandil"));
  help::Show(1);
  ASSERT_NE(help::OpenWindow(), nullptr);

  std::map<int, std::string> seen;
  std::string title, heading;
  WBaseInfo::SetShowHook([&](WBaseInfo& w) {
    ASSERT_TRUE(TheTraductor()->SelectLanguage("ita", false));
    app->Wm().UpdateAll();
    for (int id : {1, 2, 2500, 2501})
      if (Control* c = w.ControlById(id)) seen[id] = c->GetText().c_str();
    title = app->Wm().Title(w.Handle());
    hb->KeyDown(wm::kKeyEscape);
  });
  CommandEvent options(1106, 0);
  window->Game().puz.HandleEvent(options);
  ASSERT_STREQ(TheTraductor()->CurrentLanguage().c_str(), "ita");
  EXPECT_EQ(seen[2], tr::Label(2).c_str());
  EXPECT_EQ(seen[2500], tr::String(2500).c_str());
  EXPECT_EQ(seen[2501], tr::String(2501).c_str());
  EXPECT_EQ(title, tr::TitleLabel(1106).c_str());

  AcBar* bar = Find<AcBar>("AcBar");
  ASSERT_NE(bar, nullptr);
  for (const AcBar::Button& b : bar->Buttons()) {
    std::string want = tr::PlainLabel(b.command).c_str();
    EXPECT_EQ(std::string(b.label.c_str()), want) << b.command;
  }
  EXPECT_EQ(app->Wm().Title(help::OpenWindow()->Handle()), tr::String(txt::kTitleOfHelp).c_str());
  struct Owner : EventHandler {
  } owner;
  XPopMenu menu(&owner);
  window->Game().puz.FillPopMenu(menu, Puz::kMenuBoard);
  menu.Layout();
  EXPECT_EQ(std::string(menu.Items()[0]->text.c_str()), tr::Label(menu.Items()[0]->id).c_str());
  help::OpenWindow()->Destroy(0);
}

// A box whose caller gave it a finished text (the dictionary's, as the question to save is)
// shows that text in the new language after a switch, and its buttons too.
TEST_F(LanguageSwitch, BoxesWithTheirCallersTextsFollow) {
  ASSERT_TRUE(StartLanguage("eng"));
  const VString english = tr::String(txt::kGameChanged);
  std::string shown;
  bool switched = false;
  app->SetIdleRoutine([&] {
    for (::Window* w : app->Windows()) {
      if (!w->IsA("MUBox") || !app->Wm().IsVisible(w->Handle())) continue;
      auto* box = static_cast<MUBox*>(w);
      if (!switched) {
        switched = true;
        ASSERT_TRUE(TheTraductor()->SelectLanguage("ita", false));
        return;
      }
      for (const DialogLayout::Item& it : box->Layout().Items())
        if (it.kind == DialogLayout::Item::kText) shown += it.text.c_str();
      if (Control* c = box->ControlById(4)) shown += std::string("|") + c->GetText().c_str();
      hb->KeyDown(wm::kKeyEscape);
      return;
    }
  });
  MessageBox(nullptr, english.c_str(), MessageBoxTitle(), kMbYesNoCancel | kMbIconQuestion);
  app->SetIdleRoutine(nullptr);
  EXPECT_EQ(shown, std::string(tr::String(txt::kGameChanged).c_str()) + "|" + tr::Label(4).c_str());
}

// Numbers are written with the separators of the language shown, and follow a switch.
TEST_F(LanguageSwitch, NumbersFollowTheLanguage) {
  ASSERT_TRUE(StartLanguage("eng"));
  const FieldFormat format = FieldFormat::Parse("#10.2,");
  struct Case {
    const char* language;
    const char* shown;
  } cases[] = {
      {"eng", "1,234,567.89"},
      {"deu", "1.234.567,89"},
      {"fra",
       "1\xA0"
       "234\xA0"
       "567,89"},
      {"ita", "1.234.567,89"},
      {"cas", "1.234.567,89"},
      {"cat", "1.234.567,89"},
      {"eng", "1,234,567.89"},
  };
  for (const Case& c : cases) {
    TheTraductor()->SelectLanguage(c.language, false);
    EXPECT_STREQ(format.FormatNumber(1234567.891).c_str(), c.shown) << c.language;
  }
}

// The shelf window's language chooser switches the program, and the shelf window's own buttons
// speak the new language at once.
TEST_F(LanguageSwitch, TheShelfWindowChoosesTheLanguage) {
  ASSERT_TRUE(StartLanguage("eng"));
  const int italian = TheTraductor()->IndexOf("ita");
  ASSERT_GE(italian, 0);
  std::string open_label;
  GameDialog::SetShowHook([&](GameDialog& d) {
    app->SendCommand(&d, cmd::kLanguageFirst + italian);
    if (Control* c = d.ControlById(kIdShelfOpen)) open_label = c->GetText().c_str();
    app->SendCommand(&d, kIdOk);
  });
  RunShelfWindow(nullptr, "*", false);
  EXPECT_STREQ(TheTraductor()->CurrentLanguage().c_str(), "ita");
  EXPECT_EQ(open_label, tr::Label(kIdShelfOpen).c_str());
  EXPECT_STREQ(Settings().Get("Main", "lang"), "ita") << "the choice is kept";
}

}  // namespace
