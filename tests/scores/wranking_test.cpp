// What the ranking window shows in each row, and what the score window's place colours say.
#include "scores/wranking.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app.h"
#include "platform/backend/headless/headlessbackend.h"
#include "support/english.h"

namespace {

class RankingWindowTest : public ::testing::Test {
 protected:
  RankingWindowTest() {
    StartEnglish("wranking_dix");
    auto backend = std::make_unique<wm::HeadlessBackend>(800, 600);
    hb = backend.get();
    app = std::make_unique<App>(std::make_unique<wm::WindowSystem>(std::move(backend)));
  }
  ~RankingWindowTest() override {
    app.reset();
    InstallTraductor(nullptr);
  }
  // The cells of every row of a ranking as its window shows them.
  std::vector<std::vector<std::string>> Rows(const Ranking& r, int live = -1, bool hide = false) {
    auto* w = new WRanking(nullptr, &r, nullptr, 0, live, hide);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < kMaxRankingEntries; i++) rows.push_back(w->RowCells(i));
    w->Destroy(0);
    return rows;
  }
  wm::HeadlessBackend* hb = nullptr;
  std::unique_ptr<App> app;
};

RankingEntry Entry(const char* player, int32_t score, int16_t solved, int16_t pieces = 0) {
  RankingEntry e;
  e.key = kKeyReceived;
  e.player = player;
  e.score = score;
  e.solved = solved;
  e.time = 3723400;
  e.moves = 12;
  e.helps = 3;
  e.pieces = pieces;
  return e;
}

}  // namespace

TEST_F(RankingWindowTest, RowsShowJoinsTimeAndTheShareOfTheBestScore) {
  Ranking r;
  r.title = "Lake";
  r.level = 1;
  r.columns = 6;
  r.rows = 4;  // (4 x 6 - 2) x 4 - 2 x 6 = 76 joinable sides
  r.entries = {Entry("Ann", 8000, 76), Entry("Bob", 2000, 38), Entry("Cy", -500, 10)};
  const auto rows = Rows(r);
  using Cells = std::vector<std::string>;
  EXPECT_EQ(rows[0], (Cells{"Ann", "01:02:03.4", "38 (100%)", "12", "3", "8,000", "100.0%"}));
  EXPECT_EQ(rows[1], (Cells{"Bob", "01:02:03.4", "19 (50%)", "12", "3", "2,000", "25.0%"}));
  EXPECT_EQ(rows[2][6], "");  // a negative score has no share
  for (int i = 3; i < kMaxRankingEntries; i++) EXPECT_TRUE(rows[i].empty()) << i;
  // The game in progress with its score hidden.
  const auto hidden = Rows(r, 1, true);
  EXPECT_EQ(hidden[1][5], "?");
  EXPECT_EQ(hidden[1][6], "");
}

TEST_F(RankingWindowTest, CustomLevelShowsPiecesAndNoJoinShareAndAZeroBestShowsNoShares) {
  Ranking r;
  r.title = "Lake";
  r.level = kCustomLevelIndex;
  r.columns = 10;
  r.rows = 12;
  r.entries = {Entry("Ann", 0, 200, 120), Entry("Bob", 0, 20, 0)};
  const auto rows = Rows(r);
  ASSERT_EQ(rows[0].size(), 8u);
  EXPECT_EQ(rows[0][1], "120");
  EXPECT_EQ(rows[1][1], "?");
  EXPECT_EQ(rows[0][3], "100");  // joins without a share
  EXPECT_EQ(rows[0][7], "");
  EXPECT_EQ(rows[1][7], "");
}

TEST_F(RankingWindowTest, AnInsertedRowSlidesIntoPlaceAndIsToldOnceItArrived) {
  Ranking r;
  r.title = "Lake";
  r.columns = 6;
  r.rows = 4;
  for (int i = 0; i < 5; i++) r.entries.push_back(Entry("P", 5000 - i * 100, 10));
  auto* w = new WRanking(nullptr, &r, nullptr, kRankNoLoop | kRankBlackRows);
  w->MarkRow(1);
  int told = 0, sliding = 0;
  w->inserted = [&] {
    told++;
    app->PostCommand(w, 1, 0);
  };
  // Time moves on by a step's length at every idle pass.
  const WindowRef ref = w->Ref();
  app->SetIdleRoutine([&] {
    if (app->IsAlive(ref) && w->SlideStep() > 0) sliding++;
    hb->Advance(WRanking::kSlideStepMs);
  });
  EXPECT_EQ(w->Run(), 1);
  app->SetIdleRoutine(nullptr);
  EXPECT_EQ(told, 1);
  EXPECT_GE(sliding, WRanking::kSlideSteps / 2);
}
