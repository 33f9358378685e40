// The test run of a gift with the program's windows up: its progress window over the giver's
// work, Cancel in it, and the box that tells of a failed test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/dialog_fixture.h"
#include "framework/wbaseinfo.h"
#include "gifts/giftbuilder.h"
#include "gifts/giftfixture.h"
#include "gifts/giftpack.h"
#include "gifts/gifttest.h"

namespace fs = std::filesystem;
using giftfixture::DataFolder;

namespace {

// Each test sets its own show hook before it starts the gift, and the hook is then called with the
// program's window while the call under test is still running.
class GiftTestWindow : public DialogTest {
 protected:
  // The hooks capture locals of the test by reference, so one left installed would reach into a
  // finished test.
  ~GiftTestWindow() override { WBaseInfo::SetShowHook(nullptr); }
  // Every call builds into a new directory. A failed build is reported but does not stop the test,
  // since an ASSERT cannot be used in a function that returns a value.
  VString Build(const DataFolder& data) {
    const std::string out = UniqueDir("gtw-out");
    VString gift;
    EXPECT_TRUE(gifts::BuildGiftFile(data.sources, out.c_str(), "Gift", &gift).Ok());
    return gift;
  }
};

// The gift's script cuts "/test:" off its first argument to get the answer file's path, and sleeps
// 0.3 seconds so that the window has time to come up.
const char kAnswersOk[] = "f=\"${1#/test:}\"\nsleep 0.3\nprintf '[qvg]\\ntest=OK\\n' > \"$f\"\n";

}  // namespace

TEST_F(GiftTestWindow, TheProgressWindowShowsWhileTheGiftRuns) {
  DataFolder data("gtw-ok", kAnswersOk);
  const VString gift = Build(data);
  std::string shown;
  WBaseInfo::SetShowHook([&](WBaseInfo& w) {
    shown = app->Wm().Title(w.Handle());
    if (Control* c = w.ControlById(2)) {
      shown.append("|");
      shown.append(app->Wm().Title(c->Handle()));
    }
  });
  VString value;
  EXPECT_EQ(gifts::RunGiftTest(nullptr, gift, fs::path(gift.c_str()).parent_path().c_str(), &value),
            gifts::GiftTestEnd::kEnded);
  EXPECT_STREQ(value.c_str(), "OK");
  EXPECT_EQ(shown.rfind("Gift test", 0), 0u) << shown;
}

TEST_F(GiftTestWindow, CancelEndsTheGiftAtOnce) {
  // With exec the sleep takes the shell's place, so no child is left running once that one process
  // is ended.
  DataFolder data("gtw-cancel", "exec sleep 30\n");
  const VString gift = Build(data);
  WBaseInfo::SetShowHook([&](WBaseInfo& w) {
    const Rect r = w.ControlRectOnScreen(2);
    hb->Click(r.x + r.w / 2, r.y + r.h / 2);
  });
  VString value;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(gifts::RunGiftTest(nullptr, gift, fs::path(gift.c_str()).parent_path().c_str(), &value),
            gifts::GiftTestEnd::kCancelled);
  // The script would run for 30 seconds, so an end within 10 can only come from the click.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(GiftTestWindow, AFailedTestIsToldWithWhatTheGiftWrote) {
  DataFolder data("gtw-fail", "f=\"${1#/test:}\"\nprintf '[qvg]\\ntest=no sound\\n' > \"$f\"\n");
  const std::string tmp = UniqueDir("gtw-tmp");
  testenv::EnvVar env("TMPDIR", tmp.c_str());
  const std::string puzzle = UniqueDir("gtw-puzzles") + "/##qvgift.puz";
  fs::copy_file(data.dir + "/gift.puz", puzzle);
  // The order and the sources must name the same copy. It is a copy because the delivery removes
  // the puzzle even when the test fails, as the last check shows.
  data.sources.puzzle = puzzle.c_str();
  gifts::GiftOrder order;
  order.puzzle_path = puzzle.c_str();
  order.title = "Gift";
  OnBox([&](MUBox& box) { box.Destroy(1); });
  Status st = gifts::PackAndDeliverGift(nullptr, order, data.sources);
  EXPECT_TRUE(st.Failed());
  st.Take();
  ASSERT_EQ(box_texts.size(), 1u);
  EXPECT_NE(box_texts[0].find("It answered:"), std::string::npos) << box_texts[0];
  EXPECT_NE(box_texts[0].find("no sound"), std::string::npos) << box_texts[0];
  EXPECT_FALSE(fs::exists(puzzle));
}
