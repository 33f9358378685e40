// What the application takes from the desktop: the locale's number separators, the shell and
// mail hand-offs as statuses, and its fonts, cursors and icon, from files or built in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/textfmt.h"
#include "framework/app.h"
#include "platform/backend/headless/headlessbackend.h"
#include "platform/gfx/png.h"
#include "platform/sys/locale.h"
#include "support/testenv.h"

namespace {

struct Fixture {
  Fixture() {
    auto backend = std::make_unique<wm::HeadlessBackend>(320, 240);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
  }
  wm::HeadlessBackend* hb;
  std::unique_ptr<App> app;
};

TEST(AppServicesTest, SeparatorsComeFromTheLocalesSymbols) {
  struct Case {
    const char* thousands;
    const char* decimal;
    char want_thousands, want_decimal;
  } cases[] = {
      {".", ",", '.', ','},                // German
      {",", ".", ',', '.'},                // English
      {"\xE2\x80\xAF", ",", '\xA0', ','},  // French: a narrow no-break space
      {"\xC2\xA0", ",", '\xA0', ','},      // a no-break space
      {" ", ",", '\xA0', ','},             // a plain space must not break a number
      {"\xE2\x80\x99", ".", '\'', '.'},    // Swiss: a typographic apostrophe
      {"", ".", ',', '.'},                 // the C locale groups nothing
      {"", ",", '.', ','},                 // never the same character twice
      {"", "", ',', '.'},                  // nothing at all
      {"\xD9\xAC", "\xD9\xAB", ',', '.'},  // symbols outside the code page
  };
  for (const Case& c : cases) {
    char t = 0, d = 0;
    plat::SeparatorsOf(c.thousands, c.decimal, &t, &d);
    EXPECT_EQ(t, c.want_thousands) << "thousands \"" << c.thousands << "\"";
    EXPECT_EQ(d, c.want_decimal) << "decimal \"" << c.decimal << "\"";
  }

  // Constructing the application sets them from the environment's locale, and leaves the
  // process's own number conversions alone.
  std::string saved = getenv("LC_ALL") ? getenv("LC_ALL") : "";
  setenv("LC_ALL", "C", 1);
  SetSeparators('.', ',');
  {
    Fixture f;
    EXPECT_EQ(ThousandsSeparator(), ',');
    EXPECT_EQ(DecimalSeparator(), '.');
    EXPECT_EQ(std::string(NumberToText(1.5, 1).c_str()), "1.5");
  }
  if (saved.empty())
    unsetenv("LC_ALL");
  else
    setenv("LC_ALL", saved.c_str(), 1);
  SetSeparators('.', ',');
}

TEST(AppServicesTest, HandOffsAnswerWithStatuses) {
  Fixture f;
  EXPECT_TRUE(f.app->ShellOpen("https://example.org/").Ok());
  EXPECT_TRUE(f.app->SendMail("Subject", "Body", "/tmp/gift.qvg").Ok());
  EXPECT_EQ(f.hb->ShellOpens(), std::vector<std::string>{"https://example.org/"});
  ASSERT_EQ(f.hb->Mails().size(), 1u);
  EXPECT_EQ(f.hb->Mails()[0].attachment, "/tmp/gift.qvg");

  f.hb->SetHandOffAnswer(plat::HandOff::kMissing);
  Status missing = f.app->SendMail("s", "", "/tmp/x");
  EXPECT_EQ(missing.Take(), kErrFileNotFound);
  EXPECT_STREQ(missing.Detail(), "xdg-email");
  f.hb->SetHandOffAnswer(plat::HandOff::kFailed);
  Status failed = f.app->ShellOpen("/tmp");
  EXPECT_EQ(failed.Take(), kErrSystem);
  EXPECT_EQ(std::string(failed.Detail()).rfind("xdg-open: ", 0), 0u) << failed.Detail();
}

TEST(AppServicesTest, FontsCursorsAndIconAreThereWithOrWithoutFiles) {
  Fixture f;
  wm::WindowSystem& ws = f.app->Wm();
  std::shared_ptr<const gfx::Font> bold = f.app->AppFont(App::kFontBold);
  std::shared_ptr<const gfx::Font> small = f.app->AppFont(App::kFontSmall);
  ASSERT_TRUE(bold && small);
  EXPECT_EQ(bold->Request().weight, gfx::FontRequest::kBold);
  EXPECT_EQ(bold->Request().PixelSize(), 11);  // 8 points at 96 dpi
  EXPECT_EQ(small->Request().points, 7);
  EXPECT_EQ(f.app->AppFont(App::kFontThin)->Request().weight, gfx::FontRequest::kNormal);

  // An empty folder: every picture is the built-in one.
  f.app->LoadResources(testenv::NewDir("no-res"));
  EXPECT_EQ(f.app->AppCursor(1), wm::kCursorArrow);
  EXPECT_EQ(f.app->AppCursor(7), wm::kCursorArrow);
  for (int n : {0, 2, 3, 4, 300, 301}) {
    gfx::Pt hot{-1, -1};
    const gfx::Surface* image = ws.CursorImage(f.app->AppCursor(n), &hot);
    ASSERT_NE(image, nullptr) << n;
    EXPECT_EQ(image->Width(), App::kCursorSize);
    EXPECT_EQ(image->Height(), App::kCursorSize);
    EXPECT_TRUE(hot.x >= 0 && hot.y >= 0 && hot.x < 32 && hot.y < 32) << n;
  }
  EXPECT_EQ(f.hb->IconSize(), (gfx::Pt{32, 32}));

  // A picture in the folder replaces the drawing; a damaged one does not.
  std::string dir = testenv::NewDir("res");
  auto pin = gfx::Surface::Create(16, 16, 32);
  pin->Fill(gfx::MakePixel(0, 0, 255));
  ASSERT_EQ(gfx::Png::Write(*pin, dir + "/" + App::ResourceFile("pin")), gfx::GfxStatus::kOk);
  testenv::WriteText(dir + "/" + App::ResourceFile("grab"), "\x89PNG\r\n\x1a\n broken");
  auto icon = gfx::Surface::Create(48, 48, 32);
  icon->Fill(0);
  ASSERT_EQ(gfx::Png::Write(*icon, dir + "/" + App::ResourceFile("icon")), gfx::GfxStatus::kOk);
  f.app->LoadResources(dir);
  gfx::Pt hot;
  const gfx::Surface* loaded = ws.CursorImage(f.app->AppCursor(App::kCursorPin), &hot);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Width(), 16);
  EXPECT_EQ(loaded->Get(5, 5), gfx::MakePixel(0, 0, 255));
  EXPECT_TRUE(hot.x < 16 && hot.y < 16);  // the built-in hot spot, kept inside
  EXPECT_EQ(ws.CursorImage(f.app->AppCursor(App::kCursorGrab))->Width(), App::kCursorSize);
  EXPECT_EQ(f.hb->IconSize(), (gfx::Pt{48, 48}));

  // The cursors reach the back end.
  ws.SetCursor(f.app->AppCursor(300));
  EXPECT_EQ(f.hb->Cursor(), f.app->AppCursor(300));
}

}  // namespace
