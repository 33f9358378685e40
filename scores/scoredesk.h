#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/windowref.h"
#include "platform/gfx/gfxtypes.h"
#include "scores/certificate.h"
#include "scores/liveranking.h"
#include "scores/wminiscore.h"

class GameSession;
class Window;

// The scores of the game window: the live ranking of a game played in competition, the mini
// score window, the ranking window, certificates made and received, ranking texts and gift
// rankings. The game window creates one and hands it its events.
class ScoreDesk {
 public:
  ScoreDesk(GameSession& game, Window* main);
  ~ScoreDesk();
  ScoreDesk(const ScoreDesk&) = delete;
  ScoreDesk& operator=(const ScoreDesk&) = delete;

  // Sets the game's command hooks (score window, ranking, certificates, gift rankings), the
  // statistics' notice and the game's saved and closing notices.
  void Install();
  // A game came onto the board: competition starts and the score window shows, unless the
  // game hides its score.
  void GameShown();
  // The game's option word changed from before (competition on or off, score hidden).
  void GameOptionsChanged(uint32_t before);
  // The idle routine's part: the score window's clock.
  void Idle();
  // A text that another program put on the clipboard, offered to the certificate reader, the
  // ranking text reader and the gift certificate reader in turn; true when one took it.
  bool TakeClipboardText(const std::string& text);

  // The commands.
  void ShowMiniScore(bool at_remembered_place);
  void OpenRankingWindow();
  void MakeCertificate();
  void MakeGiftCertificate();
  void OpenGiftRankings();

  // Each received kind; true when the text was one (whatever came of it).
  bool ProcessCertificate(const std::string& text);
  bool ProcessRankingText(const std::string& text);
  bool ProcessGiftCertificate(const std::string& text);

  // The certificate of the game in progress.
  Certificate GameCertificate() const;
  // The gift certificate's score of the game in progress.
  GiftScore GameGiftScore() const;
  // The owner text of a puzzle file (scrambled form), empty when it has none.
  static VString OwnerTextOf(const std::string& puzzle_path);

  LiveRanking& Live() { return live_; }
  WMiniScore* MiniScore() const { return mini_.Get(); }
  bool ScoreHidden() const;

  // Opens the help at a topic.
  std::function<void(int topic)> help;

 private:
  int Say(int text, const std::string& arg, unsigned style) const;
  void ScoreChanged();
  void HideMiniScore();
  // The ranking shown as a result with the rows of the new entries marked.
  void ShowResult(const Ranking& ranking, const std::vector<int>& marked, unsigned mode);
  // Inserts entries into the live ranking when they are for the game in progress, else into
  // the ranking of their identity read from its file (written after); false when that file
  // cannot be read.
  bool InsertInto(const Ranking& identity, const std::vector<RankingEntry>& entries,
                  unsigned result_mode);
  bool SameAsGame(const Ranking& r) const;
  // Frames flying from one screen rectangle to another, the window closing into the other.
  static void FlyFrames(const gfx::Box& from, const gfx::Box& to);
  // The puzzles folder that holds the gift rankings.
  std::string GiftFolder() const;

  GameSession& game_;
  Window* main_;
  LiveRanking live_;
  WindowRefOf<WMiniScore> mini_;
  std::string own_text_;  // the text this program put on the clipboard last
  int64_t shown_second_ = -1;
};

// The shelf's move and delete of a puzzle take its rankings along (set once at start).
void InstallRankingShelfHooks();
// The ranking files of a puzzle: every file of its "scores" folder named after it.
std::vector<std::string> PuzzleRankingFiles(const std::string& puzzle_path);
// saves: each saved game moved with the puzzle, from and to. keep_old leaves the old puzzle's
// ranking files in place (a copy of the puzzle).
[[nodiscard]] Status MovePuzzleRankings(const char* old_puzzle, const char* new_puzzle,
                                        const std::vector<std::pair<VString, VString>>& saves,
                                        bool keep_old = false);
[[nodiscard]] Status RemovePuzzleRankings(const char* puzzle);
