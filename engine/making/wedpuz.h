#pragma once

#include <functional>
#include <memory>

#include "engine/render/background.h"
#include "foundation/status.h"
#include "foundation/vstring.h"
#include "framework/event.h"
#include "framework/window.h"
#include "graphics/bmpmem.h"
#include "puzzle/makepuzzle.h"

class WDEdPuz;
class WEdPuz;

// What the making panel hands to the gift panel when the player turns the puzzle into a gift.
struct GiftStart {
  VString title;
  int zoom_percent = 100;
  VString level;  // the making panel's first level field
  bool no_preview = false;
  bool no_help = false;
};

// The sender's two messages the editor keeps (the messages dialog edits them), and their stored
// form for the puzzle's message string.
struct EditorMessages {
  VString first;
  VString second;
  VString stored;
};

// A panel that shows things over the editor's picture and takes the mouse there first (the gift
// panel's movable boxes).
class EditorOverlay {
 public:
  virtual ~EditorOverlay() = default;
  // True when the panel took the mouse event (window coordinates of the editor).
  virtual bool EditorMouse(MouseEvent& m) = 0;
  virtual void PaintOverPicture(gfx::Dc& dc) = 0;
};

// What the puzzle maker needs from the rest of the program. Every hook may be left empty.
struct MakerHooks {
  // The folder that receives the new puzzle (the current shelf).
  VString shelf_folder;
  // The check before the game on the board goes (the save question); true when it may go, and
  // then the game is closed.
  std::function<bool()> close_game;
  // The seed the puzzle description kept from the last puzzle opened ("Rndn:"), 0 for none.
  long seed = 0;
  // Called with the new puzzle's path once it is written and the editor is closed.
  std::function<void(const VString& path)> made;
  // The shelf the puzzle goes to, and how the player picks another (the panel's shelf button,
  // shown only when this is set): true with the chosen shelf's name and folder.
  VString shelf_name;
  std::function<bool(VString* name, VString* folder)> choose_shelf;
  // A display of 16 colours or fewer: puzzles cannot be made on it.
  bool low_colour_display = false;
  // Questions and messages to the player (a dictionary string and message-box style); tests
  // answer them. Unset, they are real message boxes.
  std::function<int(int text_id, unsigned style)> ask;
  // A fixed text to the player in an information box (tests record it).
  std::function<void(const char* text)> inform;

  // The gift panel, made over the editor when the player turns the puzzle into a gift (the
  // making panel then hides): a window the editor destroys with itself, null when it did not
  // open. Missing: the making panel offers no gift.
  std::function<Window*(WEdPuz& editor, const GiftStart& start)> gift_panel;
  // The editor opens straight on the gift panel.
  bool open_as_gift = false;
  // Called once the editor has closed after a gift was made and delivered.
  std::function<void()> gift_made;
  // The messages dialog over owner: true when the player stored the messages.
  std::function<bool(Window* owner, EditorMessages* messages)> edit_messages;
  // The puzzles folder (the gift puzzle is written there).
  VString puzzle_root;
};

// The puzzle editor: a window over the whole screen that shows the picture at the editor zoom
// over the "crea" background, lets the player draw a crop frame over it and holds the making
// panel. It owns the picture.
class WEdPuz : public Window {
 public:
  WEdPuz(Window* owner, std::unique_ptr<BmpMem> picture, MakerHooks hooks);
  ~WEdPuz() override;

  // Makes the window over the screen, takes the background colour from the picture and opens
  // the panel.
  bool Open();
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;
  // The panel goes first: its controls must not outlive it while the editor's window goes.
  void Destroy(int result) override;

  // The zoom in whole percent. A zoom that would make the crop frame larger than the screen
  // while growing is refused with a beep (false); otherwise the frame follows the zoom.
  bool SetZoomPercent(int percent);
  double Zoom() const { return zoom_; }
  ZoomRange Range() const { return range_; }
  // The crop frame in display coordinates (empty: none).
  const Rect& Frame() const { return frame_; }
  void SetFrame(const Rect& frame);
  bool FrameHidden() const { return frame_hidden_; }
  void HideFrame(bool hide);
  // The source rectangle and output size of the picture as the editor stands.
  MakeGeometry Geometry() const;

  // Runs the checks and writes the puzzle; on success the editor closes. A refusal or a failure
  // leaves it open (the status says why; a message already shown to the player is taken).
  Status Finish();
  // Cancel and the program's end: asks question 812; Yes closes the editor without writing.
  bool CancelAsked();
  // The background colour chooser for "crea".
  void ChooseBackground(Window* owner = nullptr);
  // The panel's shelf button: another shelf receives the puzzle.
  void ChooseShelf();

  // Hides the making panel and opens the gift panel with the making panel's title, level and
  // options; false when there is no gift panel.
  bool SwitchToGift();
  // The gift panel while it is open, else null.
  Window* GiftPanel() const { return gift_ref_.Get(); }
  // The panel the player works in: the gift panel once open, else the making panel.
  Window* ActivePanel() const;
  // The messages dialog over the active panel.
  void EditMessages();
  EditorMessages& Messages() { return messages_; }
  // Closes the editor after a gift was made and delivered (the gift_made hook follows).
  void CloseAfterGift();
  // The screen's size as the editor covers it.
  int ScreenWidth() const { return screen_w_; }
  int ScreenHeight() const { return screen_h_; }
  // The picture as the editor shows it, in window coordinates (the zoomed picture, at most the
  // screen).
  Rect ShownPictureRect() const { return ShownPicture(); }
  void InvalidateRect(const Rect& r) { InvalidateFrame(r); }

  WDEdPuz* Panel() const { return panel_; }
  const BmpMem& Picture() const { return *picture_; }
  Background& Back() { return background_; }
  const MakerHooks& Hooks() const { return hooks_; }
  // The path of the puzzle written by the last successful Finish.
  const VString& Made() const { return made_; }
  int Ask(int text_id, unsigned style);

 private:
  void PickBackgroundColour();
  void Paint(gfx::Dc& dc, const Rect& invalid);
  void RebuildView();
  void OnMouse(MouseEvent& m);
  void InvalidateFrame(const Rect& frame);
  void KeepPanelClear();
  Rect ShownPicture() const;

  std::unique_ptr<BmpMem> picture_;
  std::unique_ptr<gfx::Surface> view_;  // the zoomed picture as far as the screen shows it
  MakerHooks hooks_;
  WDEdPuz* panel_ = nullptr;
  WindowRefOf<WDEdPuz> panel_ref_;  // asked when the panel may have gone first
  WindowRef gift_ref_;
  EditorOverlay* overlay_ = nullptr;  // the gift panel's, while gift_ref_ lives
  EditorMessages messages_;
  Background background_;
  double zoom_ = 1.0;
  ZoomRange range_;
  Rect frame_;
  bool frame_hidden_ = false;
  bool tracking_ = false;
  Point track_start_;
  VString made_;
  int screen_w_ = 1024, screen_h_ = 768;
};

// Starts making a puzzle: from a picture file, or without one from the picture on the clipboard
// (after the player agreed; when empty_clipboard is given the question carries a check box whose
// state it receives). Shows what goes wrong (error 1008 for a picture that cannot be used).
// Returns the editor, or null when it did not open.
WEdPuz* MakePuzzle(Window* owner, const char* path, bool* empty_clipboard, MakerHooks hooks);

// The same, running the editor until it closes: true when a puzzle was made, with its path.
bool RunPuzzleMaker(Window* owner, const char* picture_path, VString* made_puzzle,
                    MakerHooks hooks);
