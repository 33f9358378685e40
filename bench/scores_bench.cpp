// Scores: what the player waits for when the score changes in competition (the game moving to
// its place in a full ranking), when a game is saved (a full ranking file read and written), and
// when any text lands on the clipboard (a 64 KB text that is no certificate recognised as such,
// and a real certificate read and verified).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/benchgame.h"
#include "engine/board/gamesession.h"
#include "foundation/file.h"
#include "scores/certificate.h"
#include "scores/encrbits.h"
#include "scores/liveranking.h"
#include "scores/rankingtext.h"
#include "scores/scoredesk.h"

namespace {

RankingEntry Entry(int i) {
  RankingEntry e;
  e.key = i % 2 ? "a saved game" : kKeyReceived;
  e.player = "A player's name";
  e.pack_owner = ScrambleOwner("An owner").c_str();
  e.score = 100000 - i * 1000;
  e.time = 600000 + i * 100;
  return e;
}

// A game of about 500 pieces in competition against a ranking of 14 other games; every step
// moves its score from the top of the ranking to the bottom and back.
void BM_LivePositionAfterScoreChange(benchmark::State& state) {
  std::unique_ptr<GameSession> game = NewBenchGame(500);
  if (game == nullptr) {
    state.SkipWithError("no game");
    return;
  }
  game->game_options |= kGameCompetition;
  LiveRanking live(*game);
  live.Start();
  for (int i = 0; i < 14; i++)
    live.Current().entries.insert(live.Current().entries.begin(), Entry(i));
  live.Locate();
  int32_t score = 0;
  for (auto _ : state) {
    score = score == 200000 ? 0 : 200000;
    game->stats.score = score;
    live.ScoreChanged();
    benchmark::DoNotOptimize(live.Position());
  }
}
BENCHMARK(BM_LivePositionAfterScoreChange)->Unit(benchmark::kMicrosecond);

// A full ranking (15 entries) written to its file and read back, as saving a game does.
void BM_RankingFileWriteAndRead(benchmark::State& state) {
  const std::string dir = std::string(TempFolder(true).c_str()) + "/qv_scores_bench";
  MakeFolders(dir.c_str()).Take();
  Ranking r;
  r.puzzle_path = (dir + "/lake.puz").c_str();
  for (int i = 0; i < 15; i++) r.entries.push_back(Entry(i));
  for (auto _ : state) {
    Status st = r.Write();
    if (st.Failed()) {
      state.SkipWithError(st.Text().c_str());
      st.Take();
      break;
    }
    Ranking back;
    back.puzzle_path = r.puzzle_path;
    back.Read();
    benchmark::DoNotOptimize(back.entries.size());
  }
}
BENCHMARK(BM_RankingFileWriteAndRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The two halves: reading a full ranking file (opening a game in competition), and writing one
// through a temporary file flushed to the disk (saving), whose flush is most of its time.
void BM_RankingFileRead(benchmark::State& state) {
  const std::string dir = std::string(TempFolder(true).c_str()) + "/qv_scores_bench";
  MakeFolders(dir.c_str()).Take();
  Ranking r;
  r.puzzle_path = (dir + "/lake.puz").c_str();
  for (int i = 0; i < 15; i++) r.entries.push_back(Entry(i));
  r.Write().Take();
  for (auto _ : state) {
    Ranking back;
    back.puzzle_path = r.puzzle_path;
    back.Read();
    benchmark::DoNotOptimize(back.entries.size());
  }
}
BENCHMARK(BM_RankingFileRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RankingFileWrite(benchmark::State& state) {
  const std::string dir = std::string(TempFolder(true).c_str()) + "/qv_scores_bench";
  MakeFolders(dir.c_str()).Take();
  Ranking r;
  r.puzzle_path = (dir + "/lake.puz").c_str();
  for (int i = 0; i < 15; i++) r.entries.push_back(Entry(i));
  for (auto _ : state) r.Write().Take();
}
BENCHMARK(BM_RankingFileWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

// 64 KB of mail text naming the program: no certificate, no ranking text, no gift certificate.
void BM_RecogniseClipboardText(benchmark::State& state) {
  std::string text;
  while (text.size() < 65536) {
    text += "Quorvandil score: I had a certificate of my game yesterday; see you soon.\r\n";
  }
  text.resize(65536);
  for (auto _ : state) {
    const bool any = IsCertificateText(text) || IsRankingText(text) || IsGiftCertificateText(text);
    benchmark::DoNotOptimize(any);
  }
}
BENCHMARK(BM_RecogniseClipboardText)->Unit(benchmark::kMicrosecond);

// A certificate read and its key verified.
void BM_ReadCertificate(benchmark::State& state) {
  Certificate c;
  c.title = "Lake at dawn";
  c.columns = 20;
  c.rows = 15;
  c.id.words = {0x1234ABCD};
  c.entry = Entry(0);
  const std::string text = CertificateText(c);
  for (auto _ : state) {
    Certificate back;
    ReadCertificate(text, &back);
    benchmark::DoNotOptimize(back.invalid);
  }
}
BENCHMARK(BM_ReadCertificate)->Unit(benchmark::kMicrosecond);

// A full ranking text read and its key verified.
void BM_VerifyRankingText(benchmark::State& state) {
  Ranking r;
  r.title = "Lake at dawn";
  r.columns = 20;
  r.rows = 15;
  r.id.words = {0x1234ABCD};
  for (int i = 0; i < 15; i++) r.entries.push_back(Entry(i));
  const std::string text = RankingText(r);
  for (auto _ : state) {
    Ranking back;
    ParseRankingHeader(text, &back);
    ParseRankingEntries(text, &back);
    std::string key;
    RankingTextKeyGiven(text, &key);
    benchmark::DoNotOptimize(key == RankingTextKey(back));
  }
}
BENCHMARK(BM_VerifyRankingText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
