/*
 * Keeps the running game as an entry in its puzzle's ranking and moves that entry as the score
 * changes. Start reads the file, adds gift entries and locates the game; ScoreChanged then
 * reorders the list, and Saved and Stop write it. While active, position_ must index the game's
 * own entry, so code that inserts or erases entries has to adjust it or call Locate. The place
 * forecasts use the same tie rule as the reordering: an equal score stands above the live game.
 */
#include "scores/liveranking.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "engine/board/gamesession.h"
#include "scores/encrbits.h"
#include "scores/scoretext.h"

namespace {

// The time that "soon" means for the place shown in red: 20 seconds of play.
constexpr int32_t kSoonTenths = 200;

}  // namespace

LiveRanking::LiveRanking(GameSession& game) : game_(game) {}

Ranking LiveRanking::Identity() const {
  Ranking r;
  r.title = game_.header.title;
  r.level = game_.level < 0 || game_.level > kCustomLevelIndex ? kCustomLevelIndex : game_.level;
  r.columns = game_.columns;
  r.rows = game_.rows;
  r.options = game_.puz.NoRotable() ? kRankNoRotation : 0;
  r.style = static_cast<uint8_t>(game_.style);
  r.puzzle_path = game_.puzzle_path;
  return r;
}

VString LiveRanking::GameKey() const {
  if (game_.saved_path.IsEmpty()) return VString();
  return std::filesystem::path(game_.saved_path.c_str()).stem().string().c_str();
}

RankingEntry LiveRanking::MakeEntry() const {
  RankingEntry e;
  e.key = GameKey();
  e.player = scoretext::CleanPlayer(game_.player.c_str()).c_str();
  e.pack_owner = owner_text_;
  const GameStats& s = game_.stats;
  e.score = s.score;
  // Rounds down to a multiple of 100, so 12345 becomes 12300.
  e.time = static_cast<int32_t>(s.Elapsed() / 100 * 100);
  e.helps = static_cast<int16_t>(s.helps);
  e.solved = static_cast<int16_t>(s.join_points);
  // Limited before the cast, because a larger count would turn negative in 16 bits.
  e.moves = static_cast<int16_t>(std::min<uint32_t>(s.moves, INT16_MAX));
  e.pieces = static_cast<int16_t>(s.piece_count);
  return e;
}

void LiveRanking::Start() {
  Clear();
  if (!game_.HasGame() || !(game_.game_options & kGameCompetition)) return;
  ranking_ = Identity();
  // Needed before Locate, since MakeEntry copies this text into the entry.
  owner_text_ = owner ? VString(ScrambleOwner(owner().c_str()).c_str()) : VString();
  ranking_.Read(true);
  if (add_gift_entries) add_gift_entries(ranking_);
  // Set before Locate, whose call to ScoreChanged does nothing while inactive.
  active_ = true;
  Locate();
}

void LiveRanking::Locate() {
  position_ = -1;
  const VString key = GameKey();
  if (!key.IsEmpty()) {
    for (size_t i = 0; i < ranking_.entries.size(); i++) {
      const RankingEntry& e = ranking_.entries[i];
      // Only local entries can be the game's own; received and gift entries have fixed marks as
      // keys, not names of saved games.
      if (e.IsLocal() && strcasecmp(e.key.c_str(), key.c_str()) == 0) {
        position_ = static_cast<int>(i);
        break;
      }
    }
  }
  if (position_ < 0) {
    // A game not found starts at the end, and ScoreChanged below carries it up to its place.
    ranking_.entries.push_back(MakeEntry());
    position_ = static_cast<int>(ranking_.entries.size()) - 1;
  }
  ScoreChanged();
}

void LiveRanking::Refresh() {
  if (position_ < 0) return;
  RankingEntry& e = ranking_.entries[static_cast<size_t>(position_)];
  const VString key = e.key;
  e = MakeEntry();
  // A game without a saved file has no key of its own, so the entry keeps the one it had.
  if (e.key.IsEmpty()) e.key = key;
}

void LiveRanking::ScoreChanged() {
  if (!active_ || position_ < 0) return;
  Refresh();
  auto& list = ranking_.entries;
  const int32_t score = game_.stats.score;
  list[static_cast<size_t>(position_)].score = score;
  // Climbs only past lower scores and sinks past equal ones. With others at 900, 700 and 500, a
  // live score of 700 settles at index 2.
  while (position_ > 0 && list[static_cast<size_t>(position_) - 1].score < score) {
    std::swap(list[static_cast<size_t>(position_)], list[static_cast<size_t>(position_) - 1]);
    position_--;
  }
  while (position_ + 1 < static_cast<int>(list.size()) &&
         list[static_cast<size_t>(position_) + 1].score >= score) {
    std::swap(list[static_cast<size_t>(position_)], list[static_cast<size_t>(position_) + 1]);
    position_++;
  }
  Notify();
}

void LiveRanking::Saved() {
  if (!active_ || position_ < 0) return;
  const VString key = GameKey();
  RankingEntry& live = ranking_.entries[static_cast<size_t>(position_)];
  if (!key.IsEmpty() && strcasecmp(key.c_str(), live.key.c_str()) != 0) {
    // A blank key means the live entry had no name yet, so it simply takes the new one. Otherwise
    // the list is read again, which brings back the old entry as last written, and Locate finds or
    // appends an entry for the new name.
    if (live.key.IsBlank()) {
      // The game's first name: an older entry of that name lost its saved game just now.
      for (size_t i = 0; i < ranking_.entries.size(); i++) {
        const RankingEntry& e = ranking_.entries[i];
        if (static_cast<int>(i) != position_ && e.IsLocal() &&
            strcasecmp(e.key.c_str(), key.c_str()) == 0) {
          ranking_.entries.erase(ranking_.entries.begin() + static_cast<long>(i));
          // Erasing an entry above the live one shifts it up by one.
          if (static_cast<int>(i) < position_) position_--;
          break;
        }
      }
    } else {
      // Saved under another name: the old entry stays with the old saved game.
      ranking_.Read(true);
      if (add_gift_entries) add_gift_entries(ranking_);
      position_ = -1;
      Locate();
    }
  }
  // Looked up anew, because the branches above may have moved the entry or replaced the list.
  RankingEntry& now = ranking_.entries[static_cast<size_t>(position_)];
  now = MakeEntry();
  ScoreChanged();
  Status st = ranking_.Write();
  if (st.Failed()) {
    st.Show();
  } else {
    st.Take();
  }
}

void LiveRanking::Stop() {
  if (!active_) return;
  // The entry must go before the write, or the game would stay in the file.
  if (position_ >= 0) {
    ranking_.entries.erase(ranking_.entries.begin() + position_);
  }
  position_ = -1;
  Status st = ranking_.Write();
  if (st.Failed()) {
    st.Show();
  } else {
    st.Take();
  }
  Clear();
}

void LiveRanking::Clear() {
  // Remembered so that listeners hear only of a real change, and told after the fields are reset,
  // so they see the empty state.
  const bool was = active_;
  active_ = false;
  position_ = -1;
  ranking_ = Ranking();
  owner_text_ = VString();
  if (was) Notify();
}

int LiveRanking::ProjectedPosition() const {
  if (!active_) return -1;
  const int32_t projected = game_.stats.projected;
  int place = 0;
  for (size_t i = 0; i < ranking_.entries.size(); i++) {
    if (static_cast<int>(i) == position_) continue;
    // Others at 900 and 700 with a projected 700 give place 2, as ties stand above.
    if (ranking_.entries[i].score >= projected) place++;
  }
  return place;
}

bool LiveRanking::NextJoinMovesUp() const {
  if (!active_ || position_ <= 0) return false;
  const int32_t next = game_.stats.score + game_.stats.join_value;
  return ranking_.entries[static_cast<size_t>(position_) - 1].score < next;
}

bool LiveRanking::SoonMovesDown() const {
  if (!active_ || position_ < 0 || position_ + 1 >= Count()) return false;
  // Counts one point lost per tenth of a second: at 1000 points a next entry of 800 would
  // overtake, one of 799 would not.
  const int32_t later = game_.stats.score - kSoonTenths;
  return ranking_.entries[static_cast<size_t>(position_) + 1].score >= later;
}
