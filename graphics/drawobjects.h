#pragma once

#include <memory>

#include "foundation/vstring.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"

// Flags of a font description.
enum FontFlags : unsigned {
  kFontThin = 0x0001,         // weight 100
  kFontBold = 0x0002,         // weight 700; neither: 400
  kFontPitchFamily = 0x1CF8,  // pitch and family selection bits (0x0008 to 0x1000)
  kFontItalic = 0x0100,
  kFontUnderline = 0x0200,
  kFontVertical = 0x2000,  // escapement of 90 degrees: lines run upwards
  kFontSmooth = 0x4000,    // grey-level edges
};

// Every font the program makes is described by these numbers.
struct FontDesc {
  VString face = "MS Sans Serif";
  int points = 8;
  unsigned flags = 0;
  int escapement = 0;  // tenths of a degree; 900 is the same as kFontVertical

  // The device height of the font: minus points x dpi / 72, rounded to the nearest pixel (the
  // minus says the size is the character height, without the leading).
  static int Height(int points, int dpi);
  gfx::FontRequest Request(int dpi) const;
};

// The pens, brushes and fonts the program draws with are made on demand from their
// descriptions and shared: equal descriptions give the same object. The shared fonts live until
// ReleaseSharedObjects at program end. Safe to call from the effect threads.
std::shared_ptr<const gfx::Font> SharedFont(const FontDesc& desc, int dpi);
gfx::Pen SharedPen(gfx::Colour colour, int width = 1, bool dotted = false);
gfx::Brush SharedBrush(gfx::Colour colour);
// Number of fonts held.
int SharedFontCount();
void ReleaseSharedObjects();
