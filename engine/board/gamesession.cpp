#include "engine/board/gamesession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>

#include "cutting/random.h"
#include "engine/board/scatter.h"
#include "foundation/file.h"
#include "foundation/inifile.h"
#include "graphics/dc.h"
#include "puzzle/picturecache.h"

namespace {

// Target fraction of the board window a fresh picture covers.
constexpr double kFitFraction = 0.5;
constexpr int kCustomWeight = 6;

long RoundHalfAway(double v) {
  return std::lround(v);
}

Rect MakeRect(int x, int y, int w, int h) {
  return Rect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
              static_cast<int16_t>(h)};
}

// The folder part of a path, and the name part of a path written on any system.
VString FolderOf(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash == nullptr ? VString("") : VString(path, 0, static_cast<int>(slash - path));
}
const char* NameOf(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != 0; p++) {
    if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  }
  return name;
}

std::unique_ptr<BmpMem> Scaled(BmpMem& source, int w, int h) {
  std::unique_ptr<BmpMem> out = BmpMem::OffScreen(nullptr, std::max(w, 1), std::max(h, 1));
  if (out == nullptr || !out->Ok()) return nullptr;
  DC dc(*out);
  dc.StretchBlit(MakeRect(0, 0, w, h), source, MakeRect(0, 0, source.Width(), source.Height()),
                 true);
  return out;
}

// Holds the main board's repainting while a game is laid out on it: every piece placed would
// otherwise mark its outline, and the marks would be merged into one region piece by piece.
// The whole board is marked once at the end, when the game is complete.
class BoardRepaintHold {
 public:
  explicit BoardRepaintHold(BoardWindow& board)
      : board_(board), was_suspended_(board.repaint_suspended) {
    board_.repaint_suspended = true;
  }
  ~BoardRepaintHold() {
    board_.repaint_suspended = was_suspended_;
    board_.InvalidateAll();
  }
  BoardRepaintHold(const BoardRepaintHold&) = delete;
  BoardRepaintHold& operator=(const BoardRepaintHold&) = delete;

 private:
  BoardWindow& board_;
  const bool was_suspended_;
};

// Whether a picture decoded from a JPEG of full_w x full_h is the one a decoding for box gives:
// below the size that is decoded reduced, the full picture; above it, the picture at the
// library's scale for the box.
bool DecodedAsNeeded(const BmpMem& decoded, int full_w, int full_h, const JpegBox& box) {
  int scale = 1;
  if (int64_t{full_w} * full_h > PictureNeed::kReduceFrom) {
    scale = JpegCodec::ScaleFor(full_w, full_h, box);
  }
  return decoded.Width() == (full_w + scale - 1) / scale &&
         decoded.Height() == (full_h + scale - 1) / scale;
}

}  // namespace

Status CustomGrid(const char* text, int w, int h, GridChoice* grid) {
  *grid = GridChoice();
  if (w <= 0 || h <= 0) return Status(kErrPiecesTooSmall, text);
  const char* x = strpbrk(text, "xX");
  if (x != nullptr) {
    grid->rows = atoi(text);
    grid->columns = atoi(x + 1);
  } else {
    const int n = std::max(4, atoi(text));
    const double d = std::sqrt(static_cast<double>(n) / (static_cast<double>(w) / h));
    const long r0 = RoundHalfAway(d), c0 = RoundHalfAway(n / d);
    double best = 100;
    for (long i = r0 - 1; i <= r0 + 1; i++) {
      for (long j = c0 - 1; j <= c0 + 1; j++) {
        if (i < 1 || j < 1) continue;
        const double cw = static_cast<int>(w / j), ch = static_cast<int>(h / i);
        if (ch <= 0) continue;
        const double e1 = std::fabs(1 - cw / ch);
        const double e2 = std::fabs(1 - static_cast<double>(i * j) / n);
        const double score = kCustomWeight * e1 + 4 * e2;
        if (score < best) {
          best = score;
          grid->rows = static_cast<int>(i);
          grid->columns = static_cast<int>(j);
        }
      }
    }
  }
  if (grid->rows < 1 || grid->columns < 1) return Status(kErrPiecesTooSmall, text);
  grid->piece_width = w / grid->columns;
  grid->piece_height = h / grid->rows;
  if (grid->piece_width < kMinPieceSize || grid->piece_height < kMinPieceSize) {
    return Status(kErrPiecesTooSmall, text);
  }
  return Status();
}

FitResult FitPicture(const FitInput& in) {
  FitResult r;
  const double bw = in.picture_w, bh = in.picture_h;
  double s = in.scale;
  if (s == 0) s = 1;
  if (s < 0) {
    s = std::min(1.0, std::sqrt(in.client_w * in.client_h * (bw / bh) * std::fabs(s)) / bw);
  }
  const double n = std::max<long>(1, RoundHalfAway(bw * s));
  const double p = std::max<long>(1, RoundHalfAway(bh * s));
  double g;
  if (!in.restoring) {
    const double f = in.img_full ? 1.0 : kFitFraction;
    const double a = f * in.client_w * in.client_h;
    const double big_f = a / (bh * bw * s * s);
    double fit;
    if (big_f >= 1) {
      fit = 1;
    } else {
      fit = static_cast<int>(std::sqrt(static_cast<double>(static_cast<long>(a * n / p)))) / n;
    }
    g = in.zoom * fit;
  } else {
    g = in.saved_fit;
  }
  if (g * n > in.client_w) g = in.client_w / n;
  if (in.client_h - 5 < g * p) g = (in.client_h - 5) / p;
  const double d = g * in.resize;
  r.fit = g;
  r.width = static_cast<int>(d * n);
  r.height = static_cast<int>(d * p);
  return r;
}

LoadChoice ReadLoadChoice(int defined_levels) {
  LoadChoice c;
  c.level = Settings().GetInt("load", "level");
  if (c.level < 0 || c.level >= defined_levels) c.level = defined_levels > 0 ? 0 : -1;
  c.style = Settings().GetInt("load", "shape");
  if (c.style < 0 || c.style >= kCutStyleCount) c.style = kCutClassic;
  c.no_rotation = ReadNoRotation(c.style);
  return c;
}

bool ReadNoRotation(int style) {
  char key[16];
  snprintf(key, sizeof key, "NonRotate%d", style);
  const VString value = Settings().Get("load", key);
  if (value.Length() > 0) return atoi(value) != 0;
  return style == kCutSteps || style == kCutDebris || style == kCutMosaic;
}

void WriteLoadChoice(const LoadChoice& c) {
  Settings().SetInt("load", "level", c.level);
  Settings().SetInt("load", "shape", c.style);
  char key[16];
  snprintf(key, sizeof key, "NonRotate%d", c.style);
  Settings().Set("load", key, c.no_rotation ? "1" : "0");
}

bool DontAskNoRotation() {
  return strcmp(Settings().Get("DontAsk", "LoadNR"), "1") == 0;
}

void SetDontAskNoRotation(bool dont_ask) {
  Settings().Set("DontAsk", "LoadNR", dont_ask ? "1" : "0");
}

GameSession::GameSession() {
  puz.SetCommands(&commands);
}

Status GameSession::AutoSaveGame(bool not_before_a_minute, bool automatic) {
  if ((game_options & kGameAutoSave) == 0 || !puz.HasFlag(GS_CHANGED)) return Status();
  if (saved_path.Length() == 0) return Status();
  if (not_before_a_minute && puz.Picked() == nullptr &&
      stats.Now() - last_save_tick < kAutoSaveInterval) {
    return Status();
  }
  return SaveGame(saved_path, automatic);
}

bool GameSession::CheckSave(const std::function<int()>& ask, const std::function<Status()>& save) {
  if (!HasGame() || !puz.HasFlag(GS_CHANGED)) return true;
  if (game_options & kGameAutoSave) {
    // Whatever the save gives, the game may go: the player chose to have it saved. A failed
    // save still shows its error when the status goes out of scope.
    Status saved = AutoSaveGame(false, false);
    return true;
  }
  switch (ask()) {
    case kAnswerNo:
      return true;
    case kAnswerYes:
      return save().Ok();
    default:
      return false;
  }
}

void GameSession::CloseGame() {
  FinishCacheWrite();
  if (closing && HasGame()) closing();
  puz.Close();
  puz.ClearBoxes();
  stats.ResetStats();
  sheets.reset();
  picture.reset();
  preview.reset();
  cut = CutResult();
  saved_path = VString();
  game_name = VString();
  password = BYTES();
  window_title_ = VString();
  box_colours = VString();
  box_textures = VString();
  has_preview_place = false;
}

Status GameSession::OpenPuzzle(const OpenRequest& request) {
  if (IsSavedGamePath(request.path)) {
    return LoadGame(request.path);
  }
  CloseGame();
  resize_factor = 1.0;
  return Build(request, nullptr, nullptr);
}

Status GameSession::LoadPicture(const SavedItems* saved_items, const OpenRequest* request) {
  // The fit of the picture on the board, from the picture's full size.
  auto fit_for = [&](int picture_w, int picture_h) {
    FitInput in;
    in.picture_w = picture_w;
    in.picture_h = picture_h;
    in.scale = header.scale;
    if (saved_items != nullptr && saved_items->puzzle_version < 302 &&
        header.format_version >= 302 && (in.scale == 1 || in.scale < 0) && items.sx_subst > 0) {
      in.scale = static_cast<double>(items.sx_subst) / in.picture_w;
    }
    in.client_w = client_width;
    in.client_h = client_height;
    in.zoom = zoom;
    in.img_full = items.img_full;
    in.restoring = saved_items != nullptr;
    in.saved_fit = saved_items != nullptr ? saved_items->fit_factor : 1.0;
    in.resize = resize_factor;
    return FitPicture(in);
  };
  // A large picture is decoded only as large as this screen can show it: the same decoding
  // serves every fit and piece size, the load dialog makes it too, and the cache keeps it.
  PictureNeed need;
  need.box_for = [&](int w, int h) { return ScreenBox(w, h, screen_width, screen_height); };
  CacheScreen screen;
  screen.width = screen_width;
  screen.height = screen_height;
  std::unique_ptr<BmpMem> own;
  BmpMem* decoded = nullptr;
  if (request != nullptr && request->picture != nullptr && request->picture->Ok() &&
      DecodedAsNeeded(*request->picture, request->picture_w, request->picture_h,
                      need.box_for(request->picture_w, request->picture_h))) {
    // The load dialog's decoding is the one this game would make (and the one a cache for this
    // screen holds): it is taken instead of reading the file again, and cached when asked.
    decoded = request->picture.get();
    need.full_width = request->picture_w;
    need.full_height = request->picture_h;
    if (picture_cache) StoreCache(request->picture, screen);
  } else {
    Status st = PictureCache::Load(puzzle_path, screen, picture_cache, false, &own, nullptr,
                                   nullptr, &need);
    if (st.Failed()) return st;
    decoded = own.get();
  }
  const FitResult fit = fit_for(need.full_width, need.full_height);
  fit_factor = fit.fit;
  if (fit.width == decoded->Width() && fit.height == decoded->Height()) {
    if (own != nullptr) {
      picture = std::move(own);
    } else {
      // The dialog's picture stays the dialog's: the game keeps a copy.
      std::unique_ptr<gfx::Surface> copy =
          decoded->Surface() != nullptr ? decoded->Surface()->Clone() : nullptr;
      if (copy == nullptr) return Status(2, puzzle_path);
      picture = std::make_unique<BmpMem>(std::move(copy));
    }
  } else {
    picture = Scaled(*decoded, fit.width, fit.height);
    if (picture == nullptr) return Status(2, puzzle_path);
  }
  // The dialog's picture is no longer needed once the game has its own.
  if (request != nullptr) request->picture.reset();
  return Status();
}

void GameSession::StoreCache(std::shared_ptr<BmpMem> decoded, const CacheScreen& screen) {
  FinishCacheWrite();
  auto store = [path = VString(puzzle_path), head = header, screen, decoded] {
    // The cache only speeds up the next opening: a failure to write it is no error of the game.
    (void)PictureCache::Store(path.c_str(), head, screen, *decoded).Take();
  };
  if (puz.hooks.options & kOptionNoThreads) {
    store();
    return;
  }
  // Written beside the opening: the player waits for the board, not for the cache.
  cache_write_ = std::async(std::launch::async, std::move(store));
}

void GameSession::FinishCacheWrite() {
  if (cache_write_.valid()) cache_write_.get();
}

Status GameSession::Build(const OpenRequest& request, const SavedGame* saved,
                          const SavedItems* saved_items) {
  // The file is read again only once a cache being written into it is complete.
  FinishCacheWrite();
  puzzle_path = request.path;
  // Only the header: the picture is read by its decoder (or was decoded by the load dialog).
  Status st = ReadPuzzleHeader(puzzle_path, header);
  if (st.Failed()) return st;
  const int defined = header.DefinedLevels();
  level = (request.level < 0 || request.level >= defined) ? kCustomLevel : request.level;

  items = PuzzleItems();
  items.FromHeader(header);
  ParsePuzzleItems(header.header_text, 0, items);
  st = CheckMinRes(items, screen_width, screen_height);
  if (st.Failed()) return st;
  const bool no_rotation = items.no_rotable || (request.options & kOpenNoRotation) != 0;
  style = static_cast<int>((request.options >> 16) & 0xFF);
  if (style >= kCutStyleCount) style = kCutClassic;
  seed = saved != nullptr ? saved->seed : static_cast<uint32_t>(items.seed);
  zoom = request.zoom;

  puz.SetFlag(GS_NOJOIN | GS_NOUPDATE);
  st = LoadPicture(saved_items, &request);
  if (st.Failed()) {
    CloseGame();
    return st;
  }
  const int w = picture->Width(), h = picture->Height();
  if (level == kCustomLevel) {
    if (saved != nullptr) {
      rows = saved->custom_rows;
      columns = saved->custom_columns;
    } else {
      GridChoice grid;
      st = CustomGrid(request.custom, w, h, &grid);
      if (st.Failed()) {
        CloseGame();
        return st;
      }
      rows = grid.rows;
      columns = grid.columns;
    }
  } else {
    rows = header.first[level];
    columns = header.second[level];
  }

  CutParams params;
  params.width = w;
  params.height = h;
  params.columns = columns;
  params.rows = rows;
  params.style = style;
  params.seed = seed;
  params.no_rotate = no_rotation;
  params.restoring = saved != nullptr;
  if (saved_items != nullptr) params.maker_version = saved_items->maker_version;
  st = CutPieces(params, &cut);
  if (st.Failed()) {
    CloseGame();
    return st;
  }
  seed = cut.seed;
  const int n = static_cast<int>(cut.pieces.size());
  SavedGame pieces_from;
  if (saved != nullptr) {
    pieces_from = *saved;
    // A game captured in memory brings its pieces; one read from a file brings bytes.
    const bool in_memory = pieces_from.tail.empty() &&
                           static_cast<int>(pieces_from.pieces.size()) == n &&
                           static_cast<int>(pieces_from.order.size()) == n;
    if (!in_memory) st = ReadSavedPieces(pieces_from, n, restoring_name_);
    if (st.Failed()) {
      CloseGame();
      return st;
    }
    for (int i = 0; i < n; i++) cut.pieces[i].rotation = pieces_from.pieces[i].rotation;
  }
  sheets = std::make_unique<PieceSheets>();
  st = sheets->Build(cut, picture.get(), no_rotation, bevel, true);
  if (st.Failed()) {
    CloseGame();
    return st;
  }
  frame_colour = items.background.has_frame ? items.background.frame : kFrameColours[Rand(5)];
  preview = Scaled(*picture, std::max(1, w / 2), std::max(1, h / 2));

  puz.Board().client = MakeRect(0, 0, client_width, client_height);
  BoardRepaintHold hold(puz.Board());
  puz.LoadCut(cut, no_rotation);
  puz.SetFlag(GS_NOUPDATE);
  puz.PlaceInSheets(*sheets);
  moves.SetSheets(sheets.get());
  puz.SetAssemblyArea(MakeRect(std::max(0, (client_width - w) / 2 - 2),
                               std::max(0, (client_height - h) / 2 - 2), w + 4, h + 4));
  puz.CreateBoxes();
  helps.no_help = items.no_help;

  puz.ClearFlag(GS_NOJOIN);
  if (saved != nullptr) {
    ApplySaved(pieces_from, *saved_items);
  } else {
    StartScatter(puz);
    stats.ResetStats();
  }
  puz.ClearFlag(GS_NOUPDATE);
  window_title_ = "Quorvandil:";
  window_title_.Append(items.title);
  StartGameStats();
  return Status();
}

void GameSession::StartGameStats() {
  GameShape shape;
  shape.pieces = puz.Count();
  shape.rows = rows;
  shape.columns = columns;
  for (const SPuz& p : puz.Pieces()) shape.edge_pieces += p.IsEdgePiece();
  shape.style = style;
  shape.no_rotable = puz.NoRotable();
  shape.solved = moves.IsSolved(true);
  stats.StartStats(shape);
  stats.PauseClock();  // until the board first has the keyboard focus
}

void GameSession::ApplySaved(const SavedGame& saved, const SavedItems& items_in) {
  const int box_count = static_cast<int>(std::min<size_t>(saved.boxes.size(), kBoxCount));
  for (int i = 0; i < box_count; i++) {
    const SavedBox& b = saved.boxes[i];
    Box& box = *puz.Boxes()[i];
    box.open_rect = MakeRect(b.open_x, b.open_y, b.open_w, b.open_h);
    box.collapsed_at = Point{b.collapsed_x, b.collapsed_y};
    box.flags = b.flags;
    box.preview = (b.value & 1) != 0;
    box.piece_count = 0;
    box.window.client = box.IsCollapsed() ? MakeRect(b.collapsed_x, b.collapsed_y,
                                                     box.window.client.w, box.window.client.h)
                                          : box.open_rect;
  }
  for (int i = 0; i < puz.Count(); i++) {
    const SavedPiece& s = saved.pieces[i];
    SPuz& p = puz.Piece(i);
    p.window = static_cast<int8_t>(s.window >= 0 && s.window < box_count ? s.window : -1);
    if (p.window >= 0) puz.Boxes()[p.window]->piece_count++;
    p.SetPosition(s.x, s.y);
    // Only sides that have a neighbour can be joined.
    p.joined = 0;
    for (int k = 0; k < 4; k++) {
      if ((s.joined >> k & 1) && p.neighbour[k] >= 0) p.joined |= static_cast<uint8_t>(1 << k);
    }
    p.flags = s.flags;
    if (p.joined != 0) puz.SetFlag(GS_JOINED);
  }
  // A side joined on one piece only (a damaged file) is joined on both, so groups stay whole.
  for (SPuz& p : puz.Pieces()) {
    for (int k = 0; k < 4; k++) {
      if (!p.IsJoined(k)) continue;
      SPuz& nb = puz.Piece(p.neighbour[k]);
      nb.joined |= static_cast<uint8_t>(1 << OppositeSide(k));
    }
  }
  if (sheets) {
    for (const SPuz& p : puz.Pieces()) sheets->SetSeams(p.number, p.joined & 0x0F);
  }
  puz.SetStackingOrder(saved.order);
  game_name = saved.name;
  player = saved.player;
  password = saved.password;
  game_options = items_in.options;
  box_colours = items_in.box_colours;
  box_textures = items_in.box_textures;
  date_start = items_in.date_start;
  stats.ResetStats();
  stats.SetCounters(saved.Counters());
  stats.stopped_time = saved.elapsed;
  stats.completion_date = items_in.date_end;
  puz.SetMouseTravel(items_in.mouse_travel >= 0 ? items_in.mouse_travel : 0);
  if (items_in.has_assembly) {
    puz.MoveAssemblyArea(items_in.assembly_x, items_in.assembly_y);
  }
  has_preview_place = items_in.has_preview_pos;
  preview_place =
      Point{static_cast<int16_t>(items_in.preview_x), static_cast<int16_t>(items_in.preview_y)};
}

SavedGame GameSession::Capture() const {
  SavedGame g;
  g.name = game_name;
  g.puzzle_path = puzzle_path;
  g.level = level;
  if (level == kCustomLevel) {
    g.custom_rows = rows;
    g.custom_columns = columns;
  }
  g.cut_style = style;
  g.SetCounters(stats.Counters());
  g.player = player;
  g.password = password;
  g.elapsed = stats.Elapsed();
  for (const auto& box : puz.Boxes()) {
    SavedBox b;
    b.open_x = box->open_rect.x, b.open_y = box->open_rect.y;
    b.open_w = box->open_rect.w, b.open_h = box->open_rect.h;
    b.collapsed_x = box->collapsed_at.x, b.collapsed_y = box->collapsed_at.y;
    b.flags = static_cast<uint8_t>(box->flags);
    b.value = box->preview ? 1 : 0;
    g.boxes.push_back(b);
  }
  VString own("/Tit:");
  for (const char* p = items.title; *p != 0; p++) {
    own.Append(*p);
    if (*p == '/') own.Append('/');
  }
  char buf[32];
  snprintf(buf, sizeof buf, "/Rndn:%u", seed);
  own.Append(buf);
  // The background as the puzzle gives it (white without recolouring when it gives none), with
  // the colour of the finished frame the player may have chosen.
  const PuzzleBackground& bk = items.background;
  snprintf(buf, sizeof buf, "/BkClr:0x%X,0x%X,", bk.set ? bk.colour : 0xFFFFFFu,
           bk.set ? bk.colour2 : 0xFFFFFFFFu);
  own.Append(buf);
  if (bk.set) {
    for (const char* p = bk.texture.c_str(); *p != 0; p++) {
      own.Append(*p);
      if (*p == '/') own.Append('/');
    }
  }
  snprintf(buf, sizeof buf, "[0x%X", frame_colour & 0xFFFFFFu);
  own.Append(buf);
  if (puz.NoRotable()) own.Append("/NoRotable");
  SavedItems s;
  s.options = game_options;
  s.maker_version = puz.MakerVersion();
  s.puzzle_version = header.format_version;
  s.window_w = client_width;
  s.window_h = client_height;
  s.fit_factor = fit_factor;
  s.resize_factor = resize_factor;
  s.mouse_travel = puz.MouseTravel();
  s.has_assembly = true;
  s.assembly_x = puz.AssemblyArea().x;
  s.assembly_y = puz.AssemblyArea().y;
  s.date_start = date_start;
  s.date_end = stats.completion_date;
  s.box_colours = box_colours;
  s.box_textures = box_textures;
  Point preview_at = preview_place;
  const bool shown = preview_window_place && preview_window_place(&preview_at);
  if (shown || has_preview_place) {
    s.has_preview_pos = true;
    s.preview_x = preview_at.x;
    s.preview_y = preview_at.y;
  }
  g.header_text = SavedHeaderText(own, s);
  g.seed = seed;
  for (const SPuz& p : puz.Pieces()) {
    SavedPiece sp;
    sp.x = p.board_cell.x;
    sp.y = p.board_cell.y;
    sp.rotation = p.rotation;
    sp.joined = p.joined;
    sp.window = p.window;
    sp.flags = static_cast<uint8_t>(p.flags & 0xFF);
    g.pieces.push_back(sp);
  }
  g.order = puz.Order();
  return g;
}

Status GameSession::SaveGame(const char* path, bool automatic) {
  if (!HasGame()) return Status(kErrNotRecognised, path);
  // A held piece is saved where it is shown.
  Status st = WriteSavedGame(path, Capture());
  if (st.Failed()) return st;
  saved_path = path;
  last_save_tick = stats.Now();
  if (!automatic) {
    puz.ClearFlag(GS_CHANGED);
    Settings().Set("Main", "LastPuz", NameOf(path));
  }
  if (saved) saved();
  return Status();
}

Status GameSession::Restore(const SavedGame& saved, const char* puzzle, const char* name) {
  SavedItems s;
  VString rest;
  ParseSavedItems(saved.header_text, s, &rest);
  // The saved game's own "NoRotable" says how the game was played.
  PuzzleItems own;
  ParsePuzzleItems(rest, 0, own);
  CloseGame();
  restoring_name_ = name;
  resize_factor = s.resize_factor > 0 ? s.resize_factor : 1.0;
  OpenRequest request;
  request.path = puzzle;
  request.level = saved.level == kSavedCustomLevel ? -1 : saved.level;
  request.options = OpenOptions(saved.cut_style, own.no_rotable);
  Status st = Build(request, &saved, &s);
  // The frame keeps the colour it had when the game was saved.
  if (st.Ok() && own.background.has_frame) frame_colour = own.background.frame & 0xFFFFFFu;
  return st;
}

Status GameSession::LoadGame(const char* path) {
  SavedGame saved;
  Status st = ReadSavedGame(path, saved);
  if (st.Failed()) return st;
  // The puzzle is looked for beside the saved game, by its name only.
  VString puzzle = FolderOf(path);
  if (puzzle.Length() > 0) puzzle.Append("/");
  puzzle.Append(NameOf(saved.puzzle_path));
  SavedItems items_of_file;
  ParseSavedItems(saved.header_text, items_of_file, nullptr);
  const bool larger =
      items_of_file.window_w > screen_width || items_of_file.window_h > screen_height;
  if (larger && confirm_window_size &&
      !confirm_window_size(items_of_file.window_w, items_of_file.window_h)) {
    Status cancelled(1, path);
    cancelled.Take();
    return cancelled;
  }
  st = Restore(saved, puzzle, path);
  if (st.Failed()) {
    CloseGame();
    return st;
  }
  if (larger) {
    // Pieces laid out on the larger board come back into this one, groups as a whole.
    std::vector<uint8_t> moved(static_cast<size_t>(puz.Count()), 0);
    for (SPuz& p : puz.Pieces()) {
      if (moved[p.number]) continue;
      moves.KeepInside(p, &moved);
    }
  }
  saved_path = path;
  last_save_tick = stats.Now();
  return Status();
}

Status GameSession::ResizePieces(double factor, bool force) {
  if (!HasGame() || factor <= 0) return Status();
  const double old_w = picture->Width(), old_h = picture->Height();
  double f = factor;
  // Not beyond the screen, and not below the smallest pieces and puzzle.
  const double grow = f / resize_factor;
  if (old_w * grow > screen_width || old_h * grow > screen_height) {
    f = resize_factor * std::min(screen_width / old_w, screen_height / old_h);
  }
  const double min_w = std::min(280, screen_width / 2), min_h = std::min(200, screen_height / 2);
  const double cell_w = old_w / columns, cell_h = old_h / rows;
  const double lowest = resize_factor * std::max({kMinPieceSize / cell_w, kMinPieceSize / cell_h,
                                                  min_w / old_w, min_h / old_h});
  if (f < lowest) f = std::min(1.0, std::ceil(lowest * 100) / 100);
  if (f == resize_factor && !force) return Status();
  const double ratio = f / resize_factor;
  SavedGame saved = Capture();
  const Rect area = puz.AssemblyArea();
  for (SavedPiece& p : saved.pieces) {
    // Pieces in the assembly area keep their place relative to it.
    p.x = static_cast<int16_t>(area.x + std::lround((p.x - area.x) * ratio));
    p.y = static_cast<int16_t>(area.y + std::lround((p.y - area.y) * ratio));
  }
  SavedItems s;
  VString rest;
  ParseSavedItems(saved.header_text, s, &rest);
  s.resize_factor = f;
  saved.header_text = SavedHeaderText(rest, s);
  const VString keep_path = saved_path;
  Status st = Restore(saved, puzzle_path);
  saved_path = keep_path;
  // The new piece size is kept with the saved game.
  if (st.Ok()) puz.SetFlag(GS_CHANGED);
  return st;
}

Status GameSession::RebuildGame() {
  if (!HasGame()) return Status();
  const VString keep_path = saved_path;
  const VString keep_name = game_name;
  Status st = Restore(Capture(), puzzle_path);
  if (st.Failed()) return st;
  saved_path = keep_path;
  game_name = keep_name;
  puz.SetFlag(GS_CHANGED);
  return Status();
}
