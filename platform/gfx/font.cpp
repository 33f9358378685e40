/*
 * Turns a font request into a set of 256 rendered glyphs, using fontconfig to find a file and
 * FreeType to draw it. Open looks in the cache first; on a miss it maps the face name to candidate
 * families, takes the first one installed, renders the characters and caches the result. Measuring
 * then needs only the stored advances, with no library call and no lock. The public functions that
 * reach fontconfig or FreeType hold one mutex throughout, and the helpers rely on their caller
 * having taken it.
 */
#include "platform/gfx/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/gfx/cp1252.h"

namespace gfx {
namespace {

std::mutex g_mutex;  // guards the library handle and the cache
FT_Library g_library = nullptr;
// Entries are never removed, so each distinct request keeps its glyphs in memory until the process
// ends.
std::vector<std::shared_ptr<const Font>> g_cache;

// The installed faces that stand in for the ones the program names.
std::vector<std::string> Substitutes(const std::string& face) {
  // Names match whatever their case, and the order of each returned list matters: Open takes the
  // first family installed, StandInFiles looks only at the front one.
  static const char* kSans[] = {"MS Sans Serif", "Arial", "Small Fonts", "Helv", "MS Shell Dlg"};
  static const char* kSerif[] = {"Times New Roman", "MS Serif", "Tms Rmn"};
  for (const char* n : kSans)
    if (strcasecmp(face.c_str(), n) == 0) return {"Liberation Sans", "DejaVu Sans"};
  for (const char* n : kSerif)
    if (strcasecmp(face.c_str(), n) == 0) return {"Liberation Serif", "DejaVu Serif"};
  // An unlisted name is tried as itself before the sans families.
  return {face, "Liberation Sans", "DejaVu Sans"};
}

// Asks fontconfig for the file of a family in a weight and slant; empty when the family is not
// installed (fontconfig would otherwise offer any face at all).
std::string FindFile(const std::string& family, int weight, bool italic) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // Only three weights are asked for: 100 or less is thin, 700 or more bold, and anything between,
  // such as 600, regular.
  FcPatternAddInteger(pat, FC_WEIGHT,
                      weight <= 100   ? FC_WEIGHT_THIN
                      : weight >= 700 ? FC_WEIGHT_BOLD
                                      : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  std::string file;
  if (match) {
    FcChar8* got_family = nullptr;
    FcChar8* path = nullptr;
    // The match is merely the nearest font, so its family must equal the one asked for. The path
    // belongs to the match and is copied before that is destroyed.
    if (FcPatternGetString(match, FC_FAMILY, 0, &got_family) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(got_family), family.c_str()) == 0 &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return file;
}

// fontconfig keeps its configuration until told to let it go, once, at the end.
bool FontconfigUp() {
  // A plain flag is enough because callers hold g_mutex.
  static bool registered = false;
  if (!FcInit()) return false;
  if (!registered) {
    registered = true;
    std::atexit([] { FcFini(); });
  }
  return true;
}

// Rounds 26.6 fixed point to whole pixels, halves away from zero: 96 (1.5) gives 2 and -96 gives
// -2.
int Round64(long v) {
  return static_cast<int>(v >= 0 ? (v + 32) / 64 : -((-v + 32) / 64));
}

}  // namespace

// With the defaults, 8 points at 96 dpi is 10.67, so 11 pixels.
int FontRequest::PixelSize() const {
  if (pixels > 0) return pixels;
  return static_cast<int>(std::lround(points * dpi / 72.0));
}

int Font::Measure(std::string_view text) const {
  int w = 0;
  // The cast keeps characters above 127 from becoming negative indexes where char is signed.
  for (char c : text) w += glyphs_[static_cast<uint8_t>(c)].advance;
  return w;
}

// Requests already cached keep the file they were opened with; only later misses can find the new
// fonts.
bool Font::AddFontFolder(const char* folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!FontconfigUp()) return false;
  return FcConfigAppFontAddDir(nullptr, reinterpret_cast<const FcChar8*>(folder)) == FcTrue;
}

std::vector<std::string> Font::StandInFiles() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<std::string> files;
  if (!FontconfigUp()) return files;
  // The first stand-in of the sans and the serif faces; italics are slanted from these.
  for (const char* face : {"Arial", "Times New Roman"}) {
    const std::string family = Substitutes(face).front();
    for (int weight : {400, 700}) {
      std::string file = FindFile(family, weight, false);
      // Both weights may resolve to the same file, which is listed once.
      if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end())
        files.push_back(file);
    }
  }
  return files;
}

GfxStatus Font::Open(const FontRequest& request, std::shared_ptr<const Font>* out) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (const auto& f : g_cache) {
    // Every field counts, so requests differing only in underline get separate fonts with equal
    // glyphs.
    if (f->request_ == request) {
      *out = f;
      return GfxStatus::kOk;
    }
  }
  const int px = request.PixelSize();
  if (px <= 0 || px > 2000) return GfxStatus::kTooLarge;
  if (!g_library) {
    if (!FontconfigUp() || FT_Init_FreeType(&g_library) != 0) return GfxStatus::kNoFont;
  }
  std::string file;
  for (const std::string& family : Substitutes(request.face)) {
    file = FindFile(family, request.weight, request.italic);
    if (!file.empty()) break;
  }
  if (file.empty()) return GfxStatus::kNoFont;
  FT_Face face = nullptr;
  if (FT_New_Face(g_library, file.c_str(), 0, &face) != 0) return GfxStatus::kNoFont;
  std::shared_ptr<Font> font(new Font);
  font->request_ = request;
  font->file_ = file;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) {
    FT_Done_Face(face);
    return GfxStatus::kNoFont;
  }
  const FT_Size_Metrics& m = face->size->metrics;
  font->ascent_ = Round64(m.ascender);
  // FreeType's descender is negative below the baseline; the stored descent is positive.
  font->descent_ = -Round64(m.descender);
  if (FT_IS_SCALABLE(face)) {
    // y_scale is 16.16 and yields 26.6 values, hence both divisions: at 16 pixels and 2048 units
    // per em it is 32768, giving 16/2048 pixels per unit.
    const double scale = double(m.y_scale) / 65536.0 / 64.0;
    font->underline_offset_ =
        std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
    font->underline_thickness_ =
        std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
  }
  // Faces without their own bold or italic style get them made from the regular one.
  const bool fake_bold = request.weight >= 700 && !(face->style_flags & FT_STYLE_FLAG_BOLD);
  const bool fake_italic = request.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
  const FT_Int32 load = request.smooth ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
  for (int c = 0; c < 256; ++c) {
    Glyph& g = font->glyphs_[c];
    if (c < 0x20) continue;  // control characters draw nothing and take no room
    // A character that fails to load or render keeps the empty glyph with zero advance.
    if (FT_Load_Char(face, Cp1252ToUnicode(static_cast<uint8_t>(c)), load) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    // Both styles alter the outline, so they must precede rendering; the advance is read
    // afterwards because emboldening can widen it.
    if (fake_italic) FT_GlyphSlot_Oblique(slot);
    if (fake_bold) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, request.smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
      continue;
    g.advance = Round64(slot->advance.x);
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.coverage.assign(size_t(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
      const uint8_t* row = bm.buffer + y * bm.pitch;
      for (int x = 0; x < g.width; ++x) {
        uint8_t v;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
          // Eight pixels per byte, leftmost in the high bit: x = 10 tests 0x20 of byte 1.
          v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
          v = row[x];
        } else {
          v = 0;
        }
        g.coverage[size_t(y) * g.width + x] = v;
      }
    }
  }
  // The coverage has been copied out, so the font doesn't need the face any more.
  FT_Done_Face(face);
  g_cache.push_back(font);
  *out = std::move(font);
  return GfxStatus::kOk;
}

}  // namespace gfx
