#pragma once

#include <cstdint>
#include <memory>

#include "foundation/rect.h"
#include "foundation/status.h"
#include "foundation/vstring.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gfxtypes.h"
#include "platform/gfx/surface.h"

struct PuzzleBackground;

// Background colours of a board window when nothing else is chosen: white, recoloured towards
// a clear blue.
constexpr gfx::Colour kBackgroundWhite = gfx::Rgb(255, 255, 255);
constexpr gfx::Colour kBackgroundTint = gfx::Rgb(0, 121, 230);
constexpr uint32_t kNoTint = 0xFFFFFFFF;  // no second colour: no recolouring
constexpr char kDefaultTexture[] = "tex_0.jpg";

// Flags of a background.
enum BackgroundFlags : unsigned {
  kBkTexture = 0x01,     // a texture is shown
  kBkNoRecolour = 0x04,  // recolouring switched off (either bit)
  kBkNoRecolourAlt = 0x08,
  kBkFromDefaults = 0x10,  // the background came from the defaults, not the settings
  kBkColoursChanged = 0x180,
};

// State bits of a background.
enum BackgroundState : unsigned {
  kBkStretch = 0x02,      // the texture is stretched over the window instead of tiled
  kBkNoOutline = 0x20,    // no outline of the assembly area
  kBkSizeUnknown = 0x40,  // the window's size is not known yet
  kBkReload = 0x80,       // the texture must be (re)loaded before the next paint
  kBkResolved = 0x100,    // the texture name has been looked up
};

// Ways of painting.
enum BackgroundPaintMode : int { kBkPaintScreen = 0, kBkPaintPrint = 2 };

// The background of one board window: a solid colour, or a texture picture tiled (or
// stretched) over the window, recoloured with two colours: bright texture pixels take the
// colour, dark ones the tint. Kept in the settings per window name ("nopuz", "puzz", "crea",
// "box1" ...).
class Background {
 public:
  Background();
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  ~Background();

  // The folder that holds "tex_*.jpg" and "picclr.bmp" (default: "textures" in the program
  // folder).
  static void SetTextureFolder(const char* folder);
  static VString TextureFolder();

  // The screen's depth; 15 bits or fewer show no texture and blend the two colours into one.
  void SetDisplayBits(int bits) { display_bits_ = bits; }

  // Applies the setting of section "Bkg" under name, or the defaults (also with reset).
  void LoadBackground(const char* name, bool reset);
  void SaveBackground() const;
  // The colours of a puzzle's own background (its "BkClr:" and "Texture:" items).
  void ApplyPuzzle(const PuzzleBackground& bk, const char* texture);

  // Empties the record and sets the colours; a tint other than kNoTint turns recolouring on (or,
  // on a shallow display, is blended into the colour).
  void SetColours(gfx::Colour colour, uint32_t tint, unsigned flags);
  // Chooses the texture: a complete path, or a name in the texture folder, falling back to
  // "tex_0.jpg", then to the first "tex_*.jpg", then to the solid colour. Loads it at once when
  // the window's size is known. A texture file that cannot be read leaves the solid colour and
  // says why.
  [[nodiscard]] Status SetTexture(const char* name, bool keep_solid);

  // The colour for text and marks on the background: the mean of colour and tint while
  // recolouring, else the colour.
  gfx::Colour EffectiveColour() const;
  bool Recolouring() const;

  // The window's client size; until it is known the texture is not loaded.
  void SetWindowSize(int width, int height);
  void SetStretch(bool on);
  void SetNoOutline(bool on);
  // The assembly area's outline drawn on the main board (null: none).
  void SetAssemblyOutline(const Rect* area);
  // The tiling origin bound to the window (otherwise tiles start at the window's origin).
  void BindTileOrigin(Point origin);

  // Paints area (null: the whole window) of the window. Printing (kBkPaintPrint) tiles a copy
  // of the texture scaled to the printer's dots per inch and draws no outline.
  void PaintBackgroundRect(gfx::Dc& dc, int mode, const Rect* area, int print_dpi = 96);

  // The board painter's background hook for one window: learns the client size and paints the
  // clip rectangle.
  void PaintWindow(gfx::Dc& dc, const Rect& client, const Rect& clip);

  // The colour of the frame around a finished puzzle.
  gfx::Colour FrameColour() const { return frame_colour_; }
  void SetFrameColour(gfx::Colour c) { frame_colour_ = c; }

  const VString& Name() const { return name_; }
  const VString& TextureName() const { return texture_name_; }
  const VString& TexturePath() const { return texture_path_; }
  gfx::Colour Colour() const { return colour_; }
  uint32_t Tint() const { return tint_; }
  unsigned Flags() const { return flags_; }
  unsigned State() const { return state_; }
  // The loaded (and recoloured) texture, or null.
  const gfx::Surface* Texture() const { return texture_.get(); }

  // The settings value "0xRRGGBB,0xTINT,name" (colours as the program stores them) and back; a
  // number is hexadecimal after "0x", decimal otherwise. False when the value has no colour.
  static VString FormatSetting(gfx::Colour colour, uint32_t tint, const char* texture);
  static bool ParseSetting(const char* value, gfx::Colour* colour, uint32_t* tint,
                           VString* texture);

  // Recolours a picture in place with the colour and tint.
  static void Recolour(gfx::Surface& s, gfx::Colour colour, gfx::Colour tint);

 private:
  [[nodiscard]] Status LoadTexture();
  void FreeTextures();
  void DrawOutline(gfx::Dc& dc, const gfx::Box& clip);

  std::unique_ptr<gfx::Surface> texture_;
  std::unique_ptr<gfx::Surface> scaled_;
  int scaled_dpi_ = 0;
  VString name_;
  VString texture_name_;
  VString texture_path_;
  gfx::Colour colour_ = kBackgroundWhite;
  uint32_t tint_ = kNoTint;
  unsigned flags_ = 0;
  unsigned state_ = kBkSizeUnknown;
  gfx::Pt tile_{9999, 9999};
  bool tile_bound_ = false;
  int width_ = 0, height_ = 0;
  int display_bits_ = 32;
  bool has_outline_ = false;
  Rect outline_;
  gfx::Colour frame_colour_ = 0;
};

// A way of drawing one piece other than the plain masked transfer, handed to the board painter's
// piece drawing: the picture-reveal effects that let a picture appear over the background.
// image and mask are the piece sheets (the mask black inside the piece, white around it; the
// image black around the piece), src the piece's place in them and dst its board outline.
class PieceEffect {
 public:
  virtual ~PieceEffect() = default;
  virtual void DrawPiece(gfx::Dc& dc, const gfx::Box& dst, const gfx::Surface& image,
                         const gfx::Surface& mask, gfx::Pt src) = 0;
};

// The picture fades in over what lies beneath: level 0 shows nothing of the piece, 256 all of
// it.
class RevealFade : public PieceEffect {
 public:
  explicit RevealFade(int level) : level_(level) {}
  void SetLevel(int level) { level_ = level; }
  void DrawPiece(gfx::Dc& dc, const gfx::Box& dst, const gfx::Surface& image,
                 const gfx::Surface& mask, gfx::Pt src) override;

 private:
  int level_;
};

// The piece's shape in one colour (the background's, typically) turning into the picture:
// level 0 is the plain silhouette, 256 the picture.
class RevealSilhouette : public PieceEffect {
 public:
  RevealSilhouette(gfx::Colour colour, int level) : colour_(colour), level_(level) {}
  void SetLevel(int level) { level_ = level; }
  void DrawPiece(gfx::Dc& dc, const gfx::Box& dst, const gfx::Surface& image,
                 const gfx::Surface& mask, gfx::Pt src) override;

 private:
  gfx::Colour colour_;
  int level_;
};
