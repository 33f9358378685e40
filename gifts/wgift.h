#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/making/wedpuz.h"
#include "foundation/rect.h"
#include "foundation/status.h"
#include "foundation/vstring.h"
#include "framework/event.h"
#include "framework/window.h"
#include "gifts/giftpack.h"
#include "gifts/giftpuzzle.h"
#include "platform/gfx/gfxtypes.h"

class Control;
namespace gfx {
class Surface;
}

namespace gifts {

// Control numbers of the gift panel (the title and level share the making panel's numbers).
enum GiftPanelId : int {
  kIdGiftLevel = 6000,
  kIdGiftCount = 110,
  kIdGiftTitle = 6010,
  kIdGiftNoPreview = 6014,
  kIdGiftNoHelp = 6015,
  kIdGiftNoRotable = 6016,
  kIdGiftHideBoxes = 6017,
  kIdGiftBackground = 6018,
  kIdGiftCutStyle = 6025,
  kIdGiftMessages = 6026,
  kIdGiftText = 6520,
  kIdGiftFont = 6521,
  kIdGiftTextColour = 6522,
  kIdGiftLinkAtEnd = 6531,
  kIdGiftLink = 6532,
  kIdGiftTryLink = 6534,
  kIdGiftZip = 6535,
  kIdGiftMail = 6541,
  kIdGiftSave = 6542,
};

// The level a gift starts with when the making panel's level is empty or 0.
constexpr char kDefaultGiftLevel[] = "35";
// The link box over the picture: a third of the picture's width, at least 280 pixels (never
// wider than the picture), and a sixth of its height kept between 20 and 40 pixels.
Rect DefaultLinkBox(const Rect& picture);
// A box moved to lie inside the picture (a box larger than the picture is cut to it).
Rect KeptInside(const Rect& box, const Rect& picture);

// What the gift panel needs from the rest of the program. Every hook may be left empty.
struct GiftHooks {
  // Packs the written gift puzzle and delivers it; missing: the packaging of the gifts folder.
  std::function<Status(Window* owner, const GiftOrder& order)> deliver;
  // Opens a checked link with the desktop; missing: the application's shell hand-off.
  std::function<Status(const char* link)> open_link;
  // Shows a text to the player and answers (tests record them); missing: message boxes.
  std::function<int(const char* text, unsigned style)> ask;
};

// The gift panel of the puzzle editor: the title, the only level, the cut style, the options,
// a text written onto the picture and a link shown over it (both in boxes the player moves on
// the picture), the messages, the background, the delivery. It replaces the making panel in
// the screen's lower right corner.
class WGift : public Window, public EditorOverlay {
 public:
  WGift(WEdPuz& editor, GiftHooks hooks);
  bool Open(const GiftStart& start);
  intptr_t HandleEvent(Event& ev) override;
  bool IsA(const char* name, bool exact = false) const override;

  Control* Item(int id) const;
  // Makes the gift for a delivery command (6541 e-mail, 6542 save): checks, writes the gift
  // puzzle, hands it to the packaging; on success the editor closes. A refusal or a failure
  // leaves the panel open (the status says why; what was shown to the player is taken).
  Status MakeGift(int command);
  // Cancel: question 812; Yes closes the editor.
  bool CancelAsked();
  // The request MakeGift writes, from the controls as they stand (level and link as typed).
  GiftPuzzleRequest Request() const;

  // The picture area the gift is made of, in the editor's window coordinates.
  Rect GiftArea() const;
  // The text box and the link box in the editor's window coordinates (the link box empty while
  // there is no link).
  Rect TextBox() const;
  Rect LinkBox() const;
  void MoveTextBox(Point to);
  void MoveLinkBox(Point to);
  PictureText TextStyle() const { return text_; }

  bool EditorMouse(MouseEvent& m) override;
  void PaintOverPicture(gfx::Dc& dc) override;

  static constexpr int kWidth = 300;

 private:
  Control* Add(const char* cls, int id, unsigned style, Rect r, const char* text);
  void Layout();
  void UpdateCount();
  void LinkChanged();
  void TextChanged();
  void TryLink();
  void ChooseFont();
  void ChooseTextColour();
  void InvalidateBoxes();
  int Show(const char* text, unsigned style);
  int ShowId(int id, unsigned style, const char* arg = nullptr);

  WEdPuz& editor_;
  GiftHooks hooks_;
  PictureText text_;
  Point text_at_{20, 20};  // offsets in the gift area
  Point link_at_{-1, -1};  // -1: not placed yet
  bool link_shown_ = false;
  int dragging_ = 0;  // 1 the text box, 2 the link box
  Point grab_;
  std::unique_ptr<gfx::Surface> samples_[6];
};

// The hook the editor calls to open the gift panel.
std::function<Window*(WEdPuz& editor, const GiftStart& start)> GiftPanelOpener(GiftHooks hooks);
// The messages dialog for the editor's messages button.
std::function<bool(Window* owner, EditorMessages* messages)> MessagesEditor();

}  // namespace gifts
