#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "cutting/cut.h"
#include "cutting/piecesheets.h"
#include "engine/board/boardwindow.h"
#include "engine/board/masksource.h"
#include "engine/board/piecelist.h"
#include "engine/board/puzhooks.h"
#include "engine/board/spuz.h"
#include "foundation/rect.h"
#include "framework/eventhandler.h"
#include "puzzle/puzzleitems.h"

// Game-state flags.
enum GameStateFlag : uint32_t {
  GS_NOJOIN = 0x00000001,     // joining suspended
  GS_HELPING = 0x00000002,    // an automatic help move runs
  GS_SOLVED = 0x00000004,     // solved; moves no longer count
  GS_CHANGED = 0x00000010,    // changed since last saved
  GS_JOINED = 0x00000020,     // at least one join in this game
  GS_NOUPDATE = 0x00002000,   // windows are not updated at once (batch work)
  GS_MAKING = kGsMakingFlag,  // a new puzzle file is being written
  GS_LEVELITEMS = kGsLevelItemsFlag,
  GS_EDGESONLY = 0x00080000,     // only edge pieces can be hit, selected or helped
  GS_CLOSINGSHOWN = 0x00100000,  // the sender's closing message was shown
};
static_assert(GS_MAKING == 0x4000 && GS_LEVELITEMS == 0x8000);

constexpr int kMainBoard = -1;
constexpr int kBoxCount = 6;

class MultiSPuzs;
class XPopMenu;

// The game object's board: the piece table, the edge table, the stacking order, the windows the
// pieces lie in, the picked piece and the dragged group, and the game-state flags, with the
// queries every engine operation builds on. Events sent to it go on to the game's command and key
// table (PuzCommands, engine/puzcommands.h), which works on this board.
class Puz : public EventHandler {
 public:
  Puz();
  ~Puz() override;
  Puz(const Puz&) = delete;
  Puz& operator=(const Puz&) = delete;

  // Takes the pieces and shapes of a cut: one record per cell, the cut's neighbours, shapes and
  // rotations; every piece on the main board at (0, 0), the pile in number order.
  void LoadCut(const CutResult& cut, bool no_rotable);
  // Moves every piece into its slot of the sheets (PlacePiece) at the rotation the sheets drew
  // it, and hit tests against their mask from then on. The sheets must outlive the board's use.
  void PlaceInSheets(const PieceSheets& sheets);
  // Moves a piece's boxes, shapes and anchors by the same amount so that its outline box lies
  // at (sx, sy); the board cell keeps its position.
  void PlacePiece(SPuz& piece, int sx, int sy);
  // Puts back a saved pile; any entry outside 0 ... n - 1 (or a wrong length, or a number
  // twice) gives the pile in number order instead.
  void SetStackingOrder(const std::vector<int16_t>& saved);
  // Forgets the puzzle: empty tables, no pick, flags 0, ticks -1, no mouse travel.
  void Close();

  int Count() const { return static_cast<int>(pieces_.size()); }
  SPuz& Piece(int n) { return pieces_[n]; }
  const SPuz& Piece(int n) const { return pieces_[n]; }
  SPuz& AtLevel(int level) { return pieces_[order_[level]]; }
  // The piece table, in number order; its length is fixed by LoadCut and Close.
  std::span<SPuz> Pieces() { return pieces_; }
  std::span<const SPuz> Pieces() const { return pieces_; }
  // Piece numbers by stacking level, 0 = top (SetLevel and SetStackingOrder change it).
  const std::vector<int16_t>& Order() const { return order_; }

  // Neighbours and sides.
  SPuz* Neighbour(const SPuz& piece, int side);
  SPuz* JoinedNeighbour(const SPuz& piece, int side);
  static int SideOnBoard(const SPuz& piece, int side) { return piece.SideOnBoard(side); }
  static bool IsEdgePiece(const SPuz& piece) { return piece.IsEdgePiece(); }
  static bool AllSidesJoined(const SPuz& piece) { return piece.AllSidesJoined(); }

  // Windows.
  BoardWindow& WindowOf(const SPuz& piece) { return Window(piece.window); }
  BoardWindow& Window(int index);
  bool ValidWindow(int index) const {
    return index == kMainBoard || (index >= 0 && index < static_cast<int>(boxes_.size()));
  }
  // The main board window, and the boxes (window index 0 ... n - 1).
  BoardWindow& Board() { return board_; }
  const BoardWindow& Board() const { return board_; }
  const std::vector<std::unique_ptr<Box>>& Boxes() const { return boxes_; }
  void ClearBoxes() { boxes_.clear(); }
  // The six boxes of a fresh game, empty and collapsed, their tabs in a row at the bottom
  // right of the main board.
  void CreateBoxes();

  // Groups.
  void GroupOf(SPuz& piece, PieceList* list);
  int GroupSize(SPuz& piece);
  PieceList NewList() const { return PieceList(Count()); }

  // The topmost piece whose drawn pixels cover the window point, or none.
  SPuz* HitTest(int window, int x, int y);

  // Moves the piece's whole group to a stacking level (the group's first member lands there;
  // a group too big for the rest of the pile ends at its bottom). See the source for the repaint.
  void SetLevel(SPuz& piece, int level, PieceList* group, bool redraw);
  // Whether the group lies over at least 80 % of some lower group of its window; with a
  // collection list, collects one piece of every lower group it touches and returns their count.
  int CoversOthers(PieceList& group, PieceList* collect);

  // Moves the piece to (x, y) in its window. Mode bits: kMoveUpdate marks the old and new area
  // and updates at once, kMoveMark marks them; else only the position changes. Answers whether
  // the piece moved.
  static constexpr int kMoveUpdate = 0x01;
  static constexpr int kMoveMark = 0x02;
  static constexpr int kMoveQuiet = 0x04;
  bool MovePiece(SPuz& piece, int x, int y, int mode);
  // Moves one piece to another window, keeping its place on the screen.
  void MoveToWindow(SPuz& piece, int index, bool leave_counts);

  // Marks the piece's board outline (and its pin, and on a solved board the finished frame's
  // border strips) for repainting in its window.
  void InvalidatePiece(const SPuz& piece);
  // The pin's rest area and the loupe icon right of it, cursor-sized squares at the bottom
  // left of a board window (on the main board above its action bar), window coordinates.
  // Planned: where they will be once the game shows with its action bar.
  static constexpr int kPinButtonSide = 32;
  static constexpr int kPinButtonGap = 5;
  static constexpr int kPinButtonMargin = 2;
  Rect PinRestArea(int window, bool planned = false);
  // Where the main board's action bar lies, or will lie once the game shows (it is built
  // after the pieces are spread); empty when the player removed it.
  static constexpr int kActionBarHeight = 30;
  Rect ActionBarPlace();
  // Both squares together, planned.
  Rect PinButtons(int window);
  // Where the pin of a pin holder is drawn (window coordinates).
  static Rect PinRect(const SPuz& piece);
  // The finished frame's four border strips for where the assembled picture lies now.
  void FrameStrips(Rect strips[4]) const;
  // The board's button area: once the puzzle is solved, a button under the finished frame
  // (inside its lower edge when the board has no room below) that shows the sender's message
  // again. Empty while it is not shown (no message, not solved, no pieces). Main board
  // coordinates; highlighted while the mouse is over it, pressed while the left button is
  // held on it.
  static constexpr int kButtonAreaWidth = 180;
  static constexpr int kButtonAreaHeight = 24;
  static constexpr int kButtonAreaGap = 6;
  static constexpr int kButtonAreaText = 13700;
  Rect ButtonArea() const;
  bool ButtonAreaHot() const { return button_area_hot_; }
  bool ButtonAreaDown() const { return button_area_down_; }
  void SetButtonAreaHot(bool hot) { button_area_hot_ = hot; }
  void SetButtonAreaDown(bool down) { button_area_down_ = down; }

  // The game-state flags (GameStateFlag).
  bool HasFlag(uint32_t flag) const { return (gs_flags_ & flag) != 0; }
  uint32_t Flags() const { return gs_flags_; }
  void SetFlag(uint32_t flags) { gs_flags_ |= flags; }
  void ClearFlag(uint32_t flags) { gs_flags_ &= ~flags; }
  void ReplaceFlags(uint32_t flags) { gs_flags_ = flags; }

  // The piece held by the mouse, or none.
  SPuz* Picked() const { return picked_; }
  void SetPicked(SPuz* piece) { picked_ = piece; }

  // --- Events go on to the game's command table, once it is set (none: the board answers
  // nothing of its own).
  void SetCommands(EventHandler* commands) { commands_ = commands; }
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;
  // Collapsed boxes are hidden (command 1006) until command 1007 shows them again.
  bool CollapsedBoxesHidden() const { return collapsed_boxes_hidden_; }
  void SetCollapsedBoxesHidden(bool hidden) { collapsed_boxes_hidden_ = hidden; }
  // The board's pop-up menu (filled by the command table); kind kMenuClock for a press on the
  // clock.
  static constexpr int kMenuBoard = 0;
  static constexpr int kMenuClock = 1;
  void FillPopMenu(XPopMenu& menu, int kind) override;
  // Neither a piece is held nor a rubber-band selection dragged.
  bool BoardFree() const;
  // Ends the rubber-band selection (clearing every piece's selection mark).
  void EndSelection();
  // The board window and window point under the mouse cursor; false when it is over none.
  bool UnderCursor(int* window, Point* at) const;

  // The rubber-band selection, one at a time (EndSelection ends it).
  MultiSPuzs* Selection() const { return selection_.get(); }
  void SetSelection(std::unique_ptr<MultiSPuzs> selection);
  // The holder whose pin is still flying to it: the board draws no pin on it until it lands.
  const SPuz* PinLanding() const { return pin_landing_; }
  void SetPinLanding(const SPuz* holder) { pin_landing_ = holder; }

  // The puzzle as cut (LoadCut): picture size, grid, nominal cell size (rounded), whether
  // pieces turn, and the cut's maker version.
  int PictureWidth() const { return picture_width_; }
  int PictureHeight() const { return picture_height_; }
  void SetPictureSize(int w, int h) { picture_width_ = w, picture_height_ = h; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  int CellWidth() const { return cell_width_; }
  int CellHeight() const { return cell_height_; }
  bool NoRotable() const { return no_rotable_; }
  void SetNoRotable(bool no_rotable) { no_rotable_ = no_rotable; }
  int MakerVersion() const { return maker_version_; }

  // The edge table: one box per shared side, moved with its pieces.
  const std::vector<Rect>& Edges() const { return edges_; }
  void SetEdge(int edge, const Rect& box) { edges_[edge] = box; }
  // The mask sheet hit tests read; none: pieces are hit on their cells.
  const MaskSource* Mask() const { return mask_; }
  void SetMask(const MaskSource* mask) { mask_ = mask; }
  // The assembled picture's frame: its size, and the width of its border.
  const Rect& FinishedFrame() const { return finished_frame_; }
  void SetFinishedFrame(const Rect& frame) { finished_frame_ = frame; }
  int FrameWidth() const { return frame_width_; }
  void SetFrameWidth(int width) { frame_width_ = width; }

  // The dragged group: shown as a moving image while HasDragImage; its list while a piece or
  // group is lifted (none for a piece alone).
  bool HasDragImage() const { return has_drag_image_; }
  void SetHasDragImage(bool shown) { has_drag_image_ = shown; }
  PieceList* DragGroup() const { return drag_group_.get(); }
  void SetDragGroup(std::unique_ptr<PieceList> group) { drag_group_ = std::move(group); }
  std::unique_ptr<PieceList> TakeDragGroup() { return std::move(drag_group_); }
  // How far the mouse has carried pieces in this game (kept with the saved game).
  double MouseTravel() const { return mouse_travel_; }
  void SetMouseTravel(double travel) { mouse_travel_ = travel; }
  void AddMouseTravel(double distance) { mouse_travel_ += distance; }
  // When the puzzle was solved and the border finished (stats ticks), -1 until then.
  int32_t SolveTick() const { return solve_tick_; }
  void SetSolveTick(int32_t tick) { solve_tick_ = tick; }
  int32_t BorderTick() const { return border_tick_; }
  void SetBorderTick(int32_t tick) { border_tick_ = tick; }

  // Main board areas the scattering keeps free (window coordinates; the score window's is on
  // the screen).
  const Rect& AssemblyArea() const { return assembly_area_; }
  void SetAssemblyArea(const Rect& area) { assembly_area_ = area; }
  // A saved game's assembly area keeps its size and takes the saved corner.
  void MoveAssemblyArea(int x, int y) {
    assembly_area_.x = static_cast<int16_t>(x), assembly_area_.y = static_cast<int16_t>(y);
  }
  bool ScoreVisible() const { return score_visible_; }
  const Rect& ScoreWindow() const { return score_window_; }
  void SetScoreWindow(bool visible, const Rect& screen) {
    score_visible_ = visible, score_window_ = screen;
  }
  bool HasActionBar() const { return has_action_bar_; }
  const Rect& ActionBar() const { return action_bar_; }
  void SetActionBar(const Rect& bar) { has_action_bar_ = true, action_bar_ = bar; }
  void RemoveActionBar() { has_action_bar_ = false, action_bar_ = Rect{}; }

  PuzHooks hooks;

 private:
  std::vector<SPuz> pieces_;
  BoardWindow board_;
  std::vector<std::unique_ptr<Box>> boxes_;
  std::vector<int16_t> order_;
  SPuz* picked_ = nullptr;
  uint32_t gs_flags_ = 0;
  std::unique_ptr<MultiSPuzs> selection_;

  bool button_area_hot_ = false;
  bool button_area_down_ = false;
  bool collapsed_boxes_hidden_ = false;
  const SPuz* pin_landing_ = nullptr;

  int picture_width_ = 0;
  int picture_height_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  int cell_width_ = 0;
  int cell_height_ = 0;
  bool no_rotable_ = false;
  int maker_version_ = kMakerVersion;

  std::vector<Rect> edges_;
  const MaskSource* mask_ = nullptr;
  Rect finished_frame_;
  int frame_width_ = 6;
  bool has_drag_image_ = false;
  std::unique_ptr<PieceList> drag_group_;
  double mouse_travel_ = 0;
  int32_t solve_tick_ = -1;
  int32_t border_tick_ = -1;

  Rect assembly_area_;
  bool score_visible_ = false;
  Rect score_window_;
  bool has_action_bar_ = false;
  Rect action_bar_;

  void ClampIntoBoard(SPuz& piece);

  // Hit tests read the sheets' mask through this.
  class SheetMask : public MaskSource {
   public:
    const PieceSheets* sheets = nullptr;
    uint32_t MaskPixel(int x, int y) const override { return sheets->MaskPixel(x, y); }
  };
  SheetMask sheet_mask_;

  std::vector<uint8_t> visited_;  // one flag per piece, for the walks over groups
  int move_depth_ = 0;

  EventHandler* commands_ = nullptr;  // the game's command table
};
