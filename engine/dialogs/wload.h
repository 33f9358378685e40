#pragma once

#include <memory>

#include "cutting/cut.h"
#include "engine/dialogs/gamedialog.h"
#include "engine/gamesession.h"
#include "foundation/status.h"
#include "puzzle/puzzlefile.h"

namespace gfx {
class Surface;
}

// The load dialog: the player chooses the level (or a custom size), the cut style, whether the
// pieces turn and the piece size before a puzzle is opened. It shows the puzzle's picture, the
// piece count of every choice as it is made, and a small drawing of each cut style made by the
// cutter itself; the choices are remembered in the settings for the next time.
class WLoad : public GameDialog {
 public:
  static constexpr int kWidth = 420, kHeight = 340;
  static constexpr int kIdLevel = 3051;  // + level index
  static constexpr int kIdCustom = 3061;
  static constexpr int kIdCustomCount = 3063;
  static constexpr int kIdNoRotation = 3065;
  static constexpr int kIdZoomText = 3067;
  static constexpr int kIdZoom = 3068;
  static constexpr int kIdStyle = 3070;  // + cut style
  static constexpr int kIdHelp = 119;

  // The dialog on a puzzle file, for a board window of board_w x board_h on a screen of
  // screen_w x screen_h. Fails (null, st set) when the puzzle cannot be read.
  static WLoad* Create(Window* owner, const char* path, int board_w, int board_h, int screen_w,
                       int screen_h, Status* st);

  // Where OK puts the player's choices.
  void SetOutput(OpenRequest* request) { out_ = request; }

  // The choices as the controls show them now.
  bool CustomChosen() const;
  int ChosenLevel() const;  // the level index, -1 for the custom size
  int ChosenStyle() const;
  int ZoomPercent() const;
  // The piece count of a custom size text at the chosen zoom, 0 when there is none.
  int CustomCount(const char* text) const;
  // The slider's range in percent.
  int MinZoomPercent() const { return min_zoom_; }
  int MaxZoomPercent() const { return max_zoom_; }

  bool IsA(const char* name, bool exact = false) const override;

 protected:
  bool OnCommand(int id) override;
  void OnControl(int id, int stage) override;
  void OnSlider(int id, int position) override;
  void Paint(gfx::Dc& dc) override;

 private:
  WLoad(Window* owner, const char* title);
  [[nodiscard]] Status Load(const char* path, int board_w, int board_h, int screen_w, int screen_h);
  void Build();
  // The play size the game gets at a zoom (the board's fitting of the picture).
  FitResult Fit(double zoom) const;
  void UpdateCustomCount();
  void UpdateZoomRange();
  void StyleChanged(int style);
  void Ok();

  VString path_;
  PuzzleHeader header_;
  bool img_full_ = false;
  int defined_ = 0;
  int board_w_ = 0, board_h_ = 0, screen_w_ = 0, screen_h_ = 0;
  int picture_w_ = 0, picture_h_ = 0;  // decoded
  std::unique_ptr<gfx::Surface> preview_;
  // The decoded picture, handed to the game that opens (reduced to what the board can show).
  std::shared_ptr<BmpMem> picture_;
  Rect preview_box_{};
  std::unique_ptr<gfx::Surface> samples_[kCutStyleCount];
  Rect sample_box_[kCutStyleCount] = {};
  int min_zoom_ = 100, max_zoom_ = 100;
  int style_ = 0;
  OpenRequest* out_ = nullptr;
};

// Asks the player how to open the puzzle at path. True when the player chose OK: request holds
// the choices for GameSession::OpenPuzzle. board_w x board_h is the board window the game is
// shown in (0: the owner's client area, or the screen without an owner). A puzzle that cannot
// be read shows its error and gives false.
bool RunLoadDialog(Window* owner, const char* path, OpenRequest* request, int board_w = 0,
                   int board_h = 0);

// The small drawing of a cut style: two pieces side by side, cut by the cutter in that style,
// the left one dark and the right one light.
std::unique_ptr<gfx::Surface> CutStyleSample(int style, int width, int height);
