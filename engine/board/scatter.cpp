#include "engine/board/scatter.h"

#include <algorithm>

#include "cutting/librandom.h"
#include "cutting/picklist.h"
#include "cutting/random.h"

namespace {

Rect MakeRect(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

bool IsLoose(const SPuz& p) {
  return !p.Has(PF_PINNED) && !p.HasAnyJoin();
}

// Pinned pieces, joined groups, reserved areas and the caller's areas.
void MarkFixed(Puz& puz, int window, int flags, const std::vector<Rect>& extra, bool repaint,
               OccupancyGrid* grid) {
  BoardWindow& win = puz.Window(window);
  for (const SPuz& p : puz.Pieces()) {
    if (p.window != window || IsLoose(p)) continue;
    grid->Mark(p.board_outline);
    if (repaint) win.Invalidate(p.board_outline);
  }
  MarkReserved(puz, window, flags, grid);
  for (const Rect& r : extra) grid->Mark(r);
}

}  // namespace

void ShufflePile(Puz& puz) {
  const int n = puz.Count();
  std::vector<int16_t> fresh;
  fresh.reserve(static_cast<size_t>(n));
  PickList candidates(n);
  for (int level = 0; level < n; level++) {
    const SPuz& p = puz.AtLevel(level);
    if (!p.Has(PF_PINNED)) continue;
    fresh.push_back(p.number);
    candidates.Remove(p.number);
  }
  PieceList group = puz.NewList();
  while (candidates.Size() > 0) {
    SPuz& p = puz.Piece(candidates.At(ProgramLibRandom().Scaled(candidates.Size())));
    group.Clear();
    puz.GroupOf(p, &group);
    for (const SPuz* m : group) {
      if (!candidates.Contains(m->number)) continue;
      fresh.push_back(m->number);
      candidates.Remove(m->number);
    }
  }
  // A piece that changes level no longer knows what it covers.
  for (int i = 0; i < n; i++) {
    SPuz& p = puz.Piece(fresh[i]);
    if (p.level != i) p.flags &= ~(PF_COVERS | PF_COVERSNONE);
  }
  puz.SetStackingOrder(fresh);
}

void MarkReserved(Puz& puz, int window, int flags, OccupancyGrid* grid) {
  BoardWindow& win = puz.Window(window);
  if (!(flags & kReserveNoPreview)) {
    if (puz.hooks.planned_panel) {
      grid->Mark(puz.hooks.planned_panel(window));
    } else if (win.preview_shown) {
      grid->Mark(win.preview_panel);
    }
  }
  // The pin's rest area and the loupe icon stay in sight in every board window.
  grid->Mark(puz.PinButtons(window));
  if (window != kMainBoard) return;
  if (!(flags & kReserveNoAssembly)) {
    grid->Mark(puz.AssemblyArea());
  } else if (flags & kReserveCorner) {
    int d = std::max(puz.CellWidth(), puz.CellHeight());
    if (puz.CellHeight() < win.Height() / 10) d *= 2;
    d += 4;
    if (d < win.Width() / 10) d *= 2;
    const int x = std::max(0, std::min<int>(puz.AssemblyArea().x, win.Width() - d));
    const int y = std::max(0, std::min<int>(puz.AssemblyArea().y, win.Height() - d));
    grid->Mark(MakeRect(x, y, d, d));
  }
  auto mark_screen = [&](const Rect& r) {
    const Point at = win.ToClient(r.x, r.y);
    grid->Mark(MakeRect(at.x, at.y, r.w, r.h));
  };
  if (puz.ScoreVisible()) mark_screen(puz.ScoreWindow());
  if (!(flags & kReserveNoBoxes)) {
    for (const auto& box : puz.Boxes()) mark_screen(box->window.client);
  }
  grid->Mark(puz.ActionBarPlace());
}

bool ArrangeLoose(Puz& puz, int window, bool draw_now, int reserve_flags,
                  const std::vector<Rect>& extra, ArrangeReport* report) {
  ArrangeReport own;
  if (report == nullptr) report = &own;
  *report = ArrangeReport();
  const int n = puz.Count();
  if (n == 0 || !puz.ValidWindow(window)) return true;
  BoardWindow& win = puz.Window(window);
  // Cells of at most 8 pixels; tiny pieces get cells a little smaller than themselves.
  const int g = std::max(1, std::min({8, puz.CellWidth() - 4, puz.CellHeight() - 4}));
  OccupancyGrid grid(win.Width(), win.Height(), g);
  ShufflePile(puz);
  if (draw_now) win.InvalidateAll();
  int back_off = (2 * puz.CellHeight() + g - 1) / g;
  MarkFixed(puz, window, reserve_flags, extra, draw_now, &grid);
  bool outline_sizing = true;
  int retries = 0;
  bool ok = true;
  for (int level = n - 1; level >= 0; level--) {
    SPuz& p = puz.AtLevel(level);
    if (p.window != window || !IsLoose(p)) continue;
    for (int attempts = 0;; attempts++) {
      const Rect& size = outline_sizing ? p.board_outline : p.board_cell;
      int c = 0, r = 0;
      if (grid.Find(size.w, size.h, back_off, &c, &r)) {
        int x = c * g, y = r * g;
        if (outline_sizing) {
          x += p.cell_box.x - p.outline_box.x;
          y += p.cell_box.y - p.outline_box.y;
        }
        if (draw_now) {
          p.SetPosition(x, y);
        } else {
          puz.MovePiece(p, x, y, Puz::kMoveMark);
        }
        p.flags &= ~PF_MOVED;
        grid.Mark(outline_sizing ? p.board_outline : p.board_cell);
        report->placed++;
        break;
      }
      if (attempts > 1) {
        // No room even on a board cleared of loose pieces: the piece still leaves its heap
        // for a random place of the whole window, over the reserved areas if it must.
        const int x = Rand(std::max(1, win.Width() - size.w + 1));
        const int y = Rand(std::max(1, win.Height() - size.h + 1));
        const int dx = outline_sizing ? p.cell_box.x - p.outline_box.x : 0;
        const int dy = outline_sizing ? p.cell_box.y - p.outline_box.y : 0;
        if (draw_now) {
          p.SetPosition(x + dx, y + dy);
        } else {
          puz.MovePiece(p, x + dx, y + dy, Puz::kMoveMark);
        }
        p.flags &= ~PF_MOVED;
        report->crowded++;
        ok = false;
        break;
      }
      // Short of room: start afresh from random points, letting this and later pieces cover
      // the loose pieces already placed; after two such restarts pieces go by their cells.
      grid.Clear();
      MarkFixed(puz, window, reserve_flags, extra, false, &grid);
      back_off = 0;
      report->restarts++;
      if (retries < 2) {
        retries++;
      } else {
        outline_sizing = false;
        report->by_cells = true;
      }
    }
  }
  if (draw_now || !ok) win.InvalidateAll();
  return ok;
}

bool ArrangeMainBoard(Puz& puz, bool draw_now, int first_flags, int second_flags) {
  ArrangeReport report;
  // Pieces piled over each other beside a free assembly area are no spread: when the area
  // leaves too little room, the pieces use the whole board but the corner block.
  if (ArrangeLoose(puz, kMainBoard, draw_now, first_flags, {}, &report) && report.Clear()) {
    return true;
  }
  return ArrangeLoose(puz, kMainBoard, true, second_flags, {});
}

bool StartScatter(Puz& puz) {
  puz.CreateBoxes();
  return ArrangeMainBoard(puz, false, 0, kReserveNoAssembly | kReserveCorner);
}
