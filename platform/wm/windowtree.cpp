/*
 * Keeps the window records in a map by handle, while the child lists and tops_ hold handles only,
 * which R() turns back into records or null. Positions are not stored but worked out from the
 * records on each call: StorePos adds up rectangles and insets to the top-level window, the client
 * and visible areas build on it, and ScreenOrigin adds the top-level's place on the screen. Hit
 * testing uses the same geometry and runs through the stacking lists backwards, from the top. No
 * method takes a lock, so callers must not change the tree from two threads at once.
 */
#include "platform/wm/windowtree.h"

#include <algorithm>

#include "platform/wm/windowrec.h"

namespace wm {

// Defined here because the header only declares WindowRec, and destroying the map of unique_ptr
// needs the full type.
WindowTree::WindowTree() = default;
WindowTree::~WindowTree() = default;

int WindowTree::FrameWidth(Frame f) {
  switch (f) {
    case Frame::kNone:
      return 0;
    case Frame::kThin:
      return 1;
    case Frame::kDialog:
      return 3;
    case Frame::kSizable:
      return 4;
  }
  return 0;
}

WindowRec* WindowTree::Add(std::unique_ptr<WindowRec> rec) {
  WindowRec* r = rec.get();
  recs_[r->id] = std::move(rec);
  if (r->child) {
    // The parent must already be in the tree when its child is added.
    R(r->parent)->children.push_back(r->id);
  } else {
    tops_.push_back(r->id);
    // The new window was put last, which is the top; this moves it below the topmost ones unless
    // it is topmost itself.
    Restack();
  }
  return r;
}

void WindowTree::Remove(WinId win) {
  WindowRec* r = R(win);
  if (!r) return;
  if (r->child) {
    if (WindowRec* p = R(r->parent)) std::erase(p->children, win);
  } else {
    std::erase(tops_, win);
  }
  // Only this record goes. Children left behind name a parent that is no longer found, and Root()
  // then gives null for them.
  recs_.erase(win);
}

void WindowTree::Clear() {
  recs_.clear();
}

WindowRec* WindowTree::R(WinId win) const {
  auto it = recs_.find(win);
  return it == recs_.end() ? nullptr : it->second.get();
}

WindowRec* WindowTree::Root(WindowRec* r) const {
  while (r && r->child) r = R(r->parent);
  return r;
}

const WindowRec* WindowTree::Root(const WindowRec* r) const {
  while (r && r->child) r = R(r->parent);
  return r;
}

void WindowTree::ForEach(const std::function<void(WindowRec&)>& f) {
  // The order is that of the hash map, not the stacking order. f must not add or remove windows,
  // as that can invalidate the iteration.
  for (auto& [id, rec] : recs_) f(*rec);
}

// --- Stacking

void WindowTree::Restack() {
  auto band = [&](WinId w) {
    WindowRec* r = R(w);
    return r && (r->style & kStyleTopmost) ? 1 : 0;
  };
  std::vector<WinId> out;
  out.reserve(tops_.size());
  // Puts out a window and, right after it, the windows it owns in the same band, keeping their
  // order among themselves. For a top-level window, parent is the owner. With A owned by C, the
  // order A, B, C becomes B, C, A.
  std::function<void(WinId, int)> add = [&](WinId w, int b) {
    out.push_back(w);
    for (WinId x : tops_) {
      WindowRec* xr = R(x);
      if (xr && xr->parent == w && band(x) == b) add(x, b);
    }
  };
  // Band 0 goes out before band 1, so the topmost windows end up last, which is on top.
  for (int b = 0; b < 2; b++) {
    for (WinId w : tops_) {
      WindowRec* r = R(w);
      if (!r || band(w) != b) continue;
      if (r->parent && R(r->parent) && band(r->parent) == b) continue;  // follows its owner
      add(w, b);
    }
  }
  // An owner chain that loops cannot happen, but never lose a window to one.
  for (WinId w : tops_)
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  tops_ = std::move(out);
}

bool WindowTree::BringToTop(WinId top) {
  WindowRec* r = R(top);
  if (!r || std::find(tops_.begin(), tops_.end(), top) == tops_.end()) return false;
  std::vector<WinId> before = tops_;
  // The owners come forward with the window, so that it is not left below another window
  // stacked above its owner.
  std::vector<WinId> chain;
  // Each owner is inserted in front, so the chain runs from the outermost owner to the window
  // itself. With W owned by O, the order O, W, X becomes X, O, W.
  for (WindowRec* x = r; x && !x->child; x = R(x->parent)) chain.insert(chain.begin(), x->id);
  for (WinId w : chain) {
    std::erase(tops_, w);
    tops_.push_back(w);
  }
  Restack();
  return tops_ != before;
}

// --- Geometry

bool WindowTree::UpToTopLevel(WinId win, bool WindowRec::*flag) const {
  // Starts with the window itself. An unknown handle or a missing parent gives false.
  for (WindowRec* r = R(win); r; r = r->child ? R(r->parent) : nullptr) {
    if (!(r->*flag)) return false;
    if (!r->child) return true;
  }
  return false;
}

bool WindowTree::ShownDeep(const WindowRec* r) const {
  for (; r; r = r->child ? R(r->parent) : nullptr) {
    // Minimised is tested at each level on the way up, not just at the top-level window.
    if (!r->visible || r->minimised) return false;
    if (!r->child) return true;
  }
  return false;
}

gfx::Box WindowTree::Insets(const WindowRec* r) const {
  if (r->maximised && (r->style & kStyleBareMaximised)) return {};
  int f = FrameWidth(r->frame);
  int cap = (r->style & kStyleCaption) ? kCaptionHeight : 0;
  // A sizable window with a caption has the insets 4, 24, 4, 4.
  return {f, f + cap, f, f};
}

gfx::Pt WindowTree::StorePos(const WindowRec* r) const {
  if (!r->child) return {0, 0};
  const WindowRec* p = R(r->parent);
  gfx::Pt pp = StorePos(p);
  gfx::Box in = Insets(p);
  // A child's rectangle is relative to its parent's client area. At 10, 5 in a sizable top-level
  // window with a caption, it lies at 14, 29 in the store.
  return {pp.x + in.l + r->rect.l, pp.y + in.t + r->rect.t};
}

gfx::Box WindowTree::ClientInStore(const WindowRec* r) const {
  gfx::Pt o = StorePos(r);
  gfx::Box in = Insets(r);
  // The right and bottom edges never fall before the left and top ones: a window 5 wide with
  // insets of 4 gets an empty client area, not a negative one.
  return {o.x + in.l, o.y + in.t, std::max(o.x + in.l, o.x + r->Width() - in.r),
          std::max(o.y + in.t, o.y + r->Height() - in.b)};
}

gfx::Pt WindowTree::ScreenOrigin(const WindowRec* r) const {
  const WindowRec* root = Root(r);
  gfx::Pt o = StorePos(r);
  return {root->rect.l + o.x, root->rect.t + o.y};
}

gfx::Box WindowTree::WindowRectOnScreen(const WindowRec* r) const {
  gfx::Pt o = ScreenOrigin(r);
  return gfx::Box::Xywh(o.x, o.y, r->Width(), r->Height());
}

gfx::Box WindowTree::ClientRectOnScreen(const WindowRec* r) const {
  gfx::Box c = ClientInStore(r);
  // The box already holds the window's position in the store, so only the top-level's origin is
  // added; r's own origin would count that position twice.
  gfx::Pt o = ScreenOrigin(Root(r));
  return c.Offset(o.x, o.y);
}

gfx::Region WindowTree::VisibleInStore(const WindowRec* r, bool client_only) const {
  gfx::Pt sp = StorePos(r);
  gfx::Region reg(client_only ? ClientInStore(r)
                              : gfx::Box::Xywh(sp.x, sp.y, r->Width(), r->Height()));
  // At each level the region is cut to the parent's client area, then loses the siblings above.
  // Other top-level windows are left out of it, as they do not share this store.
  for (const WindowRec* cur = r; cur->child;) {
    const WindowRec* p = R(cur->parent);
    reg.Intersect(ClientInStore(p));
    auto it = std::find(p->children.begin(), p->children.end(), cur->id);
    // Later in the list means higher up. This relies on cur being in its parent's list, where Add
    // puts it.
    for (++it; it != p->children.end(); ++it) {
      const WindowRec* s = R(*it);
      if (!s || !s->visible) continue;
      gfx::Pt ss = StorePos(s);
      reg.Exclude(gfx::Box::Xywh(ss.x, ss.y, s->Width(), s->Height()));
    }
    cur = p;
  }
  if (client_only) {
    for (WinId c : r->children) {
      const WindowRec* cr = R(c);
      if (!cr || !cr->visible) continue;
      gfx::Pt cs = StorePos(cr);
      reg.Exclude(gfx::Box::Xywh(cs.x, cs.y, cr->Width(), cr->Height()));
    }
  }
  const WindowRec* root = Root(r);
  // The shape needs no offset, because the top-level window sits at 0, 0 in its own store.
  if (root->shape) reg = gfx::Region::Combine(reg, *root->shape, gfx::Region::Op::kAnd);
  return reg;
}

// --- Hit testing

WinId WindowTree::WindowAt(gfx::Pt p, int* hit) const {
  for (auto it = tops_.rbegin(); it != tops_.rend(); ++it) {
    WindowRec* r = R(*it);
    if (!r || !r->visible || r->minimised || !r->rect.Contains(p.x, p.y)) continue;
    int h = HitTest(r, p);
    // The point is in the rectangle but outside the shape, so the windows below get their turn.
    if (h == kHitNowhere) continue;
    WinId w = r->id;
    if (h == kHitClient) {
      w = ChildAt(r, p);
      // The child may have been hit on its own frame or caption, so the code is worked out again
      // for it.
      if (w != r->id) h = HitTest(R(w), p);
    }
    if (hit) *hit = h;
    return w;
  }
  if (hit) *hit = kHitNowhere;
  return kNoWindow;
}

WinId WindowTree::ChildAt(const WindowRec* r, gfx::Pt p) const {
  // Topmost child first. A disabled child ends the search, so a sibling beneath it does not get
  // the press.
  for (auto it = r->children.rbegin(); it != r->children.rend(); ++it) {
    WindowRec* c = R(*it);
    if (!c || !c->visible) continue;
    gfx::Box b = WindowRectOnScreen(c);
    if (!b.Contains(p.x, p.y)) continue;
    if (c->shape && !c->shape->Contains(p.x - b.l, p.y - b.t)) continue;
    // Presses on a disabled control go to its parent.
    if (!c->enabled) return r->id;
    // Only a hit in the client area goes deeper; on its frame or caption the child itself is the
    // answer.
    if (HitTest(c, p) == kHitClient) return ChildAt(c, p);
    return c->id;
  }
  return r->id;
}

int WindowTree::HitTest(const WindowRec* r, gfx::Pt p) const {
  gfx::Box wb = WindowRectOnScreen(r);
  if (!wb.Contains(p.x, p.y)) return kHitNowhere;
  int x = p.x - wb.l, y = p.y - wb.t;
  if (r->shape && !r->shape->Contains(x, y)) return kHitNowhere;
  gfx::Box in = Insets(r);
  int w = r->Width(), h = r->Height();
  if (x >= in.l && y >= in.t && x < w - in.r && y < h - in.b) return kHitClient;
  int f = (r->maximised && (r->style & kStyleBareMaximised)) ? 0 : FrameWidth(r->frame);
  if ((r->style & kStyleCaption) && in.t > f && y >= f && y < in.t && x >= f && x < w - f) {
    if (r->style & (kStyleCloseBox | kStyleMinBox | kStyleMaxBox)) {
      // These are the places where PaintNonClient draws the buttons. The close button's place is
      // kept free even without one, but the maximise button's is not: at width 200 and frame 4, a
      // minimise button without it starts at 160, not 144.
      int bx = w - f - 2 - 16;
      int by = f + 3;
      auto in_button = [&](int left) {
        return x >= left && x < left + 16 && y >= by && y < by + 14;
      };
      if ((r->style & kStyleCloseBox) && in_button(bx)) return kHitClose;
      bx -= 18;
      if ((r->style & kStyleMaxBox) && in_button(bx)) return kHitMaxButton;
      if (r->style & kStyleMaxBox) bx -= 16;
      if ((r->style & kStyleMinBox) && in_button(bx)) return kHitMinButton;
    }
    return kHitCaption;
  }
  if (r->frame != Frame::kSizable || r->maximised) return kHitBorder;
  // Corners reach 8 pixels along the edges and must be tested before them. With a frame of 4, the
  // point 6, 2 is the top left corner and 20, 2 the top edge.
  constexpr int kCorner = 8;
  bool left = x < f, right = x >= w - f, top = y < f, bottom = y >= h - f;
  bool near_left = x < kCorner, near_right = x >= w - kCorner;
  bool near_top = y < kCorner, near_bottom = y >= h - kCorner;
  if ((top && near_left) || (left && near_top)) return kHitTopLeft;
  if ((top && near_right) || (right && near_top)) return kHitTopRight;
  if ((bottom && near_left) || (left && near_bottom)) return kHitBottomLeft;
  if ((bottom && near_right) || (right && near_bottom)) return kHitBottomRight;
  if (left) return kHitLeft;
  if (right) return kHitRight;
  if (top) return kHitTop;
  if (bottom) return kHitBottom;
  return kHitBorder;
}

}  // namespace wm
