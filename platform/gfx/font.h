#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gfxtypes.h"

namespace gfx {

// What a font is asked for. The face names the program uses are substituted by installed faces
// ("MS Sans Serif", "Arial", "Small Fonts" by Liberation Sans or DejaVu Sans; "Times New Roman",
// "MS Serif" by Liberation Serif); other names go to fontconfig as they are.
struct FontRequest {
  std::string face = "MS Sans Serif";
  int points = 8;
  int dpi = 96;
  int pixels = 0;  // the em height in pixels; when 0, points x dpi / 72, rounded
  enum Weight { kThin = 100, kNormal = 400, kBold = 700 };
  int weight = kNormal;
  bool italic = false;
  bool underline = false;
  bool smooth = true;     // grey-level edges; otherwise every pixel is on or off
  bool vertical = false;  // lines run upwards, the characters turned a quarter left

  int PixelSize() const;
  friend bool operator==(const FontRequest&, const FontRequest&) = default;
};

// One rendered character: its coverage bitmap placed relative to the pen position on the
// baseline (left to the right, top upwards), and how far the pen moves on.
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;  // width x height, 0 (paper) to 255 (ink)
};

// A face at one size, with every Windows-1252 character rendered when it is opened, so that
// measuring and drawing use the same advances and a font can be shared between threads.
class Font {
 public:
  // The font for a description; fonts are cached, so equal descriptions share one object.
  static GfxStatus Open(const FontRequest& request, std::shared_ptr<const Font>* out);
  // Makes the font files in folder available beside the installed ones (a program that
  // carries its own fonts); false when fontconfig refuses the folder.
  static bool AddFontFolder(const char* folder);
  // The font files that stand in for the faces the program names, regular and bold: the
  // fonts a program must carry to look the same where none of them is installed.
  static std::vector<std::string> StandInFiles();

  const FontRequest& Request() const { return request_; }
  // The file fontconfig chose, for diagnostics.
  const std::string& File() const { return file_; }
  int Ascent() const { return ascent_; }
  int Descent() const { return descent_; }
  // Height of a line of text: ascent plus descent.
  int Height() const { return ascent_ + descent_; }
  int UnderlineOffset() const { return underline_offset_; }  // below the baseline
  int UnderlineThickness() const { return underline_thickness_; }

  const Glyph& GlyphOf(uint8_t c) const { return glyphs_[c]; }
  int Advance(uint8_t c) const { return glyphs_[c].advance; }
  // Width of a run of text: the sum of its advances.
  int Measure(std::string_view text) const;

  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  ~Font() = default;

 private:
  Font() = default;

  FontRequest request_;
  std::string file_;
  int ascent_ = 0;
  int descent_ = 0;
  int underline_offset_ = 1;
  int underline_thickness_ = 1;
  std::array<Glyph, 256> glyphs_;
};

}  // namespace gfx
