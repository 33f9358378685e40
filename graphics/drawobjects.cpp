/*
 * Turns font, pen and brush descriptions into drawing objects. Fonts are kept in a map, guarded by
 * g_mutex, and handed out as shared pointers; pens and brushes are simply built and returned by
 * value at each call. A font request goes from SharedFont through FontDesc::Request to
 * gfx::Font::Open.
 */
#include "graphics/drawobjects.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace {

using FontKey = std::tuple<std::string, int, unsigned, int, int>;

std::mutex g_mutex;
// The map is allocated once and never deleted, so it stays usable during static destruction.
// Callers must hold g_mutex.
std::map<FontKey, std::shared_ptr<const gfx::Font>>& Fonts() {
  static auto* fonts = new std::map<FontKey, std::shared_ptr<const gfx::Font>>;
  return *fonts;
}

}  // namespace

// For 8 points at 96 dpi, 10.67 rounds to 11 and the result is -11; Request negates it again to
// get 11 pixels.
int FontDesc::Height(int points, int dpi) {
  return -static_cast<int>(std::lround(points * static_cast<double>(dpi) / 72.0));
}

gfx::FontRequest FontDesc::Request(int dpi) const {
  gfx::FontRequest s;
  s.face = static_cast<const char*>(face);
  s.points = points;
  s.dpi = dpi;
  s.pixels = -Height(points, dpi);
  // Thin is tested first and so wins over bold when both flags are set.
  s.weight = (flags & kFontThin)   ? gfx::FontRequest::kThin
             : (flags & kFontBold) ? gfx::FontRequest::kBold
                                   : gfx::FontRequest::kNormal;
  s.italic = (flags & kFontItalic) != 0;
  s.underline = (flags & kFontUnderline) != 0;
  s.smooth = (flags & kFontSmooth) != 0;
  s.vertical = (flags & kFontVertical) != 0 || escapement == 900;
  return s;
}

std::shared_ptr<const gfx::Font> SharedFont(const FontDesc& desc, int dpi) {
  // The pitch and family bits are masked out because Request does not use them; descriptions
  // differing only there share one font.
  FontKey key{static_cast<const char*>(desc.face), desc.points,
              desc.flags & ~unsigned{kFontPitchFamily}, desc.escapement, dpi};
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Fonts().find(key);
  if (it != Fonts().end()) return it->second;
  std::shared_ptr<const gfx::Font> font;
  // A failure is not stored, so the next request for this font tries to open it again.
  if (gfx::Font::Open(desc.Request(dpi), &font) != gfx::GfxStatus::kOk) {
    // No face at all: the device context's default font is drawn instead.
    return nullptr;
  }
  Fonts()[key] = font;
  return font;
}

gfx::Pen SharedPen(gfx::Colour colour, int width, bool dotted) {
  return dotted ? gfx::Pen::Dotted(colour) : gfx::Pen::Solid(colour, width);
}

gfx::Brush SharedBrush(gfx::Colour colour) {
  return gfx::Brush::Solid(colour);
}

int SharedFontCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return static_cast<int>(Fonts().size());
}

void ReleaseSharedObjects() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Drops only the map's own references; a font still selected somewhere lives until its last
  // holder lets go.
  Fonts().clear();
}
