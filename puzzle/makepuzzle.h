#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/rect.h"
#include "foundation/status.h"
#include "foundation/vstring.h"
#include "graphics/bmpmem.h"
#include "platform/gfx/gfxtypes.h"
#include "puzzle/jpegcodec.h"
#include "puzzle/puzzleitems.h"
#include "puzzle/puzzlewriter.h"

// Making a new puzzle from the player's picture: reading the picture, the geometry of the crop
// and the zoom, the target file on the shelf and the writing of the file. The editor windows
// (engine/wedpuz.h) ask the player; everything here works without a window.

// A picture that cannot be read, or has fewer than 8 bits per pixel.
constexpr int kErrPictureUnusable = 1008;

// Extension and flags of a made puzzle.
constexpr char kMadePuzzleExtension[] = "QvdlPuzzle";
constexpr uint8_t kMadePuzzleFlags = 0x10;

// Whether a file name is a picture the program makes puzzles from, by its extension ("jpg",
// "jpe", "jpeg", "jfif", "fif", "bmp", "dib", and what the picture bridge reads: "gif", "png",
// "tif", "tiff"), without regard to case.
bool IsPictureFile(const char* path);

// Bits per pixel (planes x bits) a BMP or PNG file declares in its header; 0 when the bytes are
// neither or too short to tell. Other formats are always deep enough once read.
int DeclaredPictureBits(std::span<const uint8_t> bytes);

// Reads the picture of a new puzzle: through the picture bridge, else as BMP or JPEG. Pictures
// of fewer than 8 bits per pixel, and files that cannot be read as a picture, give
// kErrPictureUnusable with the path; a picture too large to hold gives kErrNoMemory (2). Progress
// runs from 0 to 100 while a JPEG or BMP is decoded.
[[nodiscard]] Status LoadMakePicture(const char* path, std::unique_ptr<BmpMem>* picture,
                                     CodecProgress* progress = nullptr);

// The colour the editor's background takes from the picture: the mean of the patch (w x h at
// x, y; a patch outside the picture gives RGB 0, 128, 128), brightened or dimmed into the
// middle range by BrightenPatchColour.
gfx::Colour PatchColour(const BmpMem& picture, int x, int y, int w, int h);
// Keeps a colour's mean m = (r + g + b) / 3 in a middle range: m = 0 counts as RGB 1, 1, 1;
// below 92 each channel is multiplied by the whole quotient 92 / m, above 160 by 160 / m.
gfx::Colour BrightenPatchColour(int r, int g, int b);

// The editor zoom's slider range in whole percent for a picture of w x h on a screen of
// sw x sh: the zoomed picture keeps at least 38,400 pixels (never above 100 %) and at most four
// screens' worth.
struct ZoomRange {
  int min_percent = 100;
  int max_percent = 100;
};
ZoomRange EditorZoomRange(int w, int h, int sw, int sh);
// The zoom the editor opens at: 100 %, or for a picture larger than the editing area of
// sw x sh the largest whole percent that shows all of it; inside the range.
int FittingZoomPercent(int w, int h, int sw, int sh, const ZoomRange& range);
// Slider steps: a line step moves by 1 %, a page step to the next multiple of 25 % in its
// direction, a dragged thumb snaps to a multiple of 50 % less than 2 % away; always inside the
// range.
int ZoomLineStep(int percent, int direction, const ZoomRange& range);
int ZoomPageStep(int percent, int direction, const ZoomRange& range);
int ZoomThumb(int percent, const ZoomRange& range);

// What part of the picture becomes the puzzle, and at what size it is played.
struct MakeGeometry {
  Rect source;               // picture pixels
  int out_w = 0, out_h = 0;  // the output size, which the levels are computed over
};
// With a crop frame (display coordinates of the zoomed picture) its rectangle divided by the
// zoom and clipped to the picture, and the frame's own size clipped to the zoomed picture;
// without one the whole picture, at most a screen's worth, and its zoomed size.
MakeGeometry SourceAndOutput(int pic_w, int pic_h, double zoom, const Rect* frame, int sw, int sh);

// The file name a new puzzle of a title gets in a folder: the characters a file name cannot hold
// made "_", and the extension "QvdlPuzzle".
VString MadePuzzleFileName(const char* folder, const char* title);

// Where a new puzzle of a title goes in a shelf folder.
struct PuzzleTarget {
  enum Kind {
    kNew,            // no puzzle of that title: path is the new file
    kReplace,        // path holds a puzzle of the same title (ask before replacing it)
    kHasSavedGames,  // path holds a puzzle of the same title that saved games belong to
  };
  Kind kind = kNew;
  VString path;
};
// Looks for a puzzle of the same title (any case) in the folder, and for saved games there that
// belong to it. Unreadable files are passed over.
PuzzleTarget FindPuzzleTarget(const char* folder, const char* title);

// One level of a new puzzle.
struct MadeLevel {
  int rows = 0;
  int columns = 0;
};

// What the making panel hands over.
struct FinishRequest {
  VString title;                  // trimmed by FinishPuzzle
  VString path;                   // the target file
  std::vector<MadeLevel> levels;  // at most 5, packed from level 0
  bool custom_allowed = true;
  bool no_preview = false;
  bool no_help = false;
  gfx::Colour colour = 0xFFFFFF;  // the editor background's colours and texture
  uint32_t tint = 0xFFFFFFFF;
  VString texture;
  long seed = 0;       // the seed the description kept from the last puzzle opened
  Rect source;         // picture pixels
  double scale = 1.0;  // the editor zoom
  VString message;     // the sender's messages in their stored form, or empty
};

// The description a request writes.
[[nodiscard]] Status BuildMadeDescription(const FinishRequest& request,
                                          PuzzleDescription* description);
// Writes the new puzzle file (temporary file, then rename) from the source rectangle of the
// picture, with no thumbnail and the zoom as picture scale.
[[nodiscard]] Status WriteMadePuzzle(const FinishRequest& request, const BmpMem& picture,
                                     CodecProgress* progress = nullptr);

// The "History" settings of the picture chooser.
struct PictureHistory {
  VString folder;   // where the chooser starts
  VString pattern;  // "*" and the last picture's extension, or "*.jpg"
};
// From "LastImageSh"; with fresh (Ctrl or Shift held) or no setting, the user's documents
// folder (else the home folder) and "*.jpg".
PictureHistory ReadPictureHistory(bool fresh);
// Stores a chosen picture as "LastImage" (full path) and "LastImageSh" (short path).
void RememberPicture(const char* path);
