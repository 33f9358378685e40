#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/render/boardpaint.h"
#include "foundation/rect.h"
#include "framework/window.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"

class GameSession;
class WPreview;

// The three ways of seeing the finished picture: the preview panel inside a board window (drawn
// as part of its background), the floating preview window, and the faint guide picture in the
// main board's assembly area.
class Preview {
 public:
  explicit Preview(GameSession& game);
  ~Preview();
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  // Whether the puzzle lets the finished picture be shown at all.
  bool Allowed() const;
  // Where a window's panel lies once the game shows (its place now, or the default one), or
  // empty when the window shows none: the pieces of a fresh game keep clear of it.
  Rect PlannedPanel(int window) const;

  // Shows or hides the panel of a board window (-1 the main board, else a box); showing is
  // refused (false) when the puzzle forbids previews or there is no game. The main board's
  // choice is the game-wide panel_hidden bit, a box's its own preview flag.
  bool ShowPreviewPanel(int window, bool on);
  // Puts the panels of every window as the game's flags say (after a game is opened or
  // restored, or the preview picture was rebuilt).
  void ApplyPanels();
  // Where a panel goes in a window that has none yet: the top-right corner, 4 pixels in.
  Rect DefaultPanelPlace(int window) const;
  // Marks with PF_UNDEROVERLAY the pieces of the window whose board cell meets its panel and
  // clears it on the others; answers their number. A change between none and some repaints
  // the panel, whose look depends on it.
  int CountUnderPanel(int window);
  int UnderPanel(int window) const { return under_[static_cast<size_t>(window + 1)]; }

  // The board painter's background hook with the guide picture and the panel drawn over what
  // inner paints.
  BoardPaint::Background Wrap(BoardPaint::Background inner);
  // Draws the guide picture (main board) and the panel of the window inside clip.
  void PaintOver(gfx::Dc& dc, int window, const Rect& clip);

  // Command 1128: the guide picture on or off (refused when the puzzle forbids previews).
  bool SetGuidePicture(bool on);
  bool GuideShown() const { return guide_; }

  // Dragging a panel: a left press on the panel (where no piece was hit) starts it; the panel
  // follows the mouse as a moving image and takes its new place on release.
  bool PanelAt(int window, int x, int y) const;
  bool BeginPanelDrag(int window, int x, int y);
  void MovePanelDrag(int x, int y);
  void EndPanelDrag(int x, int y);
  bool DraggingPanel() const { return drag_window_ != kNoDrag; }

  // Command 1104: the floating preview window, shown when a puzzle is loaded and nothing is
  // dragged; a second command closes it. owner is the window it floats over.
  bool TogglePreviewWindow(Window* owner = nullptr);
  bool PreviewWindowShown() const { return window_ != nullptr; }
  void HidePreviewWindow();
  // The floating window's top-left corner on the screen while it is shown.
  bool PreviewWindowPlace(Point* at) const;
  // Any key down but the loupe's closes the window; answers whether it did.
  bool OnKeyDown(int vkey, int loupe_key);
  WPreview* PreviewWindow() const { return window_; }

  // The preview picture blended half-way with colour (cached for the last colour).
  const gfx::Surface* Faded(gfx::Colour colour);

  // The background colour the panel and guide picture are blended with, per window.
  std::function<gfx::Colour(int window)> back_colour;
  int display_bits = 32;      // palette displays (8 bits or fewer) blend through a checker
  uint32_t options = 0;       // the program's option bits
  bool panel_hidden = false;  // the game-wide "no panel on the main board" bit

 private:
  Rect PanelPlace(int window) const;
  friend class WPreview;
  static constexpr int kNoDrag = -2;
  void PaintPanel(gfx::Dc& dc, int window, const Rect& clip);
  void PaintGuide(gfx::Dc& dc, const Rect& clip);
  gfx::Colour BackOf(int window) const;
  void DrawBlended(gfx::Dc& dc, const gfx::Surface& picture, const gfx::Surface* faded,
                   const gfx::Box& dst, gfx::Pt src);

  GameSession& game_;
  bool guide_ = false;
  std::array<int, 7> under_{};
  WPreview* window_ = nullptr;

  std::unique_ptr<gfx::Surface> faded_;
  const gfx::Surface* faded_of_ = nullptr;
  gfx::Colour faded_colour_ = 0;
  std::unique_ptr<gfx::Surface> guide_faded_;
  const gfx::Surface* guide_of_ = nullptr;
  gfx::Colour guide_colour_ = 0;

  int drag_window_ = kNoDrag;
  int drag_sprite_ = 0;
  Point drag_grip_;  // the press point's offset inside the panel
};

// The floating preview window: the preview picture in a small captioned window of its own.
class WPreview : public Window {
 public:
  WPreview(Window* owner, Preview& preview);
  ~WPreview() override;
  bool Open(const Rect& screen_rect);
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

 private:
  Preview& preview_;
};
