// The program's own credits: what they name, and one frame of them as the player sees it.
#include "app/credits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/wcredits.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/english.h"
#include "support/golden.h"

namespace {

class Stopper : public EventHandler {
 public:
  intptr_t HandleEvent(Event& ev) override {
    App::Get()->Wm().PostQuit(0);
    return ev.Handle();
  }
};

// The credits take their texts from the English dictionary.
class Credits : public ::testing::Test {
 protected:
  Credits() { StartEnglish("credits_dix"); }
  ~Credits() override { InstallTraductor(nullptr); }
};

TEST_F(Credits, NameTheProgramItsAuthorsLibrariesAndPicture) {
  const std::string text = CreditsText();
  for (const char* wanted :
       {"Quorvandil", "Version 4.1", "The Quorvandil developers", "GNU General Public License",
        "SDL 2", "FreeType", "libjpeg-turbo", "Independent JPEG Group", "zlib", "libpng", "GIFLIB",
        "LibTIFF", "OpenSSL", "Liberation fonts", "Charles Barbin", "credits.wav"}) {
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
  }
  const CreditsMarkup m = CreditsMarkup::Parse(text);
  EXPECT_EQ(m.fonts.size(), 5u);
  EXPECT_EQ(m.sound, "credits.wav");
  for (const CreditsMarkup::Block& b : m.blocks) {
    if (b.kind == CreditsMarkup::Block::kText) {
      EXPECT_GE(b.font, 1);
      EXPECT_LE(b.font, 5);
      // Every text the credits ask the dictionary for is there.
      EXPECT_NE(b.text.find_first_not_of("\n"), std::string::npos) << "an empty block";
    }
  }
  EXPECT_EQ(m.blocks.size(), 42u);  // 14 libraries with their licences among them
}

TEST_F(Credits, ShowOpensOneWindowWithTheSamplesPicture) {
  auto app = std::make_unique<App>(
      std::make_unique<wm::WindowSystem>(std::make_unique<wm::HeadlessBackend>(1024, 768)));
  auto credits = [&] {
    std::vector<WCredits*> found;
    for (Window* w : app->Windows())
      if (w->IsA("WCredits", true)) found.push_back(static_cast<WCredits*>(w));
    return found;
  };
  ShowCredits(nullptr, true);
  ShowCredits(nullptr, true);  // the one open comes forward
  ASSERT_EQ(credits().size(), 1u);
  WCredits* w = credits()[0];
  const auto& blocks = w->Markup().blocks;
  int picture = -1;
  for (size_t i = 0; i < blocks.size(); i++)
    if (blocks[i].kind == CreditsMarkup::Block::kPicture) picture = static_cast<int>(i);
  ASSERT_GE(picture, 0);
  // The sample beside the program, reduced to at most 160 pixels wide.
  EXPECT_GT(w->BlockBoxes()[static_cast<size_t>(picture)].Height(), 60);
  EXPECT_LE(w->BlockBoxes()[static_cast<size_t>(picture)].Height(), 120);
  w->Destroy(0);
}

TEST_F(Credits, OneFrame) {
  auto backend = std::make_unique<wm::HeadlessBackend>(1024, 768);
  auto app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
  auto* w = new WCredits(nullptr, CreditsText(), WCredits::kSilent);
  // The title, the icon and the version are in, the next line is coming in.
  Stopper stop;
  app->Post(&stop, new Event(1, EVF_OWNED), app->Ticks() + 2300);
  app->Run();
  app->Wm().UpdateAll();
  auto shot = app->Wm().GrabWindow(w->Handle());
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(testgolden::MatchesGolden(*shot, "app", "wcredits_frame"));
  w->Destroy(0);
}

}  // namespace
