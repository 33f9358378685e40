/*
 * Shows the files of one shelf as a grid of thumbnails beside a list of shelves, and lets the
 * player open, delete, filter and drag them to another shelf; in choose mode it only picks a
 * shelf. ScanShelf reads the folder into files_, FillList filters and sorts it into visible_,
 * which holds indexes into files_, and selected_ and the cells count positions in visible_. A
 * change to files_ therefore has to be followed by FillList before cells are used again. Input
 * arrives in HandleEvent and ends in a change of the list or in Finish, which writes the result
 * and destroys the window. Outline frames drawn on the screen overlay accompany opening, moving
 * and closing when effects are on.
 */
#include "shelf/wdir.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/dialogs/wpassw.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "foundation/textfmt.h"
#include "framework/app.h"
#include "framework/commands.h"
#include "framework/control.h"
#include "framework/help.h"
#include "framework/languagemenu.h"
#include "framework/msgbox.h"
#include "framework/popmenu.h"
#include "framework/textids.h"
#include "framework/texts.h"
#include "graphics/bmpmem.h"
#include "graphics/rectgeom.h"
#include "platform/controls/control.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/surface.h"
#include "platform/gfx/syscolours.h"
#include "platform/sys/clock.h"
#include "platform/sys/handoff.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/savedgame.h"
#include "shelf/shelfmove.h"
#include "shelf/shelves.h"

namespace {

constexpr int kMargin = 8;
constexpr int kPanelW = WDir::kCellW;  // the shelf list takes the room of one column
constexpr int kShowButtonW = 24;
constexpr int kScrollH = 14;
constexpr int kButtonH = 24;
constexpr int kThumbH = 110;
constexpr int kDragDistance = 5;
// At most this many threads read the thumbnails of one screen of the grid.
constexpr int kThumbnailThreads = 8;
// A scan that takes longer than this shows the wait cursor until it ends.
constexpr uint32_t kScanBusyMs = 500;
// The flight of moved cells to their new shelf: its timer, step and length.
constexpr int kFlightTimer = 1;
// Starts the opening effect once the window is on the screen (out of its first paint).
constexpr int kOpeningTimer = 2;
constexpr uint32_t kFlightStepMs = 16;
constexpr uint32_t kFlightMs = 320;
// The closing flight holds the program while it runs (the window is already gone): shorter.
constexpr uint32_t kClosingMs = 200;
constexpr gfx::Colour kFlightColour = gfx::Rgb(255, 255, 255);
// Control::Show kinds.
constexpr int kShowControl = 0;
constexpr int kHideControl = 5;

gfx::Colour Hsl(double h, double s, double l) {
  s /= 100.0, l /= 100.0;
  const double c = (1 - std::fabs(2 * l - 1)) * s;
  const double hp = std::fmod(h, 360.0) / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (hp < 1)
    r = c, g = x;
  else if (hp < 2)
    r = x, g = c;
  else if (hp < 3)
    g = c, b = x;
  else if (hp < 4)
    g = x, b = c;
  else if (hp < 5)
    r = x, b = c;
  else
    r = c, b = x;
  const double m = l - c / 2;
  auto v = [m](double t) {
    return std::clamp(static_cast<int>(std::lround((t + m) * 255)), 0, 255);
  };
  return gfx::Rgb(v(r), v(g), v(b));
}

// Measured as if the shelf list were shown. Hiding the list gives the grid one more column of the
// same width, so the window never has to change its size.
int ClientWidth(int screen_width) {
  const ShelfGrid g = GridForScreen(screen_width, true);
  return 2 * kMargin + kShowButtonW + 4 + (g.columns + 1) * WDir::kCellW;
}

int ClientHeight(int screen_width) {
  const ShelfGrid g = GridForScreen(screen_width, true);
  // The sum repeats the vertical steps the constructor makes, 118 pixels besides the grid rows. A
  // change to a row there needs the same change here.
  return kMargin + g.rows * WDir::kCellH + kScrollH + 2 + 6 + 18 + 6 + 24 + 8 + kButtonH + kMargin;
}

}  // namespace

ShelfGrid GridForScreen(int screen_width, bool shelves_shown) {
  ShelfGrid g;
  if (screen_width < 800) {
    g = {2, 3, 18};
  } else if (screen_width < 1024) {
    g = {2, 4, 24};
  } else if (screen_width < 1280) {
    g = {3, 4, 32};
  } else {
    g = {3, 5, 32};
  }
  // The room of the hidden shelf list, one cell wide, goes to the grid.
  if (!shelves_shown) g.columns++;
  return g;
}

// The order of the steps matters: the controls are made first because Layout and ScanShelf look
// them up, then the shelves are listed and the current one found, and only then is the folder
// read. The selection comes last, since it needs the sorted list.
WDir::WDir(Window* owner, bool choose_mode, const char* select, int screen_width)
    : GameDialog(owner, ClientWidth(screen_width), ClientHeight(screen_width),
                 tr::String(choose_mode ? 78 : 14).c_str(),
                 wm::kStyleAcceptFiles | wm::kStyleDoubleClicks),
      choose_(choose_mode),
      screen_width_(screen_width),
      select_(select) {
  // Only the value "0" hides the list; a missing setting shows it. The chooser always shows it, as
  // the shelves are what it is for.
  shelves_shown_ = choose_ || Settings().Get("Main", "Shelves") != VString("0");
  // Shift held while the window opens affects the first scan only: ScanShelf passes the flag to
  // the cache and then clears it.
  drop_cache_ = App::Get()->Wm().KeyHeld(wm::kKeyShift);
  band_h_ = GridForScreen(screen_width, true).rows == 3 ? 28 : 24;
  const int client_w = ClientWidth(screen_width);
  const ShelfGrid g = GridForScreen(screen_width, true);
  const int grid_bottom = kMargin + g.rows * kCellH;
  int y = grid_bottom + kScrollH + 2 + 6;
  // The path is painted by the window itself, so that a double click on it reaches the window.
  path_rect_ = MakeRect(kMargin, y, client_w - 2 * kMargin, 18);
  y += 24;
  if (!choose_) {
    int x = kMargin;
    const VString show = tr::String(523);
    AddText(MakeRect(x, y + 4, Measure(show).x + 4, 18), show);
    x += Measure(show).x + 10;
    for (int id : {kIdShowPuzzles, kIdShowUnfinished, kIdShowFinished}) {
      const VString label = tr::Label(id);
      const int w = Measure(label).x + 26;
      Add("Button", id, CTL_CHECKBOX | ctl::kTabStop, MakeRect(x, y, w, 22), label);
      x += w + 8;
    }
    SetChecked(kIdShowPuzzles, true);
    SetChecked(kIdShowUnfinished, true);
    SetChecked(kIdShowFinished, Settings().GetInt("Load", "CheckDirFinisheds") != 0);
    const VString player = tr::String(529);
    x += 12;
    AddText(MakeRect(x, y + 4, Measure(player).x + 4, 18), player);
    x += Measure(player).x + 8;
    Add("ComboBox", kIdPlayerFilter, ctl::kTabStop, MakeRect(x, y, 160, 22), "");
  }
  y += 24 + 8;
  const int bw = 104;
  if (choose_) {
    Add("Button", kIdChooseShelf, ctl::kTabStop | ctl::kDefaultButton,
        MakeRect(client_w - kMargin - 2 * bw - 8, y, bw, kButtonH), tr::Label(kIdChooseShelf));
    Add("Button", 2, ctl::kTabStop, MakeRect(client_w - kMargin - bw, y, bw, kButtonH),
        tr::Label(txt::kLabelCancel));
  } else {
    int x = kMargin;
    for (int id : {kIdShelfOpen, kIdShelfMake, kIdShelfDelete}) {
      Add("Button", id, ctl::kTabStop | (id == kIdShelfOpen ? ctl::kDefaultButton : 0u),
          MakeRect(x, y, id == kIdShelfMake ? bw + 40 : bw, kButtonH), tr::Label(id));
      x += (id == kIdShelfMake ? bw + 40 : bw) + 8;
    }
    Add("Button", 119, ctl::kTabStop, MakeRect(client_w - kMargin - 2 * bw - 8, y, bw, kButtonH),
        tr::Label(txt::kLabelHelp));
    Add("Button", kIdShelfExit, ctl::kTabStop, MakeRect(client_w - kMargin - bw, y, bw, kButtonH),
        tr::Label(kIdShelfExit));
  }
  // The shelf list's own buttons; which of them shows depends on the list being shown.
  Add("Button", kIdNewShelf, ctl::kTabStop, MakeRect(kMargin, 0, kPanelW, kButtonH),
      tr::Label(kIdNewShelf));
  Add("Button", kIdHideShelves, ctl::kTabStop,
      MakeRect(kMargin, grid_bottom - kButtonH, kPanelW, kButtonH), tr::Label(kIdHideShelves));
  Add("Button", kIdShowShelves, ctl::kTabStop,
      MakeRect(kMargin, kMargin, kShowButtonW, g.rows * kCellH), ">>");
  if (choose_) {
    // The chooser has no use for hiding the shelves it offers.
    if (Control* c = ControlById(kIdHideShelves)) c->Show(kHideControl);
  }

  ListShelves(shelves_);
  const VString current = CurrentShelf();
  for (size_t i = 0; i < shelves_.size(); i++) {
    if (EqualsNoCase(shelves_[i], current)) current_shelf_ = static_cast<int>(i);
  }
  // "*" stands for the file that RememberSelection stored when a file was last opened from here.
  if (select_.Equals("*")) select_ = Settings().Get("WDir", "Last");
  // A file to select on another shelf (a puzzle just made there) makes that shelf current.
  if (const char* slash = std::strrchr(select_, '/'); slash != nullptr && !choose_) {
    const VString folder(select_, 0, static_cast<int>(slash - select_.c_str()));
    for (size_t i = 0; i < shelves_.size(); i++) {
      if (static_cast<int>(i) != current_shelf_ && EqualsNoCase(ShelfFolder(shelves_[i]), folder)) {
        current_shelf_ = static_cast<int>(i);
        SetShelf(shelves_[i]);
      }
    }
  }
  ScanShelf();
  // A shelf without a puzzle shows the shelves, so that the player sees where the others are.
  if (!ShelfHasPuzzles()) shelves_shown_ = true;
  // Layout has to run before FillList, because it sets grid_, whose row count ScrollColumns
  // divides by. It comes after the scan, which may have decided that the shelves are to be shown.
  Layout();
  FillList(false);
  if (!select_.IsEmpty()) {
    for (int i = 0; i < VisibleCount(); i++) {
      // A bare name (the setting LastPuz) is a file of the current shelf.
      const char* name = std::strrchr(Visible(i).path, '/');
      if (EqualsNoCase(Visible(i).path, select_) ||
          (!std::strchr(select_, '/') && name && EqualsNoCase(name + 1, select_))) {
        const int first = Settings().GetInt("WDir", "1st");
        Select(i);
        // The file comes back at the place in the grid where the player left it.
        first_column_ =
            std::max(0, (i - std::clamp(first, 0, grid_.rows * grid_.columns - 1)) / grid_.rows);
        ScrollColumns(0);
        break;
      }
    }
  }
  // Nothing to come back to (a first start): the first file is chosen, so Open and Enter work.
  if (selected_ < 0 && VisibleCount() > 0 && !choose_) Select(0);
  UpdateButtons();
}

// A running flight is ended first, so that its frames do not stay on the screen and its timer does
// not outlive the window.
WDir::~WDir() {
  EndFlight();
  Status st = cache_.Close();
  if (st.Failed()) st.Show();
}

bool WDir::IsA(const char* name, bool exact) const {
  if (!std::strcmp(name, "WDir")) return true;
  return !exact && GameDialog::IsA(name, false);
}

void WDir::Layout() {
  grid_ = GridForScreen(screen_width_, shelves_shown_);
  // The two cases differ by kPanelW, exactly the width of the extra column, so the right edge of
  // the grid stays where it is.
  const int left =
      shelves_shown_ ? kMargin + kPanelW + 4 + kShowButtonW : kMargin + kShowButtonW + 4;
  grid_rect_ = MakeRect(left, kMargin, grid_.columns * kCellW, grid_.rows * kCellH);
  scroll_rect_ = MakeRect(left, grid_rect_.Bottom() + 2, grid_rect_.w, kScrollH);
  // The list grows by one band, with a gap of 2 pixels, for each shelf. The new-shelf button hangs
  // below it, so Layout must run again whenever shelves_ changes length.
  list_rect_ =
      MakeRect(kMargin, kMargin, kPanelW, static_cast<int>(shelves_.size()) * (band_h_ + 2));
  if (Control* c = ControlById(kIdNewShelf)) {
    c->Move(MakeRect(kMargin, list_rect_.Bottom() + 6, kPanelW, kButtonH));
    c->Show(shelves_shown_ ? kShowControl : kHideControl);
  }
  if (Control* c = ControlById(kIdHideShelves))
    c->Show(shelves_shown_ && !choose_ ? kShowControl : kHideControl);
  if (Control* c = ControlById(kIdShowShelves))
    c->Show(shelves_shown_ ? kHideControl : kShowControl);
  Repaint();
}

void WDir::Repaint() {
  if (Handle()) App::Get()->Wm().Invalidate(Handle());
}

bool WDir::ShelfHasPuzzles() const {
  for (const auto& f : files_) {
    if (!f->save) return true;
  }
  return false;
}

// Replaces everything known about the shown files, selection and scroll position included.
// Pointers and references into files_ are dead afterwards, and visible_ stays empty until FillList
// runs.
void WDir::ScanShelf() {
  files_.clear();
  visible_.clear();
  players_.clear();
  selected_ = -1;
  first_column_ = 0;
  const VString folder = ShelfFolder(shelves_[current_shelf_]);
  cache_.Open(folder, false, drop_cache_);
  drop_cache_ = false;
  wm::WindowSystem& ws = App::Get()->Wm();
  const uint32_t start = plat::NowMs();
  bool busy = false;
  // Two passes over the folder put the puzzles before the saved games in files_. FillList sorts
  // stably, so files with equal keys keep that order.
  for (int pass = 0; pass < 2; pass++) {
    for (DirList list(folder, "*", DirList::kFiles); list.Next();) {
      // The time is looked at once for each directory entry, so the cursor changes between files
      // and not during the reading of one.
      const bool late = plat::NowMs() - start >= kScanBusyMs;
      if (late && !busy) {
        busy = true;
        ws.SetBusy(true);
      }
      const bool save = IsSaveFileName(list.Name());
      if (pass == 0 ? !IsPuzzleFileName(list.Name()) : !save) continue;
      auto f = std::make_unique<ShelfFile>();
      f->path = list.FullPath();
      f->save = save;
      Status st = ReadShelfFile(&cache_, *f);
      // An unreadable file is listed first with its error; a game whose puzzle is gone is
      // listed without a box of its own.
      if (st.Failed()) {
        if (st.Code() == kErrPuzzleMissing) {
          st.Take();
        } else {
          st.Show();
        }
      }
      // Each player is listed once without regard to case, in the spelling of the first saved game
      // found.
      if (save && !f->saved.player.IsEmpty()) {
        bool known = false;
        for (const VString& p : players_) known = known || EqualsNoCase(p, f->saved.player);
        if (!known) players_.push_back(f->saved.player);
      }
      // Files that could not be read are kept too, so the player can see them and delete them.
      files_.push_back(std::move(f));
    }
  }
  if (busy) ws.SetBusy(false);
  Status st = cache_.Flush();
  if (st.Failed()) st.Show();
  if (Control* c = ControlById(kIdPlayerFilter)) {
    while (c->nItems() > 0) c->DeleteItem(0);
    // The first entry means every player, which shifts the rest: entry i of the box is players_[i
    // - 1].
    c->AddString(Format(" **%s**", tr::String(538).c_str()));
    for (const VString& p : players_) c->AddString(p);
    c->Set(0.0);
  }
}

// Rebuilds visible_ from files_ by the filters and the sort key. The selection is dropped because
// positions have changed; callers that want one call Select afterwards.
void WDir::FillList(bool keep_position) {
  const int old_first = first_column_;
  visible_.clear();
  // The chooser has no filter boxes, so it shows everything.
  const bool puzzles = choose_ || IsChecked(kIdShowPuzzles);
  const bool unfinished = choose_ || IsChecked(kIdShowUnfinished);
  const bool finished = choose_ || IsChecked(kIdShowFinished);
  VString player;
  if (Control* c = ControlById(kIdPlayerFilter)) {
    // Position 0 leaves player empty, which means no filter; a position outside the list does the
    // same.
    const int i = static_cast<int>(c->Get());
    if (i > 0 && i <= static_cast<int>(players_.size())) player = players_[i - 1];
  }
  for (size_t i = 0; i < files_.size(); i++) {
    const ShelfFile& f = *files_[i];
    // Unreadable files skip all the filters: their fields cannot be relied on to match one.
    if (!f.unreadable) {
      if (f.save) {
        const bool done = f.Completion() >= 100;
        if ((!done && !unfinished) || (done && !finished)) continue;
        // A puzzle belongs to no player, so choosing a player hides all puzzles as well as the
        // other players' games.
        if (!player.IsEmpty() && !EqualsNoCase(player, f.saved.player)) continue;
      } else if (!puzzles || !player.IsEmpty()) {
        continue;
      }
    }
    visible_.push_back(static_cast<int>(i));
  }
  // Indexed like files_ but filled only for visible files, so that each key is built once and not
  // again for every comparison.
  std::vector<VString> keys(files_.size());
  for (int i : visible_) keys[i] = files_[i]->SortKey();
  std::stable_sort(visible_.begin(), visible_.end(),
                   [&keys](int a, int b) { return std::strcmp(keys[a], keys[b]) < 0; });
  selected_ = -1;
  first_column_ = keep_position ? old_first : 0;
  ScrollColumns(0);
  UpdateButtons();
  Repaint();
}

// A null or unknown player selects entry 0, every player.
void WDir::SetFilters(bool puzzles, bool unfinished, bool finished, const char* player) {
  SetChecked(kIdShowPuzzles, puzzles);
  SetChecked(kIdShowUnfinished, unfinished);
  SetChecked(kIdShowFinished, finished);
  if (Control* c = ControlById(kIdPlayerFilter)) {
    int index = 0;
    for (size_t i = 0; i < players_.size(); i++) {
      if (player && EqualsNoCase(players_[i], player)) index = static_cast<int>(i) + 1;
    }
    c->Set(static_cast<double>(index));
  }
  FillList(false);
}

void WDir::UpdateButtons() {
  const bool any = selected_ >= 0;
  // An unreadable file cannot be opened, but Delete stays on so that it can be got rid of.
  Enable(kIdShelfOpen, any && !Visible(selected_).unreadable);
  Enable(kIdShelfDelete, any);
  SetPathLabel(any ? Visible(selected_).path.c_str() : "");
}

void WDir::SetPathLabel(const char* text) {
  path_text_ = text;
  if (Handle()) {
    // Only the strip with the path is drawn again, not the grid with its pictures.
    const gfx::Box b = ToBox(path_rect_);
    App::Get()->Wm().Invalidate(Handle(), &b);
  }
}

void WDir::OpenSelectedFolder() {
  if (selected_ < 0) return;
  const VString& path = Visible(selected_).path;
  const char* slash = std::strrchr(path, '/');
  // A path without a slash is handed over whole.
  const VString folder = slash ? VString(path, 0, static_cast<int>(slash - path.c_str())) : path;
  Status st = App::Get()->ShellOpen(folder);
  if (st.Failed()) st.Show();
}

// An index out of range clears the selection. Otherwise the grid scrolls just far enough to show
// the cell: with 3 rows, 4 columns and column 0 first, file 14 lies in column 4, so column 1
// becomes the first.
void WDir::Select(int index) {
  selected_ = index >= 0 && index < VisibleCount() ? index : -1;
  if (selected_ >= 0) {
    const int col = selected_ / grid_.rows;
    if (col < first_column_) first_column_ = col;
    if (col >= first_column_ + grid_.columns) first_column_ = col - grid_.columns + 1;
  }
  UpdateButtons();
  Repaint();
}

// Limits the first column so that the last page stays full. Files fill the columns from top to
// bottom: 13 files in 3 rows make 5 columns, and with 4 shown the first column is at most 1. A
// delta of 0 only applies the limit, without asking for a repaint.
void WDir::ScrollColumns(int delta) {
  const int columns = (VisibleCount() + grid_.rows - 1) / grid_.rows;
  first_column_ = std::clamp(first_column_ + delta, 0, std::max(0, columns - grid_.columns));
  if (delta != 0) App::Get()->Wm().Invalidate(Handle(), nullptr);
}

// Works for files scrolled out of view as well; their rectangle then lies outside grid_rect_,
// which MoveSelectedTo tests for.
Rect WDir::CellRect(int index) const {
  const int col = index / grid_.rows - first_column_, row = index % grid_.rows;
  return MakeRect(grid_rect_.x + col * kCellW, grid_rect_.y + row * kCellH, kCellW, kCellH);
}

Rect WDir::BandRect(int shelf) const {
  return MakeRect(list_rect_.x, list_rect_.y + shelf * (band_h_ + 2), list_rect_.w, band_h_);
}

// The reverse of CellRect: with 3 rows and column 1 first, a click in the second shown column and
// third row gives (1 + 1) * 3 + 2 = 8. A place without a file gives -1.
int WDir::CellAt(int x, int y) const {
  if (!grid_rect_.Contains(x, y)) return -1;
  const int col = (x - grid_rect_.x) / kCellW + first_column_, row = (y - grid_rect_.y) / kCellH;
  const int index = col * grid_.rows + row;
  return index < VisibleCount() ? index : -1;
}

// The gaps between the bands belong to no shelf and give -1, as does the whole area while the list
// is hidden.
int WDir::BandAt(int x, int y) const {
  if (!shelves_shown_) return -1;
  for (int i = 0; i < static_cast<int>(shelves_.size()); i++) {
    if (BandRect(i).Contains(x, y)) return i;
  }
  return -1;
}

void WDir::SelectShelf(int index) {
  if (index < 0 || index >= static_cast<int>(shelves_.size())) return;
  current_shelf_ = index;
  // Looking through shelves in the chooser does not change the program's current shelf.
  if (!choose_) SetShelf(shelves_[index]);
  ScanShelf();
  FillList(false);
}

void WDir::ShowShelves(bool shown) {
  shelves_shown_ = shown;
  if (!choose_) Settings().Set("Main", "Shelves", shown ? "1" : "0");
  Layout();
  // With a different number of columns the old scroll position may lie past the end.
  ScrollColumns(0);
}

// Every way of leaving the window with a result goes through here. After Destroy the object may be
// gone, so the result, the callback and a WindowRef are held in locals beforehand, and members are
// touched again only if the window turns out to be alive.
void WDir::Finish(ShelfResult::Action action, const char* path, int command) {
  result_.action = action;
  result_.path = path;
  result_.command = command;
  // Written before the window goes: the functions that run it modally read these variables after
  // Run returns.
  if (result_out_) *result_out_ = result_;
  if (chosen_out_) *chosen_out_ = chosen_shelf_;
  App* app = App::Get();
  wm::WindowSystem& ws = app->Wm();
  // The window shrinks back into its owner: it leaves the screen, then frames fly from its
  // place to the owner's.
  if (effects && Handle() && Parent() != nullptr && Parent()->Handle() && ws.IsVisible(Handle())) {
    // An opening or moving flight is erased first, so that its frames and those of the closing
    // flight do not mix.
    EndFlight();
    const gfx::Box from = ws.WindowRectOnScreen(Handle());
    const gfx::Box to = ws.WindowRectOnScreen(Parent()->Handle());
    ws.ShowWindow(Handle(), wm::Show::kHide);
    // What lay under the hidden window is painted before the frames are drawn over it.
    ws.UpdateAll();
    FlyFramesNow(MakeRect(from.l, from.t, from.Width(), from.Height()),
                 MakeRect(to.l, to.t, to.Width(), to.Height()));
  }
  // The closing call comes once the window has gone, so that it may open other windows.
  auto done = std::move(on_close_);
  const ShelfResult result = result_;
  const WindowRef self(this);
  // The dialog ends with 2 when nothing was chosen and with 1 for every other action.
  Destroy(action == ShelfResult::kClosed ? 2 : 1);
  if (app->IsAlive(self)) {
    // Refused (a window it owns would not go): it stays with its call.
    on_close_ = std::move(done);
    ws.ShowWindow(Handle(), wm::Show::kShow);
    return;
  }
  if (done) done(result);
}

void WDir::ShowModeless(std::function<void(const ShelfResult&)> on_close) {
  on_close_ = std::move(on_close);
  ShowBeside();
}

// Closes the window without reporting a result: the callback is cleared and Finish is not
// involved.
void WDir::Dismiss() {
  on_close_ = nullptr;
  Destroy(0);
}

void WDir::RememberSelection() {
  if (selected_ < 0) {
    Settings().Set("WDir", "Last", "");
    return;
  }
  Settings().Set("WDir", "Last", Visible(selected_).path);
  // The place within the page, not the index in the list: file 14 with column 3 first and 3 rows
  // is stored as 14 - 9 = 5. The constructor turns it back into a first column.
  Settings().SetInt("WDir", "1st", selected_ - first_column_ * grid_.rows);
}

void WDir::OpenSelected() {
  if (selected_ < 0) return;
  const ShelfFile& f = Visible(selected_);
  if (f.unreadable) {
    MessageBox(this, f.error_text.c_str(), tr::String(33).c_str(), kMbOk | kMbIconStop);
    return;
  }
  RememberSelection();
  Finish(ShelfResult::kOpen, f.path);
}

void WDir::DeleteSelected() {
  if (selected_ < 0) return;
  const int position = selected_;
  ShelfFile& f = *files_[visible_[selected_]];
  if (!f.save) {
    // A puzzle is not deleted while saved games still refer to it. Passing no list lets the search
    // stop at the first one.
    if (SavedGamesOf(f.path, nullptr) > 0) {
      MessageBox(this, tr::String(811).c_str(), MessageBoxTitle(), kMbOk | kMbIconStop);
      return;
    }
    const VString question = Format(tr::String(810).c_str(), f.Title().c_str());
    if (MessageBox(this, question, MessageBoxTitle(), kMbOkCancel | kMbIconQuestion) != kIdOk)
      return;
  } else {
    // A game kept under a password is deleted only by who knows it.
    SavedGame game;
    Status read = ReadSavedGame(f.path, game);
    read.Take();
    if (read.Ok() && game.password.Length() > 0 &&
        !RunPasswordDialog(this, game.name.c_str(), game.password)) {
      return;
    }
    if (MessageBox(this, tr::String(518).c_str(), MessageBoxTitle(), kMbYesNo | kMbIconQuestion) !=
        kIdYes) {
      return;
    }
  }
  Status st = DeleteShelfFile(f.path);
  if (st.Failed()) {
    st.Show();
    return;
  }
  // This must come before the erase, which destroys the entry f refers to. Erasing also shifts the
  // indexes behind it, so FillList has to rebuild visible_ before the next file is selected.
  cache_.Remove(f.path);
  files_.erase(files_.begin() + visible_[position]);
  FillList(true);
  // The file that moved up into the same position is selected, or the last one. With an empty list
  // this is -1, which clears the selection.
  Select(std::min(position, VisibleCount() - 1));
}

// Moves the whole group, also when a saved game was dragged: the plan starts from f.puzzle_path,
// so the puzzle and all its games go together. Returns true only when the files have been moved.
bool WDir::MoveSelectedTo(int shelf) {
  if (selected_ < 0 || shelf < 0 || shelf >= static_cast<int>(shelves_.size())) return false;
  const ShelfFile& f = Visible(selected_);
  const VString target = ShelfFolder(shelves_[shelf]);
  // Said rather than beeped: a drag that comes back to its own shelf, a game whose puzzle is
  // gone (there is nothing to move).
  if (shelf == current_shelf_) {
    Status(kErrSameShelf).Show();
    return false;
  }
  if (f.puzzle_path.IsEmpty()) {
    Status(kErrPuzzleMissing, f.path).Show();
    return false;
  }
  // A puzzle of the same title on the target shelf is allowed, but only after a question.
  if (!FindPuzzleByTitle(target, f.puzzle.title).IsEmpty() &&
      MessageBox(this, tr::String(525).c_str(), MessageBoxTitle(), kMbOkCancel | kMbIconQuestion) !=
          kIdOk) {
    return false;
  }
  if (Settings().Get("DontAsk", "MovePuz") != VString("1")) {
    const char* name = std::strrchr(f.puzzle_path, '/');
    const VString question = Format(
        tr::String(986).c_str(), name ? name + 1 : f.puzzle_path.c_str(), shelves_[shelf].c_str());
    bool ticked = false;
    if (MessageBoxWithCheck(this, question, MessageBoxTitle(), kMbOkCancel | kMbIconQuestion,
                            tr::String(txt::kDontAskAgain).c_str(), &ticked) != kIdOk) {
      return false;
    }
    // The tick is stored only when the move was confirmed; ticking and then cancelling leaves the
    // question on.
    if (ticked) Settings().Set("DontAsk", "MovePuz", "1");
  }
  MovePlan plan;
  Status st = PlanMove(f.puzzle_path, target, plan);
  // The cells of the files that go, where they are shown now (on the screen).
  std::vector<Rect> from;
  // The cells are collected before the move, since the scan after it no longer has these files.
  // They are kept in screen coordinates, as the frames are drawn on the overlay and not in the
  // window.
  if (st.Ok() && Handle()) {
    wm::WindowSystem& ws = App::Get()->Wm();
    for (int i = 0; i < VisibleCount(); i++) {
      const char* path = Visible(i).path;
      bool moved = EqualsNoCase(path, plan.puzzle_from);
      for (const auto& s : plan.saves) moved = moved || EqualsNoCase(path, s.first);
      const Rect cell = CellRect(i);
      // Files on columns that are scrolled away have no visible cell to fly from.
      if (!moved || !grid_rect_.Contains(cell.x, cell.y)) continue;
      const gfx::Pt at = ws.ClientToScreen(Handle(), {cell.x, cell.y});
      from.push_back(MakeRect(at.x, at.y, cell.w, cell.h));
    }
  }
  if (st.Ok()) st = CarryOutMove(plan);
  if (st.Failed()) {
    st.Show();
    return false;
  }
  // f refers into files_, which the scan empties, so from here on only the position is used.
  const int position = selected_;
  ScanShelf();
  FillList(true);
  Select(std::min(position, VisibleCount() - 1));
  if (effects && !from.empty()) {
    const Rect band = BandRect(shelf);
    const gfx::Pt at = App::Get()->Wm().ClientToScreen(Handle(), {band.x, band.y});
    StartFlight(std::move(from), MakeRect(at.x, at.y, band.w, band.h));
  }
  return true;
}

// Starts the timed flight of one frame for each rectangle in from, all ending at to. Both are
// screen rectangles. A flight still running is ended first, as there is one set of flight members.
void WDir::StartFlight(std::vector<Rect> from, const Rect& to) {
  EndFlight();
  // The grid shows the shelf without the moved files before they set off.
  App::Get()->Wm().UpdateAll();
  flight_from_ = std::move(from);
  flight_to_ = to;
  flight_start_ = plat::NowMs();
  App::Get()->Wm().SetTimer(Handle(), kFlightTimer, kFlightStepMs);
  StepFlight();
}

void WDir::StepFlight() {
  if (!Flying()) return;
  // An unsigned difference stays right even when the millisecond counter wraps round to 0 between
  // the two readings.
  const uint32_t elapsed = plat::NowMs() - flight_start_;
  if (elapsed >= kFlightMs) {
    EndFlight();
    return;
  }
  std::vector<Rect> frames;
  const auto lerp = [&](int a, int b) {
    // A move from 100 to 420 stands at 100 + 320 * 80 / 320 = 180 after 80 ms. The cast to int64_t
    // keeps the product signed; with a plain int, the unsigned elapsed would turn a negative
    // distance into a huge number.
    return a + static_cast<int>(static_cast<int64_t>(b - a) * elapsed / kFlightMs);
  };
  for (const Rect& r : flight_from_) {
    frames.push_back(MakeRect(lerp(r.x, flight_to_.x), lerp(r.y, flight_to_.y),
                              lerp(r.w, flight_to_.w), lerp(r.h, flight_to_.h)));
  }
  // The frames of the previous step are cleared before the new ones are drawn. The other way
  // round, clearing would cut into the new frames where they overlap.
  DrawFlight(flight_drawn_, true);
  DrawFlight(frames, false);
  flight_drawn_ = std::move(frames);
  App::Get()->Wm().Flush();
}

namespace {

// Kept in a function so that the hook exists from its first use, whenever that is.
std::function<void(const Rect&)>& FrameHook() {
  static std::function<void(const Rect&)> hook;
  return hook;
}

}  // namespace

// The hook is shared by all shelf windows and is called for each frame drawn, not for those
// erased. Setting an empty function turns it off.
void WDir::SetFrameHook(std::function<void(const Rect&)> hook) {
  FrameHook() = std::move(hook);
}

// The same flight as StepFlight, but in a loop that returns only when it is over, because the
// window is about to be destroyed and could not receive timer events. With steps of 16 ms in 200
// ms it draws about a dozen frames.
void WDir::FlyFramesNow(const Rect& from, const Rect& to) {
  std::vector<Rect> drawn;
  const uint32_t start = plat::NowMs();
  for (;;) {
    const uint32_t elapsed = plat::NowMs() - start;
    if (elapsed >= kClosingMs) break;
    const auto lerp = [&](int a, int b) {
      return a + static_cast<int>(static_cast<int64_t>(b - a) * elapsed / kClosingMs);
    };
    std::vector<Rect> frame{
        MakeRect(lerp(from.x, to.x), lerp(from.y, to.y), lerp(from.w, to.w), lerp(from.h, to.h))};
    DrawFlight(drawn, true);
    DrawFlight(frame, false);
    drawn = std::move(frame);
    App::Get()->Wm().Flush();
    plat::SleepMs(kFlightStepMs);
  }
  DrawFlight(drawn, true);
  App::Get()->Wm().Flush();
}

void WDir::DrawFlight(const std::vector<Rect>& frames, bool erase) {
  wm::WindowSystem& ws = App::Get()->Wm();
  for (const Rect& r : frames) {
    if (!erase && FrameHook()) FrameHook()(r);
    const gfx::Box box = ToBox(r);
    // Black on the overlay leaves the screen as it is.
    ws.DrawOverlay(box, [&](gfx::Dc& dc) {
      dc.FrameBox(box, gfx::Brush::Solid(erase ? 0 : kFlightColour), 2);
    });
  }
}

// Does nothing when no flight is running, so callers need not ask first. The timer is stopped
// before the lists are cleared, and clearing them lets the next flight start without old frames.
void WDir::EndFlight() {
  if (!Flying()) return;
  wm::WindowSystem& ws = App::Get()->Wm();
  if (Handle()) ws.KillTimer(Handle(), kFlightTimer);
  DrawFlight(flight_drawn_, true);
  flight_drawn_.clear();
  flight_from_.clear();
  ws.Flush();
}

void WDir::NewShelf(const char* name) {
  if (!IsValidShelfName(name)) {
    Status(kErrBadShelfName, name).Show();
    return;
  }
  Status st = CreateShelf(name);
  if (st.Failed()) {
    st.Show();
    return;
  }
  // The name is kept and not the index, because the new shelf takes its place in directory order
  // and may push the current one down.
  const VString current = shelves_[current_shelf_];
  ListShelves(shelves_);
  for (size_t i = 0; i < shelves_.size(); i++) {
    if (EqualsNoCase(shelves_[i], current)) current_shelf_ = static_cast<int>(i);
  }
  Layout();
}

void WDir::DeleteCurrentShelf() {
  // Index 0 is the main shelf. Saved games do not prevent the deletion of a shelf, only puzzles
  // do; DeleteShelf leaves the games and their folder on the disk.
  if (current_shelf_ == 0 || ShelfHasPuzzles()) return;
  const VString old = shelves_[current_shelf_];
  // The cache of this folder is closed before DeleteShelf removes its file. Selecting the shelf
  // above then opens another folder's cache, so that the old one is not written again.
  Status closed = cache_.Close();
  closed.Take();
  SelectShelf(current_shelf_ - 1);
  Status st = DeleteShelf(old);
  if (st.Failed()) st.Show();
  ListShelves(shelves_);
  // SelectShelf has stored the neighbour as the current shelf, and it is looked up by name in the
  // new list. If it is not found, index 0, the main shelf, is taken.
  const VString current = CurrentShelf();
  current_shelf_ = 0;
  for (size_t i = 0; i < shelves_.size(); i++) {
    if (EqualsNoCase(shelves_[i], current)) current_shelf_ = static_cast<int>(i);
  }
  Layout();
}

namespace {

// The new-shelf dialog: the name of at most 20 characters.
class WNewShelf : public GameDialog {
 public:
  static constexpr int kIdName = 2600;
  WNewShelf(Window* owner, VString* name)
      : GameDialog(owner, 300, 104, tr::String(kIdNewShelf).c_str()), name_(name) {
    Add("Edit", kIdName, ctl::kTabStop | ctl::kBorder, MakeRect(kMargin, 32, 284, 22), "");
    AddText(MakeRect(kMargin, 10, 284, 18), tr::String(2600));
    Add("Button", kIdOk, ctl::kTabStop | ctl::kDefaultButton, MakeRect(52, 68, 76, kButtonH),
        tr::Label(txt::kLabelOk));
    Add("Button", kIdCancel, ctl::kTabStop, MakeRect(136, 68, 76, kButtonH),
        tr::Label(txt::kLabelCancel));
    Add("Button", kIdHelp, ctl::kTabStop, MakeRect(220, 68, 72, kButtonH),
        tr::Label(txt::kLabelHelp));
    // The same limit that IsValidShelfName checks, so a name that is too long cannot be typed.
    // Other faults in the name are reported by NewShelf after the dialog has closed.
    if (Control* c = ControlById(kIdName)) c->LimitText(kMaxShelfName);
  }

 protected:
  bool OnCommand(int id) override {
    // The text is copied out before Destroy, since the edit field goes with the dialog. Cancel
    // takes the path through the base class and leaves the caller's name as it was.
    if (id == kIdOk) {
      *name_ = TextOf(kIdName);
      Destroy(kIdOk);
      return true;
    }
    return GameDialog::OnCommand(id);
  }

 private:
  // Belongs to the caller and must live until Run has returned.
  VString* name_;
};

}  // namespace

// Buttons, menu choices and some keys all end here, so each action has one place. The language
// commands are tried first, and what is not known here goes to GameDialog.
bool WDir::OnCommand(int id) {
  if (SelectLanguageCommand(id)) return true;
  switch (id) {
    case kIdShelfOpen:
      OpenSelected();
      return true;
    case kIdShelfDelete:
      DeleteSelected();
      return true;
    case kIdShelfMake:
      Finish(ShelfResult::kMake);
      return true;
    case kIdShelfExit:
      Finish(ShelfResult::kExit);
      return true;
    case kIdOk:
    case cmd::kCloseShelf:
      // The same command has two meanings: the chooser takes the shelf it shows, the shelf window
      // just closes.
      if (choose_) {
        chosen_shelf_ = shelves_[current_shelf_];
        Finish(ShelfResult::kOpen);
      } else {
        Finish(ShelfResult::kClosed);
      }
      return true;
    case kIdChooseShelf:
      chosen_shelf_ = shelves_[current_shelf_];
      Finish(ShelfResult::kOpen);
      return true;
    case kIdCancel:
      // The chooser gives no shelf; the shelf itself stays (it is left by a choice, or by
      // its close box or Exit, which end the program).
      if (choose_) Finish(ShelfResult::kClosed);
      return true;
    case kIdNewShelf: {
      VString name;
      auto* dialog = new WNewShelf(this, &name);
      if (dialog->Run() == kIdOk) NewShelf(name);
      return true;
    }
    case kIdHideShelves:
      ShowShelves(false);
      return true;
    case kIdShowShelves:
      ShowShelves(true);
      return true;
    case kIdDeleteShelf:
      DeleteCurrentShelf();
      return true;
    case kIdShowPuzzles:
    case kIdShowUnfinished:
    case kIdShowFinished:
    case kIdPlayerFilter:
      FillList(false);
      return true;
    case kIdListFinishedAtOpen:
    case kIdHideFinishedAtOpen:
      // Only the setting is written; the checkbox and the files shown now stay as they are.
      Settings().Set("load", "CheckDirFinisheds", id == kIdListFinishedAtOpen ? "1" : "0");
      return true;
    case cmd::kShowHelp:
      return true;
  }
  return GameDialog::OnCommand(id);
}

// A change of a checkbox or of the player box comes in as a control event and has the same effect
// as the command: the list is built again from files_ without reading the disk.
void WDir::OnControl(int id, int stage) {
  if (stage != NS_CHANGED) return;
  if (id == kIdShowPuzzles || id == kIdShowUnfinished || id == kIdShowFinished ||
      id == kIdPlayerFilter) {
    FillList(false);
  }
}

void WDir::PaintBand(gfx::Dc& dc, int shelf, const Rect& r) {
  const int n = std::max<int>(1, static_cast<int>(shelves_.size()));
  const bool selected = shelf == current_shelf_;
  // The hues are spread evenly over the colour circle: with 4 shelves they are 0, 90, 180 and 270.
  // Adding a shelf therefore changes the colours of the others.
  const double hue = shelf * 360.0 / n;
  const gfx::Colour band = selected ? Hsl(hue, 60, 20) : Hsl(hue, 50, 90);
  const gfx::Box b = ToBox(r);
  dc.FillBox(b, band);
  if (selected) dc.Frame3D(b, 1, gfx::sys::kDarkShadow, gfx::sys::kLight);
  dc.SetBackMode(gfx::BackMode::kTransparent);
  dc.SetTextColour(selected ? gfx::sys::kLight : gfx::sys::kText);
  gfx::Box text = b;
  dc.DrawText(&text, shelves_[shelf].c_str(),
              gfx::kTextCentre | gfx::kTextVCentre | gfx::kTextSingleLine);
}

// Draws one file and finishes what is still to be loaded for it: the picture is read if
// ReadThumbnails did not do so, reduced once, and kept for later paints.
void WDir::PaintCell(gfx::Dc& dc, int index, const Rect& r) {
  ShelfFile& f = *files_[visible_[index]];
  const gfx::Box b = ToBox(r);
  const bool selected = index == selected_;
  dc.FillBox(b, gfx::sys::kFace);
  if (selected) dc.Frame3D(b.Inflate(-2, -2), 2, gfx::sys::kShadow, gfx::sys::kLight);
  // The thumbnail is read the first time the cell shows, from the file itself.
  if (!f.thumbnail_tried && !f.unreadable) {
    Status st = ReadShelfThumbnail(f, kCellW);
    if (st.Failed()) {
      // Marking the file keeps the next paint from trying again, and the caption below shows the
      // error at once.
      f.unreadable = true;
      f.error_code = st.Code();
      f.error_text = st.Text();
      st.Take();
    }
  }
  int caption_top = r.y + 8;
  if (f.thumbnail && !f.shown) {
    Rect placed;
    // The reduced picture is all that later paints need, so the full one is released here. placed
    // holds its offset within the box, which stays the same wherever the cell is scrolled.
    f.shown = Reduced(*f.thumbnail, kCellW - 12, kThumbH, &placed);
    f.shown_x = placed.x, f.shown_y = placed.y;
    f.thumbnail.reset();
  }
  if (f.shown) {
    const gfx::Box at = gfx::Box::Xywh(r.x + 6 + f.shown_x, r.y + 6 + f.shown_y, f.shown->Width(),
                                       f.shown->Height());
    dc.Blt(at, *f.shown, {0, 0}, gfx::kRopSrcCopy);
    dc.Frame3D(at.Inflate(1, 1), 1, gfx::sys::kShadow, gfx::sys::kLight);
    // The caption starts below the whole picture box and not below the picture, so that the
    // captions of a row line up even when the pictures differ in height.
    caption_top = r.y + 6 + kThumbH + 4;
  }
  VString caption;
  gfx::Colour colour = gfx::sys::kText;
  if (f.unreadable) {
    const char* name = std::strrchr(f.path, '/');
    caption = name ? name + 1 : f.path.c_str();
    caption.Append("\n");
    caption.Append(f.error_text);
    colour = gfx::Rgb(128, 0, 0);
  } else if (f.save) {
    caption = f.saved.name;
    // A game of 200 pieces that is 35 percent done gets the second line "200", the word for
    // pieces, "(35%)".
    caption.Append(
        Format("\n%d %s (%d%%)", f.Pieces(), tr::String(txt::kPieces).c_str(), f.Completion()));
    caption.Append(Format("\n%s: %s", tr::String(31017).c_str(), CutStyleName(f.saved.cut_style)));
    if (!f.saved.player.IsEmpty()) {
      caption.Append(Format(" %s %s", tr::String(txt::kBy).c_str(), f.saved.player.c_str()));
    }
    colour = selected ? gfx::Rgb(166, 202, 240) : gfx::Rgb(0, 0, 128);
  } else {
    caption = f.puzzle.title;
    colour = selected ? gfx::Rgb(207, 231, 0) : gfx::sys::kText;
  }
  dc.SetBackMode(gfx::BackMode::kTransparent);
  const unsigned flags = gfx::kTextCentre | gfx::kTextWordWrap;
  const gfx::Box text =
      gfx::Box::Xywh(r.x + 4, caption_top, kCellW - 8, r.Bottom() - caption_top - 4);
  // A halo keeps the caption readable on any colour: white round dark text, dark round light.
  dc.SetTextColour(selected && !f.unreadable ? gfx::sys::kDarkShadow : gfx::sys::kLight);
  // The halo is the same text drawn four times, one pixel to each side; the coloured text has to
  // come last to lie on top. Each call gets its own copy of the box, because DrawText takes a
  // pointer to it.
  for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
    gfx::Box t = text.Offset(dx, dy);
    dc.DrawText(&t, caption.c_str(), flags);
  }
  dc.SetTextColour(colour);
  gfx::Box t = text;
  dc.DrawText(&t, caption.c_str(), flags);
}

// Loads the pictures for positions first up to but not including last, using several threads,
// before the cells are painted. When threads are off or only one file is left to read, it returns
// and PaintCell does the reading.
void WDir::ReadThumbnails(int first, int last) {
  std::vector<ShelfFile*> todo;
  for (int i = first; i < last; i++) {
    ShelfFile* f = files_[visible_[i]].get();
    if (!f->thumbnail_tried && !f->unreadable) todo.push_back(f);
  }
  // hardware_concurrency may return 0 when the number is not known.
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  // One less than the number of readers, because this thread works too: 12 files on 4 cores give 3
  // helpers, and a single file gives none.
  const int helpers = std::min({static_cast<int>(todo.size()), kThumbnailThreads, cores}) - 1;
  if (!threads || helpers <= 0) return;  // each cell reads its own as it is painted
  // Each file is read and decoded by whichever thread takes it next; the errors are marked
  // here, on the window's thread.
  std::vector<Status> results(todo.size());
  std::atomic<size_t> next{0};
  const auto work = [&] {
    // Taking an index with next++ on the atomic gives each file to exactly one thread. That thread
    // writes only its own file and its own slot in results, so no lock is needed.
    for (size_t k = next++; k < todo.size(); k = next++) {
      results[k] = ReadShelfThumbnail(*todo[k], kCellW);
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < helpers; t++) pool.emplace_back(work);
  work();
  // All threads must have ended before results is read and before the local variables they refer
  // to go out of scope.
  for (std::thread& t : pool) t.join();
  for (size_t k = 0; k < todo.size(); k++) {
    if (results[k].Ok()) continue;
    todo[k]->unreadable = true;
    todo[k]->error_code = results[k].Code();
    todo[k]->error_text = results[k].Text();
    results[k].Take();
  }
}

void WDir::Paint(gfx::Dc& dc) {
  dc.SetFont(Font());
  const gfx::Box grid = ToBox(grid_rect_);
  dc.FillBox(grid, gfx::sys::kFace);
  dc.Frame3D(grid.Inflate(1, 1), 1, gfx::sys::kShadow, gfx::sys::kLight);
  const int first = first_column_ * grid_.rows;
  const int last = std::min(VisibleCount(), first + grid_.rows * grid_.columns);
  // Done before the loop, so that the cells of a new page find their pictures ready and are drawn
  // quickly one after another.
  ReadThumbnails(first, last);
  for (int i = first; i < last; i++) PaintCell(dc, i, CellRect(i));
  // The scroll strip: where the shown columns lie among all of them.
  const gfx::Box strip = ToBox(scroll_rect_);
  dc.FillBox(strip, gfx::Rgb(230, 228, 224));
  const int columns = std::max(1, (VisibleCount() + grid_.rows - 1) / grid_.rows);
  // The width shows the share of columns in view and the position the first one. With a strip of
  // 400 pixels, 10 columns, 4 shown and column 3 first, the thumb is 160 wide and stands 240 * 3 /
  // 6 = 120 from the left. When all columns fit, the test below avoids a division by zero.
  const int tw = std::min(strip.Width(), strip.Width() * grid_.columns / columns);
  const int tx = strip.l + (columns > grid_.columns
                                ? (strip.Width() - tw) * first_column_ / (columns - grid_.columns)
                                : 0);
  const gfx::Box thumb = gfx::Box::Xywh(tx, strip.t, tw, strip.Height());
  dc.FillBox(thumb, gfx::sys::kFace);
  dc.Frame3D(thumb, 1, gfx::sys::kLight, gfx::sys::kShadow);
  if (shelves_shown_) {
    for (int i = 0; i < static_cast<int>(shelves_.size()); i++) PaintBand(dc, i, BandRect(i));
  }
  dc.SetBackMode(gfx::BackMode::kTransparent);
  dc.SetTextColour(gfx::sys::kText);
  gfx::Box path = ToBox(path_rect_);
  dc.DrawText(&path, path_text_.c_str(), gfx::kTextLeft | gfx::kTextVCentre | gfx::kTextSingleLine);
}

// A drag runs over three events: the press selects a cell and remembers it, a movement beyond
// kDragDistance sets dragging_, and the release over a shelf's band moves the file. press_cell_ at
// 0 or above means that a press is being followed.
void WDir::OnMouse(MouseEvent& m) {
  wm::WindowSystem& ws = App::Get()->Wm();
  switch (m.action) {
    case MA_LDOWN: {
      const int band = BandAt(m.x, m.y);
      if (band >= 0) {
        if (band != current_shelf_) SelectShelf(band);
        return;
      }
      if (scroll_rect_.Contains(m.x, m.y)) {
        const int columns = (VisibleCount() + grid_.rows - 1) / grid_.rows;
        // Turns the click into a column and scrolls by one page towards it. With 10 columns on a
        // strip of 400 pixels, a click at 300 means column 7; with columns 0 to 3 shown, that
        // moves one page right. A click on a shown column changes nothing.
        const int wanted = columns * (m.x - scroll_rect_.x) / std::max<int>(1, scroll_rect_.w);
        ScrollColumns(wanted < first_column_                    ? -grid_.columns
                      : wanted >= first_column_ + grid_.columns ? grid_.columns
                                                                : 0);
        Repaint();
        return;
      }
      const int cell = CellAt(m.x, m.y);
      if (cell >= 0) {
        Select(cell);
        press_cell_ = cell;
        press_x_ = m.x, press_y_ = m.y;
        dragging_ = false;
        // Without the capture, a release outside the window would not arrive and the press would
        // stay open.
        ws.SetCapture(Handle());
      }
      return;
    }
    case MA_LDBL: {
      if (path_rect_.Contains(m.x, m.y)) {
        OpenSelectedFolder();
        return;
      }
      const int cell = CellAt(m.x, m.y);
      if (cell >= 0) {
        Select(cell);
        if (!choose_) OpenSelected();
      }
      return;
    }
    case MA_MOVE:
    case MA_LDRAG:
      // The distance is more than 5 pixels in either direction, so a slightly shaky click does not
      // become a drag. Once set, the drag stays on even if the mouse comes back.
      if (press_cell_ >= 0 && !choose_ &&
          (std::abs(m.x - press_x_) > kDragDistance || std::abs(m.y - press_y_) > kDragDistance)) {
        dragging_ = true;
      }
      return;
    case MA_LUP: {
      if (press_cell_ < 0) return;
      ws.ReleaseCapture();
      // The drag is remembered and its state cleared before MoveSelectedTo, which can open message
      // boxes and so let further mouse events in.
      const bool drop = dragging_;
      press_cell_ = -1;
      dragging_ = false;
      if (!drop) return;
      const int band = BandAt(m.x, m.y);
      if (band >= 0) MoveSelectedTo(band);
      return;
    }
    case MA_WHEEL:
      ScrollColumns(-m.notches);
      Repaint();
      return;
    case MA_RDOWN: {
      if (choose_) return;
      XPopMenu menu(this);
      // A right click on the box for finished games gets a menu of its own, about how that box
      // starts. The comparison is made in screen coordinates, since the control is a separate
      // window.
      const bool on_finished = [&] {
        Control* c = ControlById(kIdShowFinished);
        if (c == nullptr) return false;
        const gfx::Box r = ws.WindowRectOnScreen(c->Handle());
        return r.Contains(m.sx, m.sy);
      }();
      if (on_finished) {
        const bool listed = Settings().GetInt("Load", "CheckDirFinisheds") != 0;
        menu.AddItem(kIdListFinishedAtOpen).text =
            Format("%s%s", listed ? "* " : "", tr::String(31025).c_str());
        menu.AddItem(kIdHideFinishedAtOpen).text =
            Format("%s%s", listed ? "" : "* ", tr::String(31026).c_str());
      } else {
        // A shelf can go once no puzzle is left on it; the main shelf stays.
        if (current_shelf_ != 0 && !ShelfHasPuzzles())
          menu.AddItem(kIdDeleteShelf).text = tr::Label(kIdDeleteShelf);
        if (std::unique_ptr<XPopMenu> languages = LanguageMenu(this)) {
          // The separator is added only when there is an entry above it.
          if (!menu.Items().empty()) menu.AddItem(0);
          menu.AddItem(cmd::kLanguageMenu, true, std::move(languages));
        }
        if (menu.Items().empty()) return;
      }
      const int chosen = menu.Show({m.sx, m.sy});
      if (chosen != 0) OnCommand(chosen);
      return;
    }
  }
}

// Returns true when the key is used up here; false lets HandleEvent pass it to GameDialog.
bool WDir::OnKey(KeyEvent& k) {
  if (k.kind != KEY_DOWN) return false;
  const unsigned mods = k.key_flags & (KF_CTRL | KF_SHIFT | KF_ALT);
  switch (k.vkey) {
    case wm::kKeyDelete:
      if (!choose_) DeleteSelected();
      return true;
    case wm::kKeyEnter:
      if (choose_) {
        OnCommand(kIdChooseShelf);
      } else {
        OpenSelected();
      }
      return true;
    case wm::kKeyLeft:
      // Files run down the columns, so a step to the side is one column of grid_.rows files. With
      // nothing selected, selected_ is -1 and the limit leads to the first file.
      Select(std::max(0, selected_ - grid_.rows));
      return true;
    case wm::kKeyRight:
      // The case without a selection is separate, so that the key starts at the first file and
      // does not jump a column. In an empty list Select(0) is out of range and leaves nothing
      // selected.
      Select(selected_ < 0 ? 0 : std::min(VisibleCount() - 1, selected_ + grid_.rows));
      return true;
    case wm::kKeyUp:
      Select(std::max(0, selected_ - 1));
      return true;
    case wm::kKeyDown:
      Select(std::min(VisibleCount() - 1, selected_ + 1));
      return true;
    case wm::kKeyEscape:
      // The shelf window takes the key without closing; only the chooser is left this way.
      if (choose_) Finish(ShelfResult::kClosed);
      return true;
  }
  // The keys below start program commands, which the chooser does not offer.
  if (choose_) return false;
  if (k.vkey == wm::kKeyF1 + 7 && (mods == 0 || mods == KF_CTRL)) {
    Finish(ShelfResult::kCommand, "", cmd::kRankings);
    return true;
  }
  if (k.vkey == wm::kKeyF12 && mods == KF_CTRL) {
    Finish(ShelfResult::kCommand, "", cmd::kSpecialOptions);
    return true;
  }
  if (k.vkey == wm::kKeyF1 + 2 && mods == 0) {
    Finish(ShelfResult::kCommand, "", cmd::kOptions);
    return true;
  }
  if (k.vkey == 'C' && mods == KF_CTRL) {
    Finish(ShelfResult::kMake);
    return true;
  }
  return false;
}

intptr_t WDir::HandleEvent(Event& ev) {
  switch (ev.code) {
    case EV_MOUSE:
      OnMouse(static_cast<MouseEvent&>(ev));
      return ev.Handle();
    case EV_KEY:
      if (OnKey(static_cast<KeyEvent&>(ev))) return ev.Handle();
      break;
    case EV_PAINT:
      // The window grows out of its owner: frames fly from the owner's rectangle to its own.
      if (!shown_ && effects && Parent() != nullptr && Parent()->Handle()) {
        // The flight is started by a timer and not from here, because StartFlight repaints the
        // windows and a paint is just being handled. shown_ makes sure that this happens on the
        // first paint only.
        App::Get()->Wm().SetTimer(Handle(), kOpeningTimer, 1);
      }
      shown_ = true;
      break;
    case EV_TIMER:
      if (static_cast<TimerEvent&>(ev).id == kOpeningTimer) {
        wm::WindowSystem& ws = App::Get()->Wm();
        // The timer would go on firing, and one opening flight is wanted.
        ws.KillTimer(Handle(), kOpeningTimer);
        const gfx::Box from = ws.WindowRectOnScreen(Parent()->Handle());
        const gfx::Box to = ws.WindowRectOnScreen(Handle());
        // If another flight has already begun, such as that of a moved file, the opening effect is
        // left out.
        if (!Flying()) {
          StartFlight({MakeRect(from.l, from.t, from.r - from.l, from.b - from.t)},
                      MakeRect(to.l, to.t, to.r - to.l, to.b - to.t));
        }
        return ev.Handle();
      }
      if (static_cast<TimerEvent&>(ev).id != kFlightTimer) break;
      StepFlight();
      return ev.Handle();
    case EV_DROPFILES: {
      auto& d = static_cast<DropFilesEvent&>(ev);
      // Only the first of several dropped files is used. The chooser takes none.
      if (!choose_ && d.paths.Count() > 0) Finish(ShelfResult::kMakeFrom, *d.paths[0]);
      return ev.Handle();
    }
    case EV_COMMAND: {
      auto& c = static_cast<CommandEvent&>(ev);
      // The maker's program-wide "ended" (2 with 100) closes the shelf as well.
      if (c.id == kIdCancel && c.arg == 100) {
        Finish(ShelfResult::kClosed);
        return ev.Handle();
      }
      // The close box: the chooser gives no shelf; the shelf ends the program, whose own
      // end offers to save a game first.
      if (c.id == cmd::kClose) {
        // This is where the close box differs from Finish with kClosed: for the shelf window it
        // asks for the end of the program.
        Finish(choose_ ? ShelfResult::kClosed : ShelfResult::kExit);
        return ev.Handle();
      }
      break;
    }
    case EV_OWNERCLOSING:
      // The owner goes (the program ends): nothing is chosen any more.
      on_close_ = nullptr;
      return 0;
  }
  return GameDialog::HandleEvent(ev);
}

// Runs the window modally and returns what Finish stored. If the window goes without passing
// through Finish, the result keeps its initial values.
ShelfResult RunShelfWindow(Window* owner, const char* select, bool effects) {
  ShelfResult result;
  auto* w = new WDir(owner, false, select, App::Get()->Wm().ScreenWidth());
  w->effects = effects;
  // The window is gone when Run returns: its result is written as it closes.
  w->SetOutputs(&result, nullptr);
  w->Run();
  return result;
}

bool ChooseShelf(Window* owner, VString* name) {
  VString chosen;
  auto* w = new WDir(owner, true, "", App::Get()->Wm().ScreenWidth());
  w->SetOutputs(nullptr, &chosen);
  w->Run();
  // An empty name means that the chooser was left without a choice; *name is then not touched.
  // name may be null when only the answer matters.
  if (chosen.IsEmpty()) return false;
  if (name) *name = chosen;
  return true;
}
