/*
 * Lets the player choose one box's background and decide whether the game keeps it. The tick
 * starts from the box's entry in the game's colour list. OK runs Apply, which writes or blanks the
 * box's entries in the colour and texture lists, while Cancel leaves both lists alone. Either way
 * the box then reloads its background, so the lists must be up to date before that call.
 */
#include "options/wboxoptions.h"

#include <cstring>

#include "engine/board/gamesession.h"
#include "engine/dialogs/wbkgchooser.h"
#include "engine/render/background.h"
#include "engine/windows/boxes.h"
#include "engine/windows/wbox.h"
#include "foundation/textfmt.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/texts.h"

namespace {

constexpr int kWidth = 360;
constexpr int kTextHeading = 12330;  // "Box %i"
constexpr int kTextExplain = 12331;
constexpr int kTitleChooser = 987;

}  // namespace

WBoxOptions::WBoxOptions(Window* owner, GameSession& game, Boxes& boxes, int box)
    : WBaseInfo(owner, tr::TitleLabel(cmd::kBoxOptions).c_str(), kWidth, kHelpTopic),
      game_(game),
      boxes_(boxes),
      box_(box) {
  // Boxes are numbered from 0 in the code and from 1 in the heading.
  AddHeading(tr::Format(kTextHeading, box + 1).c_str());
  AddLine(tr::String(kTextExplain).c_str());
  AddRowButton(kIdBackground, tr::Label(kIdBackground).c_str());
  AddSpace(4);
  AddCheck(kIdKeep, tr::String(kIdKeep).c_str(),
           !Boxes::ListEntry(game_.box_colours, box_).IsBlank());
  AddButton(1, nullptr, true);
  AddButton(2);
}

bool WBoxOptions::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WBoxOptions")) return true;
  return !exact && WBaseInfo::IsA(name, false);
}

void WBoxOptions::Apply() {
  VString colour, texture;
  // Without the tick both strings stay empty, which blanks the box's entries.
  if (IsChecked(kIdKeep)) {
    const Background& bk = boxes_.BackgroundOf(box_);
    // The entry is the colour alone, or the colour and the tint as in "0xFF8000;0x102030".
    colour = bk.Tint() == kNoTint ? Format("0x%06X", bk.Colour())
                                  : Format("0x%06X;0x%06X", bk.Colour(), bk.Tint());
    if (bk.Flags() & kBkTexture) texture = bk.TextureName();
  }
  const VString colours = Boxes::WithListEntry(game_.box_colours, box_, colour);
  const VString textures = Boxes::WithListEntry(game_.box_textures, box_, texture);
  // The game is marked as changed only when an entry really differs, so pressing OK on the same
  // choice does not set the flag.
  if (!colours.Equals(game_.box_colours) || !textures.Equals(game_.box_textures)) {
    game_.box_colours = colours;
    game_.box_textures = textures;
    if (game_.HasGame()) game_.puz.SetFlag(GS_CHANGED);
  }
  boxes_.ReloadBackground(box_);
}

bool WBoxOptions::OnCommand(int id) {
  if (id == 1) {
    Apply();
    Destroy(1);
    return true;
  }
  if (id == kIdBackground) {
    if (RunBackgroundChooser(this, boxes_.BackgroundOf(box_), kTitleChooser)) {
      // The chooser's choice is the box's everywhere; the game keeps it too when asked.
      SetChecked(kIdKeep, true);
      // The box may have no window at the moment, and then there is nothing to redraw.
      if (Window* w = boxes_.BoxWindow(box_)) App::Get()->Wm().Invalidate(w->Handle());
    }
    return true;
  }
  if (id == 2) {
    // What the box shows follows what the game keeps, which Cancel leaves as it was.
    boxes_.ReloadBackground(box_);
    Destroy(2);
    return true;
  }
  // The tick is read at OK, so a click on it needs no further work.
  if (id == kIdKeep) return true;
  return WBaseInfo::OnCommand(id);
}

bool RunBoxOptionsWindow(Window* owner, GameSession& game, Boxes& boxes, int box) {
  auto* window = new WBoxOptions(owner, game, boxes, box);
  return window->Run() == 1;
}
