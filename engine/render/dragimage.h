#pragma once

#include <memory>

#include "foundation/rect.h"
#include "platform/gfx/surface.h"

class PieceSheets;
class PieceList;
class SPuz;

// How moving images cast their shadow.
struct ShadowParams {
  int offset = 4;  // pixels down and right; 0 no shadow
  bool solid = false;
  // Shading of a soft shadow (a multiplier out of 256 and an added amount): what the darkening
  // under a sheet-based image amounts to; the checker of the sprite layer approximates it.
  int shade_mul = 0;
  int shade_add = 0;
};

// The shadow of moving images for pieces of the nominal cell size, by the settings "NoShadow"
// and "SolidShadow"; device_independent tells whether the sheets are kept in that form.
ShadowParams ShadowParamsFor(int cell_w, int cell_h, bool no_shadow, bool solid_shadow,
                             bool device_independent = false);

// A moving image of one piece or of a group: its picture and mask for the sprite layer (mask
// black where the image shows, white where the board shows through), with the shadow, and
// where it lies in its window.
class DragImage {
 public:
  // The image of a piece at its board outline.
  static std::unique_ptr<DragImage> MakeDragImage(const PieceSheets& sheets, const SPuz& piece,
                                                  const ShadowParams& shadow);
  // The image of a group whose board outlines lie in bounds (window coordinates); members
  // are drawn from the last in the list to the first, so the first ends on top.
  static std::unique_ptr<DragImage> MakeGroupImage(const PieceSheets& sheets,
                                                   const PieceList& group, const Rect& bounds,
                                                   const ShadowParams& shadow);

  std::unique_ptr<gfx::Surface> image;
  std::unique_ptr<gfx::Surface> mask;
  // The image's top-left corner in the window, and the offset of the carrying piece's board
  // outline from it: the image follows that piece.
  Point origin;
  Point piece_offset;

 private:
  static std::unique_ptr<DragImage> Make(const PieceSheets& sheets, const SPuz* const* members,
                                         int count, const Rect& bounds, const ShadowParams& shadow);
  void AddShadow(const ShadowParams& shadow);
};
