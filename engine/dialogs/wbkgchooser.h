#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/dialogs/gamedialog.h"
#include "engine/render/background.h"
#include "platform/gfx/gfxtypes.h"

class BmpMem;

// The chooser of a board window's background: a row of the texture pictures of the texture
// folder (and a tile for a solid colour), the colour picture "picclr.bmp" from which a click
// takes the light or the dark colour of the recolouring, a check box that shows the texture in
// its own colours, and a live preview painted by a Background of its own. OK applies the choice
// to the edited background and saves it; Cancel changes nothing; Default brings back the
// colours and texture a board starts with.
//
// In its one-colour form (the colour of the frame around a finished puzzle) it has only the
// colour picture and the preview.
//
// The colour picture is shown in an area the player resizes by dragging its corner grip. Its
// size and its resolution are remembered in section "PicClr": "sx" and "sy" are the area's
// width and height in pixels, "res" is the side in pixels of the blocks in which the picture is
// shown and picked (1 shows every colour; larger blocks make a colour easy to hit again).
class WBkgChooser : public GameDialog {
 public:
  static constexpr int kIdNoRecolour = 6701;
  static constexpr int kIdLight = 6702;
  static constexpr int kIdDark = 6703;
  static constexpr int kIdDefault = 6704;
  static constexpr int kIdBlocks = 6706;
  static constexpr int kIdBlocksValue = 6707;
  static constexpr int kIdPreviewHeading = 6708;
  static constexpr int kIdBlocksHeading = 6709;

  static constexpr int kMinBlock = 1, kMaxBlock = 16;
  static constexpr int kMinAreaWidth = 96, kMinAreaHeight = 60;

  // The background chooser on bk (titled with message title_msg).
  WBkgChooser(Window* owner, Background& bk, int title_msg);
  // The one-colour chooser, starting on *colour, which OK sets.
  WBkgChooser(Window* owner, gfx::Colour* colour, int title_msg);
  ~WBkgChooser() override;
  bool IsA(const char* name, bool exact = false) const override;
  intptr_t HandleEvent(Event& ev) override;

  // The choice as it stands.
  gfx::Colour Light() const { return light_; }
  gfx::Colour Dark() const { return dark_; }
  // The chosen texture's file name; empty for a solid colour.
  const VString& TextureName() const { return texture_; }
  bool NoRecolour() const { return no_recolour_; }

  // The texture tiles: tile 0 is the solid colour, then one per texture file in name order.
  int TileCount() const { return static_cast<int>(tiles_.size()) + 1; }
  const VString& TileTexture(int tile) const;
  // Where things are on the screen, for scripted clicks and drags.
  Rect TileOnScreen(int tile) const;
  Rect PictureOnScreen() const;
  Rect GripOnScreen() const;
  // The colour picture's area size and block size as they stand.
  int AreaWidth() const { return area_w_; }
  int AreaHeight() const { return area_h_; }
  int BlockSize() const { return block_; }
  // The colour a click at a point of the area (area coordinates) takes, if the point is on the
  // picture.
  bool ColourAt(int x, int y, gfx::Colour* colour) const;

 protected:
  bool OnCommand(int id) override;
  void OnSlider(int id, int position) override;
  void Paint(gfx::Dc& dc) override;

 private:
  struct Tile {
    VString name;
    std::unique_ptr<gfx::Surface> image;     // in its own colours
    std::unique_ptr<gfx::Surface> coloured;  // as the current colours show it
  };
  struct Layout {
    int width = 0, height = 0;
    Rect area, grip, preview, preview_heading, blocks_heading, blocks, blocks_value;
    Rect buttons[3];
  };

  void Build();
  void LoadTiles();
  void LoadPicture();
  void ReadPictureSettings();
  void SavePictureSettings() const;
  Layout LayoutFor(int area_w, int area_h) const;
  void Relayout(bool centre);
  gfx::Pt ClampedArea(int w, int h) const;
  void ResizeArea(int w, int h);
  void BuildView();
  void ColoursChanged();
  void UpdatePreview();
  void UpdateControls();
  void ChooseTile(int tile);
  void Pick(int x, int y);
  void SetDefaults();
  void Apply();
  Rect TileRect(int tile) const;
  Rect OnScreen(const Rect& r) const;

  Background* bk_ = nullptr;           // null in the one-colour form
  gfx::Colour* colour_out_ = nullptr;  // the one-colour form's result
  gfx::Colour light_ = kBackgroundWhite;
  gfx::Colour dark_ = kBackgroundTint;
  VString texture_;
  bool no_recolour_ = false;
  bool picking_dark_ = false;

  std::vector<Tile> tiles_;
  std::unique_ptr<BmpMem> picture_;
  std::unique_ptr<gfx::Surface> view_;  // the picture as the area shows it
  Background preview_bk_;
  std::unique_ptr<gfx::Surface> preview_;
  int area_w_ = 0, area_h_ = 0, block_ = 1;
  int top_ = 0;  // where the colour picture's area starts
  Layout layout_;
  bool picture_settings_changed_ = false;
  bool sizing_ = false;
  gfx::Pt sizing_start_{0, 0};
  int sizing_w_ = 0, sizing_h_ = 0;
};

// Runs the background chooser on bk; true when the choice was applied to bk and saved.
bool RunBackgroundChooser(Window* owner, Background& bk, int title_msg = 987);
// Runs the one-colour chooser for the frame of a finished puzzle; true with *colour chosen.
bool RunFrameColourChooser(Window* owner, gfx::Colour* colour, int title_msg = 995);
