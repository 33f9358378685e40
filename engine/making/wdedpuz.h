#pragma once

#include <vector>

#include "foundation/vstring.h"
#include "framework/event.h"
#include "framework/infoctl.h"
#include "framework/window.h"
#include "puzzle/makepuzzle.h"

class Control;
class WEdPuz;

// Control numbers of the making panel.
enum MakingPanelId : int {
  kIdLevel0 = 6000,  // 6000 ... 6004: the level fields
  kIdCount0 = 110,   // 110 ... 114: their piece counts
  kIdSize = 100,
  kIdTitle = 6010,
  kIdCustom = 6013,
  kIdNoPreview = 6014,
  kIdNoHelp = 6015,
  kIdHideFrame = 6017,
  kIdBackground = 6018,
  kIdZoom = 6019,
  kIdZoomText = 6020,
  kIdZoomCaption = 6021,
  kIdShelf = 6022,
  kIdShelfName = 6023,
  kIdGift = 6024,
  kIdMessages = 6026,
};
constexpr int kMakingLevels = 5;

// What the player typed and ticked on the making panel.
struct PanelValues {
  VString levels[kMakingLevels];
  bool custom_allowed = true;
  bool no_preview = false;
  bool no_help = false;
  VString title;
};

// The outcome of the checks before a puzzle is made: the first control refused with its
// message (a dictionary string) or error (a status code and detail), else the levels.
struct PanelCheck {
  int control = 0;  // 0: everything is fine
  int message = 0;
  int error_code = 0;
  VString error_detail;
  std::vector<MadeLevel> levels;
  bool Ok() const { return control == 0; }
};
// Checks the fields in order: each level (a value of 0 or less is message 807, a grid the
// pieces of which would be too small its error), a first level needed when custom levels are
// not allowed and no row holds one (808), and the title (804). Levels are computed over the
// output size.
PanelCheck CheckPanel(const PanelValues& values, int out_w, int out_h);
// The count label of a level field: "(" pieces ")", or "--" while the field is empty or its
// text makes no grid.
VString LevelCountText(const char* text, int out_w, int out_h);

// The making panel: a captioned pop-up in the screen's lower right corner, owned by the editor,
// holding the levels, the options, the title, the zoom and the editor's buttons. Every choice
// goes to the editor; the panel keeps no state of its own besides its controls.
class WDEdPuz : public Window {
 public:
  explicit WDEdPuz(WEdPuz* editor);
  bool Open();
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

  PanelValues Values() const;
  Control* Item(int id) const;
  // Shows the zoom, its slider position and the output size, and recomputes the piece counts.
  void UpdateZoom(int percent, int min_percent, int max_percent);
  void UpdateCounts();
  // Fills the empty level fields with levels that suit the picture's output size (piece counts
  // from a few dozen up, each giving pieces large enough to play).
  void FillLevels();
  // The shelf button and name, shown only when there is more than one shelf.
  void ShowShelf(bool show, const char* name);

  static constexpr int kWidth = 280;

 private:
  Control* Add(const char* cls, int id, unsigned style, Rect r, const char* text);
  void OnScroll(ScrollEvent& s);

  WEdPuz* editor_;
  int height_ = 0;
};
