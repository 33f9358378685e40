#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "engine/board/gamestats.h"
#include "engine/board/helps.h"
#include "engine/board/moves.h"
#include "engine/board/puz.h"
#include "engine/board/puzcommands.h"
#include "foundation/status.h"
#include "foundation/vstring.h"
#include "graphics/bmpmem.h"
#include "puzzle/picturecache.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzleitems.h"
#include "puzzle/savedgame.h"

// Open options: puzzle flags in the low 16 bits (kOpenNoRotation is the puzzle's "NoRotable"
// bit), the cut style in the next byte.
constexpr uint32_t kOpenNoRotation = 0x20;
inline uint32_t OpenOptions(int style, bool no_rotation) {
  return (no_rotation ? kOpenNoRotation : 0) | (static_cast<uint32_t>(style & 0xFF) << 16);
}

struct OpenRequest {
  VString path;
  int level = 0;  // 0 ... 4; -1 (or a level the puzzle does not define) takes the custom size
  uint32_t options = 0;
  VString custom;  // the custom size: a piece count, or rows "x" columns
  double zoom = 1.0;
  // The puzzle's picture as the load dialog decoded it (reduced by the library's scale when
  // large), with the picture's own size: the game takes it instead of decoding the file again
  // when it was decoded at the scale the game's fit needs, and lets it go once fitted.
  mutable std::shared_ptr<BmpMem> picture;
  int picture_w = 0, picture_h = 0;
};

// A grid for a custom size.
struct GridChoice {
  int rows = 0, columns = 0;
  int piece_width = 0, piece_height = 0;
};
// Turns a custom size text into a grid on a w x h picture; pieces below the minimum size are
// error 1003.
[[nodiscard]] Status CustomGrid(const char* text, int w, int h, GridChoice* grid);
constexpr int kErrPiecesTooSmall = 1003;
constexpr int kMinPieceSize = 12;

// Fitting a decoded picture to the board window.
struct FitInput {
  int picture_w = 0, picture_h = 0;  // decoded picture
  double scale = 1.0;                // the puzzle's scale; -s fits to the fraction s
  int client_w = 0, client_h = 0;    // the board window
  double zoom = 1.0;
  bool img_full = false;
  bool restoring = false;
  double saved_fit = 1.0;  // restoring: the fitting factor the game was built with
  double resize = 1.0;     // the player's piece-size factor
};
struct FitResult {
  double fit = 1.0;
  int width = 0, height = 0;  // the play size
};
FitResult FitPicture(const FitInput& in);

// The choices of the load dialog kept in the settings: the last level and cut style, and per
// style whether rotation was switched off.
struct LoadChoice {
  int level = 0;
  int style = 0;
  bool no_rotation = false;
};
// Reads the last choices; level is clamped to the levels defined (custom when none is). A style
// never chosen has rotation off for Steps, Debris and Mosaic.
LoadChoice ReadLoadChoice(int defined_levels);
// Whether rotation is off for a style (also when the style changes in the dialog).
bool ReadNoRotation(int style);
void WriteLoadChoice(const LoadChoice& choice);
// The "do not ask again" answer of the question shown when rotation is switched off.
bool DontAskNoRotation();
void SetDontAskNoRotation(bool dont_ask);

// Colours a game's frame takes when its puzzle gives none, drawn from the generator.
inline constexpr uint32_t kFrameColours[5] = {16760754, 3652863, 6790243, 11909956, 9270015};

// The game being played: the board, its statistics and operations, and what it was built from
// (the puzzle's header and items, the picture at play size, the cut and its sheets). Opening a
// puzzle, saving and restoring games and resizing the pieces go through here; the dialogs that
// ask the player for names, passwords and levels sit on top.
class GameSession {
 public:
  GameSession();

  // Opens a puzzle file (a saved game goes to LoadGame) and builds a fresh game.
  [[nodiscard]] Status OpenPuzzle(const OpenRequest& request);
  // Writes the game to a saved-game file; the game becomes that saved game. A save the player
  // asked for (not automatic) also makes the file the last puzzle of the settings ("LastPuz").
  [[nodiscard]] Status SaveGame(const char* path, bool automatic = false);
  // Opens a saved game: the puzzle is looked for beside it and cut again with the saved seed
  // and maker version, then the saved board is laid over the cut. On failure no game is open
  // and the file is left as it was.
  [[nodiscard]] Status LoadGame(const char* path);
  // Changes the piece-size factor of the running game (pieces keep their state; positions are
  // scaled with the picture). force rebuilds even when the factor stays.
  [[nodiscard]] Status ResizePieces(double factor, bool force);
  // Builds the running game again in place (new sheets after display options changed).
  [[nodiscard]] Status RebuildGame();
  void CloseGame();
  // Saves a changed game that has auto-saving on: at once, or (not_before_a_minute) only when
  // a minute has passed since the last save. A game never saved needs its name from the save
  // dialog first, so nothing happens for it here.
  // automatic leaves the last-puzzle setting alone (the idle routine's saves).
  [[nodiscard]] Status AutoSaveGame(bool not_before_a_minute, bool automatic = true);

  // The check before the game is replaced or ended (another puzzle or saved game opened, a
  // puzzle made, the program ended): true when it may go. An unchanged game (or none) goes; a
  // game that saves itself is saved and goes whatever the save gives; otherwise ask() puts the
  // question (kAnswerYes, kAnswerNo or kAnswerCancel): No goes, Cancel stays, Yes goes only when
  // save() (the save with its dialog) succeeds.
  static constexpr int kAnswerYes = 6, kAnswerNo = 7, kAnswerCancel = 2;
  bool CheckSave(const std::function<int()>& ask, const std::function<Status()>& save);
  static constexpr uint32_t kAutoSaveInterval = 60000;

  // Asked by LoadGame when the saved game was played in a window larger than this screen
  // allows, with that window's size; false stops the loading (error 1, taken). Without it the
  // game loads. Either way pieces left outside the board are brought back onto it.
  std::function<bool(int width, int height)> confirm_window_size;
  // Told after the game was written to its saved game, and when the game is closed.
  std::function<void()> saved;
  std::function<void()> closing;
  uint32_t last_save_tick = 0;

  // The game as a saved game holds it, and back.
  SavedGame Capture() const;
  // name is the saved game's file, for the details of errors.
  [[nodiscard]] Status Restore(const SavedGame& saved, const char* puzzle_path,
                               const char* name = "");

  // Waits until a decoded picture being cached in the puzzle file is written.
  void FinishCacheWrite();

  bool HasGame() const { return puz.Count() > 0; }
  const VString& Title() const { return window_title_; }

  Puz puz;
  GameStats stats;
  Moves moves{puz, stats};
  Helps helps{puz, stats, moves};
  // The command and key table; events sent to the board come here.
  PuzCommands commands{*this};

  // Where the game is shown.
  int screen_width = 1024, screen_height = 768;
  int client_width = 1000, client_height = 700;
  bool picture_cache = false;  // write decoded pictures back into puzzle files
  BevelMode bevel = kBevelTinted;

  // What the game was built from.
  VString puzzle_path;
  PuzzleHeader header;
  PuzzleItems items;
  int level = 0;  // 0 ... 4, or 5 custom
  int rows = 0, columns = 0;
  int style = 0;
  uint32_t seed = 0;
  double zoom = 1.0;
  double fit_factor = 1.0;
  double resize_factor = 1.0;
  uint32_t frame_colour = 0;
  // Where the floating preview window was last shown in this game (screen), kept with the
  // saved game; and, while it is shown, where it is now.
  bool has_preview_place = false;
  Point preview_place{};
  std::function<bool(Point* at)> preview_window_place;
  CutResult cut;
  std::unique_ptr<BmpMem> picture;  // at play size
  std::unique_ptr<BmpMem> preview;  // half the play size
  std::unique_ptr<PieceSheets> sheets;

  // The saved-game side.
  VString game_name, player;
  BYTES password;
  VString saved_path;  // empty until saved
  uint32_t game_options = 0;
  // The backgrounds this game keeps for its boxes (its "/clr2box:" and "/texbox:" items): comma
  // lists with one entry per box; an empty entry leaves the box its program-wide background.
  // A colour entry is "0xRRGGBB", or "0xRRGGBB;0xTINT" for a recoloured texture.
  VString box_colours, box_textures;
  int32_t date_start = 0;

 private:
  // Builds the game; with saved, restores that board instead of scattering.
  [[nodiscard]] Status Build(const OpenRequest& request, const SavedGame* saved,
                             const SavedItems* saved_items);
  [[nodiscard]] Status LoadPicture(const SavedItems* saved_items,
                                   const OpenRequest* request = nullptr);
  void ApplySaved(const SavedGame& saved, const SavedItems& items);
  void StartGameStats();
  // Caches the picture as decoded for the screen in the puzzle file, on a worker thread unless
  // the run has threads off; the picture is kept alive until it is written.
  void StoreCache(std::shared_ptr<BmpMem> decoded, const CacheScreen& screen);

  VString window_title_;
  VString restoring_name_;
  // The cache being written; joined before the puzzle file is read again and when the game
  // closes or goes.
  std::future<void> cache_write_;
};
