#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/status.h"
#include "foundation/vstring.h"
#include "puzzle/scorecounters.h"

// The fixed key under which every byte of a saved game is scrambled, from position 0. It is
// part of the file format: changing it makes every saved game already written unreadable.
inline constexpr uint8_t kSavedGameKey[16] = {0xC4, 0x29, 0x7A, 0xE1, 0x0D, 0x96, 0x53, 0xB8,
                                              0x3F, 0x6C, 0xA5, 0x12, 0xDB, 0x84, 0x4E, 0xF7};
inline constexpr int kSavedGameKeyLength = static_cast<int>(sizeof kSavedGameKey);

// The format version this program writes, and the one of files without a version marker.
constexpr int kSavedGameVersion = 105;
constexpr int kSavedGameOldest = 100;
constexpr int kSavedCustomLevel = 5;

// One box as a saved game keeps it.
struct SavedBox {
  int16_t open_x = 0, open_y = 0, open_w = 0, open_h = 0;
  int16_t collapsed_x = 0, collapsed_y = 0;
  uint8_t flags = 0;
  uint32_t value = 0;  // the box's preview flag
};

// One piece's state: its board cell's corner, rotation, joined sides, window, low flag byte.
struct SavedPiece {
  int16_t x = 0, y = 0;
  uint8_t rotation = 0;
  uint8_t joined = 0;
  int8_t window = -1;
  uint8_t flags = 0;
};

// The saved-game items of the header text, besides the puzzle's own items that are carried
// over as they are (title, seed, background, texture, flags).
struct SavedItems {
  uint32_t options = 0;  // per-game option word
  int program_version = 410;
  int maker_version = 0;  // of the cut; absent in a file means 0
  int puzzle_version = 0;
  int window_w = 0, window_h = 0;  // client size of the main window; 0 = not stored
  double fit_factor = 1.0;
  double resize_factor = 1.0;
  bool has_score_pos = false;
  int score_x = 0, score_y = 0;
  int scroll_x = 0, scroll_y = 0;
  double mouse_travel = -1;
  VString box_names;    // as written: index, name, byte 7 ...
  VString box_colours;  // comma list
  VString box_textures;
  VString box_flags;  // two digits per box
  bool has_assembly = false;
  int assembly_x = 0, assembly_y = 0;
  int32_t date_start = 0, date_end = 0;
  bool has_preview_pos = false;
  int preview_x = 0, preview_y = 0;
};

// Option bits of the per-game option word.
enum GameOption : uint32_t {
  kGameCompetition = 0x01,
  kGameAutoSave = 0x02,
  kGameBoxesHidden = 0x08,
  kGameScoreHidden = 0x10,
};

// A saved game as it lies in its file, unscrambled. Its score counters are the running game's.
struct SavedGame : ScoreCounters {
  int version = kSavedGameVersion;
  VString name;
  VString puzzle_path;
  int level = 0;  // 0 ... 4, or 5 custom
  int custom_rows = 0, custom_columns = 0;
  int cut_style = 0;
  VString player;
  BYTES password;  // empty, a 48-byte check value, or 1 ... 12 bytes of old plain text
  uint32_t elapsed = 0;
  std::vector<SavedBox> boxes;
  VString header_text;  // puzzle items followed by the saved-game items
  uint32_t seed = 0;
  // Pieces and pile are known only once the puzzle's level gives the piece count; until then
  // the bytes after the seed are kept here (see ReadSavedPieces).
  std::vector<SavedPiece> pieces;
  std::vector<int16_t> order;
  std::vector<uint8_t> tail;
};

// The file's bytes for a game (unscrambled; pieces and order are written as they stand).
std::vector<uint8_t> EncodeSavedGame(const SavedGame& game);
// Reads everything up to the seed from unscrambled bytes; the rest goes to game.tail. A field
// that runs past the end is kErrBadFile naming the file; name is used only in details.
[[nodiscard]] Status ParseSavedGame(const uint8_t* data, size_t size, const char* name,
                                    SavedGame& game);
// Reads n pieces and the pile from game.tail. Fewer bytes than n pieces is kErrNotRecognised
// naming the file; a pile cut short, or with an entry outside 0 ... n - 1 or a number twice,
// gives the pile in number order.
[[nodiscard]] Status ReadSavedPieces(SavedGame& game, int n, const char* name);

// Writes a saved game: scrambled under kSavedGameKey, through a temporary file in the same
// folder that replaces the old file only once complete. A read-only file is made writable.
[[nodiscard]] Status WriteSavedGame(const char* path, const SavedGame& game);
// Reads a saved game's file (everything up to the seed; see ReadSavedPieces).
[[nodiscard]] Status ReadSavedGame(const char* path, SavedGame& game);

// The header text of a saved game: the puzzle's items (already in text form) and the saved
// items after them.
VString SavedHeaderText(const VString& puzzle_items, const SavedItems& items);
// Takes the saved items out of a header text; what is left are the puzzle's items. Older flag
// words ("Competition", "AutoSave", "HideBoxes", "HideScore") stand for the option bits.
void ParseSavedItems(const char* header_text, SavedItems& items, VString* rest);

// Whether a path names a saved game: the extensions "sav" and "QvdlSave", in any case.
bool IsSavedGamePath(const char* path);

// The file name of a saved game in a folder: name " by " player, with characters a file name
// cannot hold made "_", and the extension "QvdlSave".
VString SavedGameFileName(const char* folder, const char* name, const char* player);
// The saved game of a name and player in a folder, empty when there is none: the file named by
// SavedGameFileName, the same with the extension "sav", then any saved game of the folder whose
// stored name and player are these (without regard to case). Unreadable files are passed over.
VString FindSavedGame(const char* folder, const char* name, const char* player);

// Password check values: "P2", an iteration count, a random 16-byte salt of this file and the
// PBKDF2-HMAC-SHA256 key of the password folded to upper case (54 bytes). An empty password
// gives an empty value. The password itself is kept nowhere.
[[nodiscard]] Status MakePasswordCheck(const VString& password, BYTES& check);
// Whether a typed password matches a stored value: the form above (with the count it stores,
// within limits), the older 48 bytes of salt and SHA-256 digest, both compared in constant
// time, or 1 ... 12 bytes of an old plain password, compared without regard to case.
bool PasswordMatches(const BYTES& check, const VString& typed);
