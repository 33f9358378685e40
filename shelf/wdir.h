#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/dialogs/gamedialog.h"
#include "foundation/vstring.h"
#include "shelf/dircache.h"
#include "shelf/shelffiles.h"

namespace gfx {
class Surface;
}

// Commands of the shelf window and what it hands back to its opener.
constexpr int kIdShelfGrid = 3000;
constexpr int kIdShelfList = 3001;
constexpr int kIdShowPuzzles = 3002;
constexpr int kIdShowUnfinished = 3003;
constexpr int kIdShowFinished = 3004;
constexpr int kIdNewShelf = 3009;
constexpr int kIdPlayerFilter = 3016;
constexpr int kIdShelfPath = 3017;
constexpr int kIdDeleteShelf = 3021;
constexpr int kIdShowShelves = 3022;
constexpr int kIdHideShelves = 3023;
constexpr int kIdChooseShelf = 3024;
constexpr int kIdShelfOpen = 101;
constexpr int kIdShelfMake = 1300;
constexpr int kIdShelfDelete = 142;
constexpr int kIdShelfExit = 111;
// The pop-up of the finished-games check box: ids of its own, so that a choice there never
// reaches the window's Open.
constexpr int kIdListFinishedAtOpen = 12801;
constexpr int kIdHideFinishedAtOpen = 12802;

// What the player asked the shelf window for.
struct ShelfResult {
  enum Action {
    kClosed,    // closed without a choice
    kOpen,      // open path (a puzzle in the load dialog, a saved game at once)
    kMake,      // make a puzzle (1300)
    kMakeFrom,  // make a puzzle from the dropped picture path
    kExit,      // end the program (111)
    kCommand,   // send command to the main window (1171, 1112, the options)
  };
  Action action = kClosed;
  VString path;
  int command = 0;
};

// Grid size by screen width.
struct ShelfGrid {
  int rows = 2, columns = 3, spacing = 18;
};
ShelfGrid GridForScreen(int screen_width, bool shelves_shown);

// The shelf window: the puzzles and saved games of the current shelf as a grid of thumbnails,
// the shelves as coloured bands, and what the player does with them. choose mode picks a shelf.
class WDir : public GameDialog {
 public:
  static constexpr int kCellW = 148, kCellH = 162;

  WDir(Window* owner, bool choose_mode, const char* select, int screen_width);
  ~WDir() override;

  const ShelfResult& Result() const { return result_; }
  const VString& ChosenShelf() const { return chosen_shelf_; }
  // Where the result goes as the window closes (the object is gone after its Run).
  void SetOutputs(ShelfResult* result, VString* chosen) {
    result_out_ = result;
    chosen_out_ = chosen;
  }
  // The window without a loop of its own: shown, its first control given the keyboard; the
  // player's choice reaches on_close once the window has gone. The window is dropped without a
  // call when its owner closes or Dismiss takes it away.
  void ShowModeless(std::function<void(const ShelfResult&)> on_close);
  // Takes the window away without a choice and without its closing call.
  void Dismiss();

  // For tests and the benchmarks: the listed files in grid order, the shelves, the selection.
  int VisibleCount() const { return static_cast<int>(visible_.size()); }
  const ShelfFile& Visible(int i) const { return *files_[visible_[i]]; }
  const std::vector<VString>& Shelves() const { return shelves_; }
  int Selected() const { return selected_; }
  int FirstColumn() const { return first_column_; }
  void Select(int index);
  void SelectShelf(int index);
  void ScrollColumns(int delta);
  void SetFilters(bool puzzles, bool unfinished, bool finished, const char* player);
  // The cells' and bands' rectangles in client coordinates.
  Rect CellRect(int index) const;
  Rect BandRect(int shelf) const;
  // The player's actions, as the mouse and keys start them.
  void OpenSelected();
  void DeleteSelected();
  bool MoveSelectedTo(int shelf);
  void NewShelf(const char* name);
  void DeleteCurrentShelf();
  void ShowShelves(bool shown);
  // The path shown under the grid (the selected file's); a double click on it opens the
  // file's folder in the desktop's file manager.
  void SetPathLabel(const char* text);
  const VString& PathLabel() const { return path_text_; }
  void OpenSelectedFolder();
  DirCache& Cache() { return cache_; }

  // The screen effects of the window (the flight of moved cells); the opener clears it when
  // the player switched effects off.
  bool effects = true;
  // The thumbnails of a screen are read side by side on threads of their own; the opener clears
  // it when the program runs without threads.
  bool threads = true;
  // The frames of a flight under way, in screen coordinates (empty when none flies).
  const std::vector<Rect>& FlightFrames() const { return flight_drawn_; }
  bool Flying() const { return !flight_from_.empty(); }
  // Every frame a flight draws (the opening, moved cells, the closing), in screen coordinates:
  // how tests see the effects.
  static void SetFrameHook(std::function<void(const Rect&)> hook);

  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

 protected:
  bool OnCommand(int id) override;
  void OnControl(int id, int stage) override;
  void Paint(gfx::Dc& dc) override;

 private:
  void Layout();
  void ScanShelf();
  void FillList(bool keep_position);
  void UpdateButtons();
  // Reads the thumbnails of the cells first to last that have none yet.
  void ReadThumbnails(int first, int last);
  void PaintCell(gfx::Dc& dc, int index, const Rect& r);
  void PaintBand(gfx::Dc& dc, int shelf, const Rect& r);
  int CellAt(int x, int y) const;
  int BandAt(int x, int y) const;
  void OnMouse(MouseEvent& m);
  bool OnKey(KeyEvent& k);
  void Finish(ShelfResult::Action action, const char* path = "", int command = 0);
  void RememberSelection();
  bool ShelfHasPuzzles() const;
  void Repaint();
  // The moved cells fly from their places (screen rectangles) to the target shelf's band,
  // driven by a timer of the window; each step erases the last frames and draws the next.
  void StartFlight(std::vector<Rect> from, const Rect& to);
  void StepFlight();
  void DrawFlight(const std::vector<Rect>& frames, bool erase);
  void EndFlight();
  // One frame flown from from to to at once, on the platform clock (the window is gone from
  // the screen meanwhile, so nothing else needs to run).
  void FlyFramesNow(const Rect& from, const Rect& to);

  bool choose_ = false;
  bool shelves_shown_ = true;
  int screen_width_ = 800;
  ShelfGrid grid_;
  VString select_;
  DirCache cache_;
  // Shift held as the window opened: the first scan reads every header from its file again.
  bool drop_cache_ = false;
  std::vector<Rect> flight_from_;
  Rect flight_to_;
  uint32_t flight_start_ = 0;
  std::vector<Rect> flight_drawn_;
  bool shown_ = false;  // the window was painted once (its opening effect started)
  std::vector<std::unique_ptr<ShelfFile>> files_;
  std::vector<int> visible_;
  std::vector<VString> shelves_;
  std::vector<VString> players_;
  int current_shelf_ = 0;
  int selected_ = -1;
  int first_column_ = 0;
  Rect grid_rect_;
  Rect list_rect_;
  Rect scroll_rect_;
  Rect path_rect_;
  VString path_text_;
  int band_h_ = 24;
  // A press on a cell that may become a drag onto a shelf.
  int press_cell_ = -1;
  int press_x_ = 0, press_y_ = 0;
  bool dragging_ = false;
  ShelfResult result_;
  VString chosen_shelf_;
  ShelfResult* result_out_ = nullptr;
  VString* chosen_out_ = nullptr;
  std::function<void(const ShelfResult&)> on_close_;
};

// Opens the shelf window modally with select selected ("*": the file remembered under
// WDir/Last) and returns what the player chose; effects false keeps its screen effects off.
ShelfResult RunShelfWindow(Window* owner, const char* select, bool effects = true);
// The shelf window in choose mode: true with the chosen shelf's name in *name.
bool ChooseShelf(Window* owner, VString* name);
