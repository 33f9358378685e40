// Open boxes follow a switch of the language: texts they took from the dictionary are looked up
// again, the box is laid out again and repainted, and what the user typed stays.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/control.h"
#include "framework/dictionarycompiler.h"
#include "framework/msgbox.h"
#include "framework/mubox.h"
#include "framework/popmenu.h"
#include "framework/texts.h"
#include "framework/traductor.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/testenv.h"

namespace {

constexpr uint16_t kStepEvent = 60000;

// Runs a step from inside the modal loop of an open box.
class Step : public EventHandler {
 public:
  explicit Step(std::function<void()> f) : f_(std::move(f)) {}
  intptr_t HandleEvent(Event& ev) override {
    if (ev.code == kStepEvent) {
      f_();
      return ev.Handle();
    }
    return EventHandler::HandleEvent(ev);
  }

 private:
  std::function<void()> f_;
};

class MUBoxLanguage : public ::testing::Test {
 protected:
  MUBoxLanguage() {
    testenv::ClearErrorBoxes();
    folder_ = testenv::NewDir("mubox-language");
    Write("eng", "OK", "Cancel", "Save the game?", "Saving", "Your name:");
    // The German texts are much longer, so that the box has to grow.
    Write("deu", "Jawohl, gut so", "Lieber doch nicht", "Soll das Spiel gespeichert werden?",
          "Speichern des Spiels", "Wie heisst du denn eigentlich:");
    auto backend = std::make_unique<wm::HeadlessBackend>(800, 600);
    hb_ = backend.get();
    app_ = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
    auto t = std::make_unique<Traductor>();
    t->SetFolder(folder_.c_str());
    EXPECT_TRUE(t->file("eng", "QV40", "eng,deu").Ok());
    InstallTraductor(std::move(t));
  }
  ~MUBoxLanguage() override {
    app_.reset();
    InstallTraductor(nullptr);
    EXPECT_TRUE(testenv::ErrorBoxes().empty());
  }

  void Write(const char* code, const char* ok, const char* cancel, const char* text,
             const char* title, const char* prompt) {
    DictionaryCompiler c;
    c.Add(2, 1, 0, 0, ok);
    c.Add(2, 2, 0, 0, cancel);
    c.Add(1, 500, 0, 0, text);
    c.Add(1, 501, 0, 0, title);
    c.Add(1, 502, 0, 0, prompt);
    c.Add(2, 700, 0, 0, std::string(prompt) + " (menu)");
    std::vector<uint8_t> bytes = c.FileBytes({});
    std::ofstream(folder_ + "/QV40" + code + ".dix", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  MUBox* OpenBox() const {
    for (Window* w : app_->Windows())
      if (w->IsA("MUBox")) return static_cast<MUBox*>(w);
    return nullptr;
  }

  // The texts the box painted last, in order.
  static std::vector<std::string> PaintedTexts(const MUBox& box) {
    std::vector<std::string> texts;
    for (const DialogLayout::Item& item : box.Layout().Items())
      if (item.kind == DialogLayout::Item::kText) texts.push_back(item.text.c_str());
    return texts;
  }

  std::string Title(const MUBox& box) const { return app_->Wm().Title(box.Handle()); }

  // Switches to German while a box is open, checks it with check, then answers it with Enter.
  void SwitchInside(std::function<void(MUBox&)> check) {
    step_ = std::make_unique<Step>([this, check] {
      MUBox* box = OpenBox();
      ASSERT_NE(box, nullptr);
      app_->Wm().Update(box->Handle());  // nothing left to paint from the opening
      ASSERT_TRUE(TheTraductor()->SelectLanguage("deu", false));
      app_->Wm().Update(box->Handle());
      // Laid out afresh (two passes) and painted once more.
      EXPECT_EQ(box->Layout().PassCount(), 3);
      check(*box);
      hb_->KeyDown(wm::kKeyEnter);
    });
    app_->Post(step_.get(), new Event(kStepEvent, EVF_OWNED));
  }

  std::string folder_;
  wm::HeadlessBackend* hb_;
  std::unique_ptr<App> app_;
  std::unique_ptr<Step> step_;
};

TEST_F(MUBoxLanguage, MessageBoxByNumberTakesTheNewTexts) {
  SwitchInside([&](MUBox& box) {
    EXPECT_EQ(Title(box), "Speichern des Spiels");
    EXPECT_EQ(PaintedTexts(box), std::vector<std::string>{"Soll das Spiel gespeichert werden?"});
    EXPECT_STREQ(box.ControlById(1)->GetText().c_str(), "Jawohl, gut so");
    EXPECT_STREQ(box.ControlById(2)->GetText().c_str(), "Lieber doch nicht");
    // The buttons grew to their new labels and still sit side by side inside the box.
    const Rect ok = box.ControlById(1)->GetRect(1), cancel = box.ControlById(2)->GetRect(1);
    const gfx::Box client = app_->Wm().ClientRect(box.Handle());
    EXPECT_LE(ok.x + ok.w, cancel.x);
    EXPECT_LE(cancel.x + cancel.w, client.Width());
  });
  EXPECT_EQ(MessageBoxId(nullptr, 500, kMbOkCancel | kMbIconQuestion, 501), kIdOk);
}

TEST_F(MUBoxLanguage, DescribedBoxRelabelsButKeepsWhatWasTyped) {
  Rect before;
  auto* box =
      new MUBox("{tit:Name}{IDS(502)}{inp:120}{lin}{btns{OK}{CANCEL}}", nullptr, nullptr, false);
  step_ = std::make_unique<Step>([&] {
    before = box->ControlById(1000)->GetRect(1);
    box->ControlById(1000)->SetText("Anna");
  });
  app_->Post(step_.get(), new Event(kStepEvent, EVF_OWNED));
  auto first = std::move(step_);
  SwitchInside([&](MUBox& b) {
    EXPECT_EQ(Title(b), "Name");  // a literal title stays
    EXPECT_EQ(PaintedTexts(b), std::vector<std::string>{"Wie heisst du denn eigentlich:"});
    Control* edit = b.ControlById(1000);
    EXPECT_STREQ(edit->GetText().c_str(), "Anna");
    // The longer prompt pushes the edit to the right; it keeps its size.
    const Rect after = edit->GetRect(1);
    EXPECT_GT(after.x, before.x);
    EXPECT_EQ(after.w, before.w);
    EXPECT_STREQ(b.ControlById(2)->GetText().c_str(), "Lieber doch nicht");
  });
  EXPECT_EQ(box->Run(), kIdOk);
}

TEST_F(MUBoxLanguage, OpenMenuTakesTheNewTextsAndSize) {
  XPopMenu menu(nullptr);
  menu.AddItem(700);
  menu.AddItem(701).text = "Fixed";
  int width_before = 0;
  step_ = std::make_unique<Step>([&] {
    ASSERT_EQ(app_->Windows().size(), 1u);
    const wm::WinId win = app_->Windows()[0]->Handle();
    width_before = menu.Width();
    ASSERT_TRUE(TheTraductor()->SelectLanguage("deu", false));
    EXPECT_STREQ(menu.Items()[0]->text.c_str(), "Wie heisst du denn eigentlich: (menu)");
    EXPECT_STREQ(menu.Items()[1]->text.c_str(), "Fixed");  // the caller's own text stays
    EXPECT_GT(menu.Width(), width_before);
    EXPECT_EQ(app_->Wm().WindowRectOnScreen(win).Width(), menu.Width());
    hb_->KeyDown(wm::kKeyEscape);
  });
  app_->Post(step_.get(), new Event(kStepEvent, EVF_OWNED));
  EXPECT_EQ(menu.Show({10, 10}), 0);
  EXPECT_GT(width_before, 0);
}

}  // namespace
