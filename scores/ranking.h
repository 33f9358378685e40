#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/status.h"
#include "foundation/vstring.h"

// Where an entry came from, besides a saved game's name.
inline constexpr char kKeyReceived[] = "*R*";  // a ranking text or a certificate
inline constexpr char kKeyGift[] = "*G*";      // a gift ranking (shown, never written)

// One ranked game.
struct RankingEntry {
  VString key;         // saved game name, kKeyReceived, kKeyGift, or empty (never saved)
  VString player;      // cleaned (no middle dot, trimmed)
  VString pack_owner;  // owner text, scrambled form
  int32_t score = 0;
  int32_t time = 0;  // milliseconds, a multiple of 100
  int16_t helps = 0;
  int16_t solved = 0;  // twice the joins made
  int16_t moves = 0;
  int16_t pieces = 0;  // 0 when not recorded
  VString extra;       // carried through reads and writes

  bool IsReceived() const;  // "*R*" or "*G*"
  bool IsLocal() const;     // neither received nor blank
  bool operator==(const RankingEntry& o) const;
};

// A puzzle identifier as texts carry it: no words (none), one (the short id) or four (the
// full id).
struct PuzId {
  std::vector<uint32_t> words;
  bool Empty() const { return words.empty(); }
  // "0x" and the short id, or the four words joined by "-" (upper-case hexadecimal).
  std::string Text(bool prefix) const;
  // One to four groups of hexadecimal digits separated by "-" ("0x" allowed in front);
  // false when the text is none of that.
  static bool Parse(const std::string& text, PuzId* id);
  // Whether this id names the puzzle whose short id is given (a full id never does: this
  // program's puzzles have only the short one).
  bool Matches(uint32_t short_id) const;
};

inline constexpr int kMaxRankingEntries = 15;
inline constexpr int kCustomLevelIndex = 5;
inline constexpr int16_t kRankNoRotation = 0x20;

// One ranking: a puzzle, a level, rotation and cut style, and its best games.
class Ranking {
 public:
  VString title;
  int32_t level = 0;
  int32_t columns = 0, rows = 0;
  int16_t options = 0;
  uint8_t style = 0;
  VString puzzle_path;  // empty until looked up
  std::vector<RankingEntry> entries;
  PuzId id;             // rankings read from texts
  int32_t version = 0;  // rankings read from texts
  bool pending = false;

  bool NoRotation() const { return (options & kRankNoRotation) != 0; }
  bool SameWay(const Ranking& o) const;

  // The ranking file's path (its "scores" folder made when create is set); empty when the
  // ranking has no file. Without a puzzle path the puzzle is looked up by title.
  VString FilePath(bool create);
  // Reads the file (an unreadable or damaged file gives an empty list); false only when no
  // path could be made. drop_lost drops local entries whose saved game is gone.
  bool Read(bool drop_lost = false);
  // Writes the file (at most 15 records, "*G*" and blank keys skipped) through a temporary
  // file. A ranking without a path is not written (and that is no failure).
  [[nodiscard]] Status Write();
  // Inserts a received entry ("*R*" or "*G*"); the index where it went, or -1.
  int Insert(const RankingEntry& entry);
  // Title, a blank, then the level's grid and options, or "Custom level" and the cut style.
  VString DisplayName() const;
  // The level and options part of the display name.
  VString LevelText() const;
};

// The ranking file's name extension: the level digit, "R" without rotation, the style letter.
std::string RankingExtension(int level, bool no_rotation, int style);
// The ranking file of a puzzle file path; create makes its "scores" folder.
std::string RankingPathFor(const std::string& puzzle_path, int level, bool no_rotation, int style,
                           bool create);

// The file content unmasked, and back. Parsing gives false (and no entries) for a file that is
// not a ranking file or is damaged; the entries come sorted, highest score first, equal scores
// in file order.
std::vector<uint8_t> RankingFileBytes(const std::vector<RankingEntry>& entries);
bool ParseRankingBytes(const uint8_t* data, size_t size, std::vector<RankingEntry>* entries);
// The position mask of ranking files (its own inverse).
void MaskRankingBytes(uint8_t* data, size_t size, size_t position = 0);

// Stable sort, highest score first.
void SortEntries(std::vector<RankingEntry>* entries);

// The name of the saved game an entry stands for: the key with the extensions of saved games.
bool SavedGameExists(const std::string& folder, const VString& key);
