// The pop-up menu: its layout, where item texts come from, and choosing with keys and the mouse
// on the headless back end.
#include "framework/popmenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/dictionarycompiler.h"
#include "framework/infoctl.h"
#include "framework/texts.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/gfx/surface.h"
#include "support/testenv.h"

namespace {

// An owner that names some items and records what it hears.
class MenuOwner : public EventHandler {
 public:
  intptr_t HandleEvent(Event& ev) override {
    switch (ev.code) {
      case EV_MENUOPEN:
        log.push_back(static_cast<MenuOpenEvent&>(ev).open ? "open" : "closed");
        return ev.Handle();
      case EV_CTLINFO: {
        InfoCtl* info = static_cast<CtlInfoEvent&>(ev).info;
        if (info->id == 501) info->text = "&Turn";
        if (info->id == 502) info->text = "Pin", info->tip = "Ctrl+P";
        return ev.Handle();
      }
      case EV_COMMAND:
        log.push_back("command" + std::to_string(static_cast<CommandEvent&>(ev).id));
        return ev.Handle();
    }
    return EventHandler::HandleEvent(ev);
  }
  std::vector<std::string> log;
};

class PopMenuTest : public ::testing::Test {
 protected:
  PopMenuTest() {
    auto backend = std::make_unique<wm::HeadlessBackend>(640, 480);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
  }
  ~PopMenuTest() override { app.reset(); }

  // Turn, Pin, a separator, a disabled item, and a submenu of two.
  std::unique_ptr<XPopMenu> Sample() {
    auto m = std::make_unique<XPopMenu>(&owner);
    m->AddItem(501);
    m->AddItem(502);
    m->AddItem(0);
    m->AddItem(503, false).text = "Disabled";
    auto sub = std::make_unique<XPopMenu>(&owner);
    sub->AddItem(601).text = "First";
    sub->AddItem(602).text = "Second";
    m->AddItem(504, true, std::move(sub)).text = "More";
    return m;
  }

  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
  MenuOwner owner;
};

TEST_F(PopMenuTest, LayoutStacksItemsAndSeparators) {
  auto m = Sample();
  m->Layout();
  const auto& items = m->Items();
  const int h = m->ItemHeight();
  EXPECT_GE(h, 14);
  EXPECT_STREQ(items[0]->text.c_str(), "&Turn");
  EXPECT_STREQ(items[1]->hint.c_str(), "Ctrl+P");
  std::vector<int> ys, want = {2, 2 + h, 2 + 2 * h, 2 + 2 * h + 6, 2 + 3 * h + 6};
  for (const auto& item : items) ys.push_back(item->y);
  EXPECT_EQ(ys, want);
  EXPECT_EQ(m->Height(), 2 + 4 * h + 6 + 2);
  EXPECT_EQ(m->ItemAt(10, 2 + h + 1), 1);
  EXPECT_EQ(m->ItemAt(10, 2 + 2 * h + 2), 2);  // the separator
  EXPECT_EQ(m->ItemAt(m->Width() + 5, 2 + h + 1), -1);
  EXPECT_EQ(m->ItemAt(10, m->Height()), -1);

  // A hint widens its item: the menu is as wide as its widest item.
  XPopMenu plain(&owner), hinted(&owner);
  plain.AddItem(1).text = "Pin";
  hinted.AddItem(1).text = "Pin";
  hinted.Items()[0]->hint = "Ctrl+P";
  plain.Layout();
  hinted.Layout();
  EXPECT_GT(hinted.Width(), plain.Width() + 20);
  // A picture adds its width, and its height when taller than the text.
  XPopMenu pictured(&owner);
  pictured.AddItem(1).text = "Pin";
  pictured.Items()[0]->picture = gfx::Surface::Create(20, 24, 32);
  pictured.Layout();
  EXPECT_EQ(pictured.Width(), plain.Width() + 20);
  EXPECT_EQ(pictured.ItemHeight(), 26);
}

TEST_F(PopMenuTest, TextsTheOwnerLeavesOutComeFromTheDictionary) {
  DictionaryCompiler c;
  c.SetLanguage("eng");
  c.Add(2, 505, 0, 0, "&Save");
  c.Add(4, 506, 0, 0, "Arrange the pieces");
  std::vector<uint8_t> bytes = c.FileBytes({});
  const std::string dir = testenv::NewDir("menu_dix");
  testenv::WriteText(dir + "/QV40eng.dix", std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(StartTranslator("eng", "eng", "QV40", dir.c_str()).Ok());
  XPopMenu m(&owner);
  m.AddItem(501);
  m.AddItem(505);
  m.AddItem(506);
  m.AddItem(507);
  m.Layout();
  EXPECT_STREQ(m.Items()[0]->text.c_str(), "&Turn");  // the owner's
  EXPECT_STREQ(m.Items()[1]->text.c_str(), "&Save");  // no tip: the label
  EXPECT_STREQ(m.Items()[2]->text.c_str(), "Arrange the pieces");
  EXPECT_STREQ(m.Items()[3]->text.c_str(), "");  // nothing anywhere
  InstallTraductor(nullptr);
}

TEST_F(PopMenuTest, KeysChooseSkippingSeparatorsAndDisabledItems) {
  struct Case {
    std::vector<int> keys;
    int chosen;
  } cases[] = {
      {{wm::kKeyDown, wm::kKeyDown, wm::kKeyEnter}, 502},
      // Enter on More opens the submenu; Escape closes it, then the menu.
      {{wm::kKeyDown, wm::kKeyDown, wm::kKeyDown, wm::kKeyEnter, wm::kKeyEscape, wm::kKeyEscape},
       0},
      {{wm::kKeyUp, wm::kKeyRight, wm::kKeyDown, wm::kKeyDown, wm::kKeyEnter}, 602},
      {{wm::kKeyUp, wm::kKeyRight, wm::kKeyLeft, wm::kKeyUp, wm::kKeyEnter}, 502},
      {{wm::kKeyDown, wm::kKeyEscape}, 0},
  };
  for (const Case& c : cases) {
    owner.log.clear();
    auto m = Sample();
    for (int k : c.keys) hb->KeyDown(k);
    EXPECT_EQ(m->Show({100, 100}), c.chosen) << c.keys.size();
    std::vector<std::string> want = {"open", "closed"};
    if (c.chosen) want.push_back("command" + std::to_string(c.chosen));
    EXPECT_EQ(owner.log, want) << c.keys.size();
    EXPECT_TRUE(app->Windows().empty());
  }
}

// A typed letter chooses the enabled item that marks it, opening a submenu; an unmarked or
// disabled letter does nothing.
TEST_F(PopMenuTest, AccessLettersChooseTheirItems) {
  struct Case {
    const char* typed;
    int chosen;
  } cases[] = {
      {"v", 702},   // "Sa&ve as" before "&Save" is reached by its own letter
      {"S", 701},   // capitals and small letters alike
      {"mf", 601},  // "&More" opens the submenu, "&First" chooses in it
      {"d", 0},     // the disabled item's letter
      {"q", 0},     // no item marks it
  };
  for (const Case& c : cases) {
    auto m = std::make_unique<XPopMenu>(&owner);
    m->AddItem(701).text = "&Save";
    m->AddItem(702).text = "Sa&ve as";
    m->AddItem(703, false).text = "&Disabled";
    auto sub = std::make_unique<XPopMenu>(&owner);
    sub->AddItem(601).text = "&First";
    sub->AddItem(602).text = "&Second";
    m->AddItem(504, true, std::move(sub)).text = "&More";
    hb->Text(c.typed);
    if (c.chosen == 0) hb->KeyDown(wm::kKeyEscape);
    EXPECT_EQ(m->Show({100, 100}), c.chosen) << c.typed;
  }
}

TEST_F(PopMenuTest, MouseChoosesAnItemAndAPressOutsideCloses) {
  auto m = Sample();
  m->Layout();
  const int h = m->ItemHeight();
  hb->MouseMove(110, 100 + 2 + h + h / 2);
  hb->Click(110, 100 + 2 + h + h / 2);
  EXPECT_EQ(m->Show({100, 100}), 502);

  auto again = Sample();
  hb->Click(20, 20);
  EXPECT_EQ(again->Show({100, 100}), 0);
  // A click on the disabled item chooses nothing; the menu stays until Escape.
  auto disabled = Sample();
  hb->Click(110, 100 + 2 + 2 * h + 6 + h / 2);
  hb->KeyDown(wm::kKeyEscape);
  EXPECT_EQ(disabled->Show({100, 100}), 0);
  EXPECT_TRUE(app->Windows().empty());
}

TEST_F(PopMenuTest, MenuStaysOnTheScreen) {
  auto m = Sample();
  gfx::Box where;
  // Opened at the bottom right corner, the menu moves up and left to fit.
  m->Layout();
  const int w = m->Width(), h = m->Height();
  app->SetIdleRoutine([&] {
    if (app->Windows().empty() || !where.Empty()) return;
    where = app->Wm().WindowRectOnScreen(app->Windows()[0]->Handle());
    hb->KeyDown(wm::kKeyEscape);
  });
  EXPECT_EQ(m->Show({630, 470}), 0);
  app->SetIdleRoutine(nullptr);
  EXPECT_EQ(where, gfx::Box::Xywh(640 - w, 480 - h, w, h));
}

}  // namespace
