/*
 * Draws the small menu pictures in code and finds the one that belongs to a command. ForCommand
 * looks the command up in a table to get a picture number, and Picture returns the surface for
 * that number. The first valid request draws the whole set, which is then shared by later callers.
 * Each picture starts out filled with the see-through colour, and Draw paints over it with fixed
 * coordinates, later shapes covering earlier ones.
 */
#include "framework/menupictures.h"

#include <array>
#include <mutex>

#include "framework/commands.h"
#include "framework/help.h"
#include "platform/controls/control.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/dc.h"

namespace {

using gfx::Pt;
using gfx::Rgb;

constexpr gfx::Colour kInk = Rgb(32, 32, 48);
constexpr gfx::Colour kBlue = Rgb(40, 90, 200);
constexpr gfx::Colour kSky = Rgb(120, 180, 240);
constexpr gfx::Colour kGreen = Rgb(40, 150, 60);
constexpr gfx::Colour kRed = Rgb(200, 40, 40);
constexpr gfx::Colour kGold = Rgb(230, 180, 30);
constexpr gfx::Colour kPaper = Rgb(250, 250, 240);
constexpr gfx::Colour kGrey = Rgb(128, 128, 128);
constexpr gfx::Colour kPiece = Rgb(220, 150, 60);
constexpr gfx::Colour kWood = Rgb(170, 110, 50);

// Picture numbers.
enum Pic {
  // The numbers index the array in Picture, so a new one must stay below MenuPictures::kCount to
  // be drawn and also needs a case in Draw.
  kPicJoin = 0,
  kPicArrange = 1,
  kPicPreview = 2,
  kPicEdges = 3,
  kPicBoxes = 4,
  kPicSave = 5,
  kPicSaveAs = 6,
  kPicOpen = 7,
  kPicScores = 8,
  kPicOptions = 9,
  kPicHelp = 10,
  kPicTurnRight = 11,
  // The value comes from the header. It must differ from the other numbers here, or the switch in
  // Draw gets two equal cases and does not compile.
  kPicGrey = MenuPictures::kGreyItem,
  kPicTurnLeft = 13,
  kPicPin = 14,
  kPicLift = 15,
  kPicPartner = 16,
  kPicClock = 17,
  kPicMake = 18,
  kPicSounds = 19,
  kPicBackground = 20,
  kPicPrint = 21,
  kPicPieceSize = 22,
  kPicMinimise = 23,
  kPicExit = 24,
  kPicRemoveBar = 25,
  kPicAbout = 26,
  kPicHome = 27,
  kPicGuide = 28,
  kPicPanel = 29,
};

// Pen and brush stay set on the dc until changed, so one call serves the shapes that follow it.
void Solid(gfx::Dc& dc, gfx::Colour line, gfx::Colour fill) {
  dc.SetPen(gfx::Pen::Solid(line));
  dc.SetBrush(gfx::Brush::Solid(fill));
}

// A jigsaw piece: a square body with a knob on its right and on its top.
void PieceAt(gfx::Dc& dc, int x, int y, gfx::Colour fill) {
  Solid(dc, kInk, fill);
  dc.Rectangle(gfx::Box::Xywh(x, y + 3, 8, 8));
  dc.Ellipse(gfx::Box::Xywh(x + 6, y + 5, 5, 5));
  dc.Ellipse(gfx::Box::Xywh(x + 2, y, 5, 5));
  dc.SetPen(gfx::Pen::None());
  // Painted last, one pixel in from the left and top, to cover the knob outlines that cross the
  // body; piece and knobs then look like one shape.
  dc.FillBox(gfx::Box::Xywh(x + 1, y + 4, 7, 7), fill);
}

// A curved arrow round the middle, clockwise or not.
void TurnArrow(gfx::Dc& dc, bool clockwise) {
  dc.SetPen(gfx::Pen::Solid(kBlue, 2));
  dc.SetBrush(gfx::Brush::Hollow());
  const Pt arc[] = {{3, 10}, {3, 6}, {6, 3}, {10, 3}, {13, 6}, {13, 10}};
  std::array<Pt, 6> pts{};
  // 15 - x mirrors the arc within columns 0 to 15: its end at (13, 10) becomes (2, 10).
  for (size_t i = 0; i < 6; i++) pts[i] = clockwise ? arc[i] : Pt{15 - arc[i].x, arc[i].y};
  dc.Polyline(pts);
  Solid(dc, kBlue, kBlue);
  // The x where the arc ends, 13 or mirrored 15 - 13 = 2, so that the head sits on the end of the
  // line in both directions.
  const int tip = clockwise ? 13 : 2;
  const Pt head[] = {{tip - 3, 9}, {tip + 4, 9}, {tip + 1 - (clockwise ? 0 : 0), 14}};
  dc.Polygon(head);
}

// Coordinates are plain pixels laid out for a 16 by 16 square and do not follow
// MenuPictures::kSize. Related pictures share a case and test n again for their differences. A
// number without a case draws nothing, which leaves the picture wholly see-through.
void Draw(gfx::Dc& dc, int n) {
  switch (n) {
    case kPicJoin:
    case kPicPartner:
      PieceAt(dc, 1, 4, kPiece);
      // Drawn second, so this piece lies over the first.
      PieceAt(dc, 6, 1, Rgb(120, 170, 230));
      if (n == kPicPartner) {
        dc.SetTextColour(kRed);
        dc.SetPen(gfx::Pen::Solid(kRed, 2));
        dc.Line(11, 11, 14, 14);
      }
      break;
    case kPicArrange:
      for (int i = 0; i < 4; i++) {
        // i % 3 is 0 for squares 0 and 3, which lie on one diagonal, so the two colours form a
        // chequerboard.
        Solid(dc, kInk, i % 3 == 0 ? kPiece : Rgb(120, 170, 230));
        // i % 2 is the column and i / 2 the row: square 3 lands at (9, 9).
        dc.Rectangle(gfx::Box::Xywh(1 + (i % 2) * 8, 1 + (i / 2) * 8, 6, 6));
      }
      break;
    case kPicPreview:
    case kPicGuide:
    case kPicPanel:
    case kPicMake: {
      const bool faint = n == kPicGuide;
      Solid(dc, kInk, faint ? Rgb(200, 220, 240) : kSky);
      // The panel's picture is smaller and sits at the top right, leaving room for the dotted
      // outline of the window around it. The hill and sun below are placed from this frame.
      const gfx::Box frame =
          n == kPicPanel ? gfx::Box::Xywh(6, 1, 10, 9) : gfx::Box::Xywh(0, 2, 16, 12);
      dc.Rectangle(frame);
      Solid(dc, faint ? Rgb(160, 210, 170) : kGreen, faint ? Rgb(160, 210, 170) : kGreen);
      // Worked out from the frame: at (0, 2) with size 16 by 12 the hill runs from (1, 13) over
      // (8, 8) to (15, 13).
      const Pt hill[] = {{frame.l + 1, frame.b - 1},
                         {frame.l + frame.Width() / 2, frame.t + frame.Height() / 2},
                         {frame.r - 1, frame.b - 1}};
      dc.Polygon(hill);
      if (n != kPicPanel) {
        Solid(dc, kGold, kGold);
        dc.Ellipse(gfx::Box::Xywh(frame.r - 6, frame.t + 2, 4, 4));
      } else {
        dc.SetPen(gfx::Pen::Dotted(kInk));
        // The outline goes round a finished picture, so it must not be filled or it would cover
        // it.
        dc.SetBrush(gfx::Brush::Hollow());
        dc.Rectangle(gfx::Box::Xywh(0, 0, 16, 16));
      }
      if (n == kPicMake) {
        // A star: a new puzzle.
        Solid(dc, kRed, kRed);
        const Pt star[] = {{3, 8}, {5, 11}, {1, 11}, {3, 8}, {4, 14}, {2, 14}};
        dc.Polygon(star);
      }
      break;
    }
    case kPicEdges:
      Solid(dc, kInk, kPiece);
      dc.Rectangle(gfx::Box::Xywh(1, 1, 14, 14));
      dc.SetPen(gfx::Pen::Solid(kInk));
      // Painting with the see-through colour cuts a hole: these pixels get the same value as the
      // untouched background.
      dc.SetBrush(gfx::Brush::Solid(ctl::kPictureSeeThrough));
      dc.Rectangle(gfx::Box::Xywh(5, 5, 6, 6));
      break;
    case kPicBoxes:
      Solid(dc, kInk, kWood);
      dc.Rectangle(gfx::Box::Xywh(1, 6, 14, 9));
      Solid(dc, kInk, Rgb(200, 140, 80));
      dc.Rectangle(gfx::Box::Xywh(0, 3, 16, 4));
      break;
    case kPicSave:
    case kPicSaveAs:
      Solid(dc, kInk, kBlue);
      dc.Rectangle(gfx::Box::Xywh(1, 1, 14, 14));
      dc.FillBox(gfx::Box::Xywh(4, 2, 8, 5), kPaper);
      dc.FillBox(gfx::Box::Xywh(4, 10, 8, 5), Rgb(200, 200, 210));
      if (n == kPicSaveAs) {
        // A pencil over the finished disk: a thick gold stroke, then a short thin one in ink for
        // its point.
        dc.SetPen(gfx::Pen::Solid(kGold, 3));
        dc.Line(8, 13, 14, 7);
        dc.SetPen(gfx::Pen::Solid(kInk));
        dc.Line(7, 14, 8, 13);
      }
      break;
    case kPicOpen:
      Solid(dc, kInk, kGold);
      dc.Rectangle(gfx::Box::Xywh(0, 3, 7, 3));
      // The folder's body starts at y 5, over the bottom row of the tab, which joins the two.
      dc.Rectangle(gfx::Box::Xywh(0, 5, 16, 10));
      break;
    case kPicScores:
      Solid(dc, kInk, kRed);
      {
        const Pt ribbon[] = {{4, 0}, {7, 0}, {8, 6}, {11, 0}, {13, 0}, {10, 8}, {6, 8}};
        dc.Polygon(ribbon);
      }
      Solid(dc, Rgb(150, 110, 0), kGold);
      // The medal starts at y 6 and covers the ribbon's lower end, which reaches y 8.
      dc.Ellipse(gfx::Box::Xywh(3, 6, 10, 10));
      break;
    case kPicOptions:
      Solid(dc, kInk, kGrey);
      for (int i = 0; i < 4; i++) {
        const Pt a[] = {{7, 0}, {9, 0}, {9, 16}, {7, 16}};
        const Pt b[] = {{0, 7}, {16, 7}, {16, 9}, {0, 9}};
        dc.Polygon(i % 2 ? std::span<const Pt>(a) : std::span<const Pt>(b));
      }
      {
        const Pt d1[] = {{2, 3}, {3, 2}, {14, 13}, {13, 14}};
        const Pt d2[] = {{13, 2}, {14, 3}, {3, 14}, {2, 13}};
        dc.Polygon(d1);
        dc.Polygon(d2);
      }
      // The disc covers the middle of the crossed bars, so that just their ends show as the teeth
      // of a wheel.
      dc.Ellipse(gfx::Box::Xywh(2, 2, 12, 12));
      Solid(dc, kInk, ctl::kPictureSeeThrough);
      // The hub, cut out with the see-through colour.
      dc.Ellipse(gfx::Box::Xywh(6, 6, 4, 4));
      break;
    case kPicHelp:
    case kPicAbout:
      Solid(dc, Rgb(20, 60, 150), kBlue);
      dc.Ellipse(gfx::Box::Xywh(0, 0, 16, 16));
      dc.SetPen(gfx::Pen::Solid(kPaper, 2));
      if (n == kPicHelp) {
        const Pt q[] = {{5, 6}, {5, 4}, {7, 3}, {10, 4}, {10, 7}, {8, 8}, {8, 10}};
        dc.Polyline(q);
        dc.FillBox(gfx::Box::Xywh(7, 12, 2, 2), kPaper);
      } else {
        dc.FillBox(gfx::Box::Xywh(7, 3, 2, 2), kPaper);
        dc.FillBox(gfx::Box::Xywh(7, 6, 2, 7), kPaper);
      }
      break;
    case kPicTurnRight:
    case kPicTurnLeft:
      TurnArrow(dc, n == kPicTurnRight);
      break;
    case kPicGrey:
      // A grey item without a picture of its own: a faint dotted square.
      dc.SetPen(gfx::Pen::Dotted(kGrey));
      dc.SetBrush(gfx::Brush::Hollow());
      dc.Rectangle(gfx::Box::Xywh(2, 2, 12, 12));
      break;
    case kPicPin:
      dc.SetPen(gfx::Pen::Solid(Rgb(120, 120, 130), 2));
      dc.Line(3, 14, 9, 7);
      Solid(dc, Rgb(120, 0, 0), kRed);
      // Drawn after the needle to cover its upper end at (9, 7).
      dc.Ellipse(gfx::Box::Xywh(7, 1, 8, 8));
      dc.FillBox(gfx::Box::Xywh(9, 3, 2, 2), Rgb(255, 200, 200));
      break;
    case kPicLift: {
      Solid(dc, kInk, kPiece);
      dc.Rectangle(gfx::Box::Xywh(1, 9, 14, 6));
      Solid(dc, kGreen, kGreen);
      const Pt up[] = {{8, 0}, {14, 6}, {10, 6}, {10, 10}, {6, 10}, {6, 6}, {2, 6}};
      // The shaft reaches y 10 and the block starts at y 9, so the arrow has to come second to
      // seem to rise out of it.
      dc.Polygon(up);
      break;
    }
    case kPicClock:
      Solid(dc, kInk, kPaper);
      dc.Ellipse(gfx::Box::Xywh(0, 0, 16, 16));
      dc.SetPen(gfx::Pen::Solid(kInk, 2));
      // Both hands start at the middle of the face, (8, 8).
      dc.Line(8, 8, 8, 3);
      dc.Line(8, 8, 12, 10);
      break;
    case kPicSounds: {
      Solid(dc, kInk, kGrey);
      const Pt cone[] = {{1, 5}, {5, 5}, {10, 1}, {10, 15}, {5, 11}, {1, 11}};
      dc.Polygon(cone);
      dc.SetPen(gfx::Pen::Solid(kBlue));
      dc.Line(12, 5, 13, 8);
      dc.Line(13, 8, 12, 11);
      dc.Line(14, 3, 15, 8);
      dc.Line(15, 8, 14, 13);
      break;
    }
    case kPicBackground:
      Solid(dc, kInk, Rgb(40, 110, 80));
      dc.Rectangle(gfx::Box::Xywh(0, 0, 10, 10));
      Solid(dc, kInk, Rgb(60, 90, 170));
      dc.Rectangle(gfx::Box::Xywh(6, 6, 10, 10));
      break;
    case kPicPrint:
      Solid(dc, kInk, kPaper);
      dc.Rectangle(gfx::Box::Xywh(4, 0, 8, 6));
      Solid(dc, kInk, kGrey);
      // Back sheet, printer, front sheet: each overlaps the one before, so the paper seems to go
      // in at the top and come out below.
      dc.Rectangle(gfx::Box::Xywh(0, 5, 16, 7));
      Solid(dc, kInk, kPaper);
      dc.Rectangle(gfx::Box::Xywh(4, 10, 8, 6));
      break;
    case kPicPieceSize:
      // Placed low and to the left to keep the top right corner free for the arrow.
      PieceAt(dc, 0, 5, kPiece);
      dc.SetPen(gfx::Pen::Solid(kBlue, 2));
      dc.Line(10, 6, 15, 1);
      Solid(dc, kBlue, kBlue);
      {
        const Pt head[] = {{11, 0}, {16, 0}, {16, 5}};
        dc.Polygon(head);
      }
      break;
    case kPicMinimise:
      Solid(dc, kInk, kPaper);
      dc.Rectangle(gfx::Box::Xywh(0, 1, 16, 14));
      dc.FillBox(gfx::Box::Xywh(3, 10, 8, 2), kInk);
      break;
    case kPicExit:
    case kPicRemoveBar:
      if (n == kPicRemoveBar) {
        Solid(dc, kInk, Rgb(210, 210, 210));
        dc.Rectangle(gfx::Box::Xywh(0, 9, 16, 6));
      } else {
        Solid(dc, kInk, kWood);
        dc.Rectangle(gfx::Box::Xywh(2, 0, 10, 16));
      }
      dc.SetPen(gfx::Pen::Solid(kRed, 2));
      // The two strokes of a cross, from x 7 for the door and from x 4 for the wider bar; both end
      // at x 14.
      dc.Line(n == kPicExit ? 7 : 4, 2, 14, 9);
      dc.Line(14, 2, n == kPicExit ? 7 : 4, 9);
      break;
    case kPicHome: {
      Solid(dc, kInk, kRed);
      const Pt roof[] = {{8, 0}, {16, 8}, {0, 8}};
      dc.Polygon(roof);
      Solid(dc, kInk, kPaper);
      // The walls begin at y 8, where the roof ends.
      dc.Rectangle(gfx::Box::Xywh(2, 8, 12, 8));
      dc.FillBox(gfx::Box::Xywh(7, 11, 3, 5), kWood);
      break;
    }
    default:
      break;
  }
}

// Draws one picture on a surface of its own; null when the surface cannot be created. The result
// is const because the callers share it.
std::shared_ptr<const gfx::Surface> Make(int n) {
  auto s = gfx::Surface::Create(MenuPictures::kSize, MenuPictures::kSize, 32);
  if (!s) return nullptr;
  // Must come before Draw: what the drawing leaves untouched has to hold the see-through colour.
  s->Fill(ctl::kPictureSeeThrough);
  gfx::Dc dc(s.get());
  dc.SetBackMode(gfx::BackMode::kTransparent);
  Draw(dc, n);
  // Only the ownership moves. The surface keeps its address, so dc, which still points at it,
  // stays valid until the function ends.
  return std::shared_ptr<const gfx::Surface>(std::move(s));
}

// One row of the table below. Several commands may share a picture, but a command should have one
// row, since the search stops at the first match.
struct CommandPicture {
  int command;
  int picture;
};
constexpr CommandPicture kCommands[] = {
    {cmd::kJoinHelp, kPicJoin},
    {cmd::kArrange, kPicArrange},
    {cmd::kArrangeSelection, kPicArrange},
    {cmd::kPreviewWindow, kPicPreview},
    {cmd::kEdgesOnly, kPicEdges},
    {cmd::kPreviewPanel, kPicPanel},
    {cmd::kGuidePicture, kPicGuide},
    {cmd::kGuideToggle, kPicGuide},
    {cmd::kHideCollapsedBoxes, kPicBoxes},
    {cmd::kShowCollapsedBoxes, kPicBoxes},
    {cmd::kSave, kPicSave},
    {cmd::kSaveAs, kPicSaveAs},
    {cmd::kShelf, kPicOpen},
    {cmd::kLastPuzzle, kPicOpen},
    {cmd::kScoreWindow, kPicScores},
    {cmd::kScoreWindowAtPlace, kPicScores},
    {cmd::kRankingWindow, kPicScores},
    {cmd::kGiftRankings, kPicScores},
    {cmd::kCertificate, kPicScores},
    {cmd::kGiftCertificate, kPicScores},
    {cmd::kOptions, kPicOptions},
    {cmd::kGameOptions, kPicOptions},
    {cmd::kSpecialOptions, kPicOptions},
    {cmd::kShowHelp, kPicHelp},
    {cmd::kHowToPlay, kPicHelp},
    {cmd::kTurnRight, kPicTurnRight},
    {cmd::kTurnLeft, kPicTurnLeft},
    {cmd::kPinGroup, kPicPin},
    {cmd::kUnpinGroup, kPicPin},
    {cmd::kPinSelection, kPicPin},
    {cmd::kUnpinSelection, kPicPin},
    {cmd::kLiftHidden, kPicLift},
    {cmd::kShowPartner, kPicPartner},
    {cmd::kHideClock, kPicClock},
    {cmd::kMakePuzzle, kPicMake},
    {cmd::kSounds, kPicSounds},
    {cmd::kBackground, kPicBackground},
    {cmd::kPrint, kPicPrint},
    {cmd::kPieceSize, kPicPieceSize},
    {cmd::kMinimise, kPicMinimise},
    {cmd::kExit, kPicExit},
    {cmd::kRemoveActionBar, kPicRemoveBar},
    {cmd::kAbout, kPicAbout},
    {cmd::kHomePage, kPicHome},
    {cmd::kBoxOptions, kPicOptions},
    {cmd::kCollapseBox, kPicBoxes},
    {cmd::kOpenBox, kPicBoxes},
    {cmd::kEmptyBox, kPicLift},
};

}  // namespace

std::shared_ptr<const gfx::Surface> MenuPictures::Picture(int number) {
  // Turns away numbers outside the array before anything is drawn, including the -1 that NumberOf
  // gives.
  if (number < 0 || number >= kCount) return nullptr;
  static std::once_flag made;
  static std::array<std::shared_ptr<const gfx::Surface>, kCount> pictures;
  // The first caller draws all the pictures while callers on other threads wait. A picture that
  // could not be made stays null from then on, as the work is not repeated.
  std::call_once(made, [] {
    for (int i = 0; i < kCount; i++) pictures[static_cast<size_t>(i)] = Make(i);
  });
  // Hands out another reference to the shared surface, not a copy of its pixels.
  return pictures[static_cast<size_t>(number)];
}

// Looks through the table from the top; -1 means the command has no picture. That differs from 0,
// which is a real picture number.
int MenuPictures::NumberOf(int command) {
  for (const CommandPicture& c : kCommands) {
    if (c.command == command) return c.picture;
  }
  return -1;
}

// Null stands both for a command without a picture and for a picture that could not be made, so
// callers have to allow for it even with a command from the table.
std::shared_ptr<const gfx::Surface> MenuPictures::ForCommand(int command) {
  const int n = NumberOf(command);
  return n < 0 ? nullptr : Picture(n);
}
