#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/vstring.h"
#include "framework/event.h"
#include "platform/gfx/gfxtypes.h"

namespace gfx {
class Dc;
class Font;
class Surface;
}  // namespace gfx

// Sent to a menu's owner when the menu opens (open = true) and when it closes.
inline constexpr uint16_t EV_MENUOPEN = 128;

// Sent to a menu's owner to draw the picture of a grey (disabled) item in the box given; the
// owner that handles it drew the picture, else the menu draws the item's own picture greyed.
inline constexpr uint16_t EV_MENUGREYITEM = 43;

class XPopMenu;

struct MenuGreyItemEvent : Event {
  MenuGreyItemEvent(gfx::Dc* d, const gfx::Box& b, int i, const gfx::Surface* p)
      : Event(EV_MENUGREYITEM), dc(d), box(b), id(i), picture(p) {}
  gfx::Dc* dc;
  gfx::Box box;
  int id;
  const gfx::Surface* picture;  // the item's own picture, or null
};

struct MenuOpenEvent : Event {
  MenuOpenEvent(bool o, XPopMenu* m) : Event(EV_MENUOPEN), open(o), menu(m) {}
  bool open;
  XPopMenu* menu;
};

// The program's own pop-up menu: items with a text, a right-hand hint (such as a shortcut) and
// a picture, separators and submenus, used with the mouse or the keyboard. What the caller
// leaves out of an item is asked of the owner (EV_CTLINFO): the text, with the owner's tip as
// the hint when the owner gives the text, and the picture; a text the owner leaves out too
// comes from the dictionary. Grey items' pictures may be drawn by the owner (EV_MENUGREYITEM).
// The chosen item goes to the owner as a command.
class XPopMenu {
 public:
  static constexpr int kSeparatorHeight = 6;
  // Items with ids from here on are provided by the action bar.
  static constexpr int kFirstDynamicId = 10000;

  struct Item {
    int id = 0;  // 0: a separator
    bool enabled = true;
    VString text;
    VString hint;
    std::shared_ptr<const gfx::Surface> picture;
    int y = 0;  // position in the menu
    // The text (and hint) was asked of the owner or the dictionary, not given by the caller: it
    // is asked again when the language changes.
    bool text_looked_up = false;
    bool hint_looked_up = false;
    std::unique_ptr<XPopMenu> submenu;
  };

  explicit XPopMenu(EventHandler* owner);
  ~XPopMenu();
  XPopMenu(const XPopMenu&) = delete;
  XPopMenu& operator=(const XPopMenu&) = delete;

  // Adds an item (id 0 a separator); the menu takes the submenu.
  Item& AddItem(int id, bool enabled = true, std::unique_ptr<XPopMenu> submenu = nullptr);
  // Opens the menu with its top-left corner at a screen point (kept on the screen) and returns
  // the chosen id, or 0 when it was closed without a choice.
  int Show(gfx::Pt screen);

  EventHandler* Owner() const { return owner_; }
  const std::vector<std::unique_ptr<Item>>& Items() const { return items_; }
  // Fills the missing texts and measures the items: the item height and the menu's width.
  void Layout();
  // After a language switch: the texts that were looked up are looked up again and the items
  // measured again.
  void Relayout();
  int ItemHeight() const { return item_height_; }
  int Width() const { return width_; }
  int Height() const { return next_y_; }
  // The item at a client point of the menu, or -1.
  int ItemAt(int x, int y) const;
  // Draws the menu with item hot highlighted (-1 for none) in a box of Width() x Height().
  void Paint(gfx::Dc& dc, int hot) const;

 private:
  class MenuWindow;
  friend class MenuWindow;
  int Run(gfx::Pt screen, class Window* parent);
  // The next item from index that can be chosen, going by step (1 or -1); -1 for none.
  int NextSelectable(int index, int step) const;

  EventHandler* owner_;
  std::vector<std::unique_ptr<Item>> items_;
  int item_height_ = 0;
  int width_ = 0;
  int next_y_ = 0;
  std::shared_ptr<const gfx::Font> font_, hint_font_;
};
