/*
 * Fills shelf items from puzzle and saved-game files, going through a DirCache where one covers
 * the folder. ReadShelfFile takes a saved game from the cache or its file, finds the puzzle beside
 * it with ResolvePuzzlePath and reads that through ReadShelfPuzzle, which in turn falls back from
 * the cache to the header. The search functions read the files directly, without the cache.
 * ShelfFileChanged, once installed as a hook, brings a folder's cache up to date after a single
 * file changes.
 */
#include "shelf/shelffiles.h"

#include <cstring>

#include "foundation/file.h"
#include "foundation/textfmt.h"
#include "graphics/bmpmem.h"
#include "puzzle/filechange.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzlethumbnail.h"
#include "puzzle/savedgame.h"
#include "shelf/shelves.h"

namespace {

const char* NamePart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

VString FolderPart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? VString(path, 0, static_cast<int>(slash - path)) : VString();
}

// Where the extension's dot is in a name, or its length when it has none.
int ExtensionDot(const VString& name) {
  // The last dot counts: "a.b.puz" gives 3.
  const char* dot = std::strrchr(name, '.');
  return dot ? static_cast<int>(dot - name.c_str()) : name.Length();
}

bool HasExtension(const char* name, const char* ext) {
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr && EqualsNoCase(dot + 1, ext);
}

CachedPuzzle FromHeader(const PuzzleHeader& h) {
  CachedPuzzle p;
  p.format_version = h.format_version;
  p.required_version = h.required_version;
  p.title = h.title;
  // The count is held to 0 ... 5 because the cached rows and columns have five elements, and the
  // loop below fills as many.
  p.level_count = std::min(std::max(h.DefinedLevels(), 0), 5);
  p.nocustom = h.nocustom;
  p.flags = h.flags;
  for (int i = 0; i < p.level_count; i++) {
    p.rows[i] = h.first[i];
    p.columns[i] = h.second[i];
  }
  return p;
}

}  // namespace

bool IsPuzzleFileName(const char* name) {
  return HasExtension(name, "puz") || HasExtension(name, "QvdlPuzzle");
}
bool IsSaveFileName(const char* name) {
  return HasExtension(name, "sav") || HasExtension(name, "QvdlSave");
}

ShelfFile::ShelfFile() = default;
ShelfFile::~ShelfFile() = default;
ShelfFile::ShelfFile(ShelfFile&&) noexcept = default;
ShelfFile& ShelfFile::operator=(ShelfFile&&) noexcept = default;

VString ShelfFile::BaseName() const {
  VString name(NamePart(path));
  const int dot = ExtensionDot(name);
  // A dot at position 0 is kept, so a name like ".puz" does not become empty, while "My.Cat.puz"
  // becomes "My.Cat".
  if (dot > 0) name.Truncate(dot);
  return name;
}

// A saved game counts its own level; a puzzle counts its first level, or gives 0 when it has none.
int ShelfFile::Pieces() const {
  if (save) return saved.rows * saved.columns;
  return puzzle.level_count > 0 ? puzzle.rows[0] * puzzle.columns[0] : 0;
}

int ShelfFile::Completion() const {
  if (!save) return 0;
  const long long r = saved.rows, c = saved.columns;
  // 2rc - r - c is the number of edges between neighbouring pieces, counted twice here. A 10 x 10
  // level gives 360, so 90 join points are 25 percent. A single piece gives 0, which must not
  // reach the division.
  const long long divisor = 2 * (2 * r * c - r - c);
  if (divisor <= 0) return 0;
  return static_cast<int>(std::min<long long>(saved.join_points * 100LL / divisor, 100));
}

// Builds one text whose plain byte order is the list order: unreadable files first, then the group
// digit, title, file name and number. The 0x01 separators sort below printable characters, so
// "cat" comes before "cat 2".
VString ShelfFile::SortKey() const {
  VString key;
  if (unreadable) {
    key = "0000Error:";
    key.Append(error_text);
  } else {
    const char first = ToUpper1252(Title().At(0));
    key = first == 'S' || first == 'W' ? "0" : first == 'D' ? "1" : "2";
  }
  VString title = Title();
  title.ToLower();
  key.Append(title);
  key.Append('\x01');
  VString base = BaseName();
  base.ToLower();
  key.Append(base);
  key.Append('\x01');
  // Zero padding makes text order equal number order. With the same title and file name, a
  // 500-piece puzzle gives 000010500 and its saved game 000030500, so the puzzle comes first.
  const int number = save ? 30000 + (saved.level == 5 ? 0 : Pieces()) : 10000 + Pieces();
  key.Append(Format("%09d", number));
  return key;
}

Status ReadShelfPuzzle(DirCache* cache, const char* path, CachedPuzzle& out) {
  const bool use = cache != nullptr && cache->Covers(path);
  // The stamp is taken before the header is read. If the file changes in between, the entry keeps
  // the older stamp and the next lookup misses instead of giving old fields.
  const FileStamp stamp = use ? FileStamp::Of(path) : FileStamp();
  if (use && cache->FindPuzzle(path, stamp, out)) return Status();
  PuzzleHeader header;
  Status st = ReadPuzzleHeader(path, header);
  if (st.Failed()) {
    if (use) cache->Remove(path);
    return st;
  }
  out = FromHeader(header);
  // The result may be ignored: a refused store just means the header is read again next time.
  if (use) cache->StorePuzzle(path, stamp, out);
  return Status();
}

namespace {

// The saved level's rows and columns: the puzzle's level, or the game's own custom level.
void LevelOf(const SavedGame& g, const CachedPuzzle& p, CachedSave& s) {
  // A level outside the puzzle's range leaves rows and columns as they were, 0 from the caller's
  // reset, and Completion then gives 0.
  if (g.level == kSavedCustomLevel) {
    s.rows = g.custom_rows;
    s.columns = g.custom_columns;
  } else if (g.level >= 0 && g.level < p.level_count) {
    s.rows = p.rows[g.level];
    s.columns = p.columns[g.level];
  }
}

}  // namespace

// The caller sets path and save first. The error fields are cleared at the start, so an item can
// be read again after a failure.
Status ReadShelfFile(DirCache* cache, ShelfFile& file) {
  file.unreadable = false;
  file.error_code = 0;
  file.error_text = VString();
  Status st;
  if (!file.save) {
    file.puzzle_path = file.path;
    st = ReadShelfPuzzle(cache, file.path, file.puzzle);
  } else {
    const bool use = cache != nullptr && cache->Covers(file.path);
    const FileStamp stamp = use ? FileStamp::Of(file.path) : FileStamp();
    bool done = false;
    if (use && cache->FindSave(file.path, stamp, file.saved)) {
      // A hit on the saved game is not enough, as the item also shows its puzzle. If that cannot
      // be read, the entry is removed and the saved game is read afresh below, which sets the
      // error.
      file.puzzle_path = ResolvePuzzlePath(file.path, file.saved.puzzle_file);
      Status p = ReadShelfPuzzle(cache, file.puzzle_path, file.puzzle);
      if (p.Ok()) {
        done = true;
      } else {
        p.Take();
        cache->Remove(file.path);
      }
    }
    if (!done) {
      SavedGame game;
      st = ReadSavedGame(file.path, game);
      if (st.Ok()) {
        CachedSave& s = file.saved;
        s = CachedSave();
        s.name = game.name;
        s.puzzle_file = NamePart(game.puzzle_path);
        s.level = game.level;
        s.join_points = game.join_points;
        s.player = game.player;
        s.cut_style = game.cut_style;
        file.puzzle_path = ResolvePuzzlePath(file.path, game.puzzle_path);
        // A missing puzzle is checked for separately, so the item carries its own error code and
        // the path that was looked for.
        if (!FileExists(file.puzzle_path)) {
          st = Status(kErrPuzzleMissing, file.puzzle_path);
        } else {
          st = ReadShelfPuzzle(cache, file.puzzle_path, file.puzzle);
        }
        if (st.Ok()) {
          // The level's size may come from the puzzle, so it can be set only after that was read;
          // a saved game without a readable puzzle is not cached.
          LevelOf(game, file.puzzle, s);
          if (use) cache->StoreSave(file.path, stamp, s);
        }
      }
    }
  }
  if (st.Failed()) {
    file.unreadable = true;
    file.error_code = st.Code();
    file.error_text = st.Text();
    return st;
  }
  return Status();
}

Status ReadShelfThumbnail(ShelfFile& file, int box_width) {
  // Set before the first return, so a failed attempt counts as tried too. puzzle_path is filled by
  // ReadShelfFile, which has to run first.
  file.thumbnail_tried = true;
  if (file.puzzle_path.IsEmpty()) return Status(kErrPuzzleMissing, file.path);
  PuzzleHeader header;
  return ReadPuzzleThumbnail(file.puzzle_path, box_width, header, &file.thumbnail);
}

// Only the name of the stored path is used, and the puzzle is expected beside the saved game:
// "/shelf/a.sav" with "C:\x\cat.puz" gives "/shelf/cat.puz".
VString ResolvePuzzlePath(const char* saved_game_path, const char* stored_puzzle_path) {
  // Stored paths of other systems use "\".
  const char* name = stored_puzzle_path;
  for (const char* p = stored_puzzle_path; *p; p++) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  VString path = FolderPart(saved_game_path);
  path.Join(name, '/');
  return path;
}

// Gives a path that is either free or already holds a puzzle of the same title, compared trimmed
// and without case. A file that cannot be read counts as another puzzle, so the loop goes on to a
// new name.
VString PuzzlePathFor(const char* folder, const char* title, const char* ext) {
  VString path(folder);
  path.Join(ValidFileName(title, '_'), '/');
  path.Append('.');
  path.Append(ext);
  VString wanted(title);
  wanted.Trim();
  for (;;) {
    if (!FileExists(path)) return path;
    PuzzleHeader header;
    Status st = ReadPuzzleHeader(path, header);
    if (st.Ok()) {
      VString stored(header.title);
      stored.Trim();
      if (EqualsNoCase(stored, wanted)) return path;
    } else {
      st.Take();
    }
    path = FreeFileName(path);
  }
}

VString SavedGamePathFor(const char* name, const char* player) {
  return SavedGameFileName(CurrentShelfFolder(), name, player);
}

// Opens the header of each puzzle file until one matches and skips unreadable ones. With equal
// titles the first in listing order wins; an empty path means none.
VString FindPuzzleByTitle(const char* folder, const char* title) {
  VString wanted(title);
  wanted.Trim();
  for (DirList list(folder, "*", DirList::kFiles); list.Next();) {
    if (!IsPuzzleFileName(list.Name())) continue;
    PuzzleHeader header;
    const VString path = list.FullPath();
    Status st = ReadPuzzleHeader(path, header);
    if (st.Failed()) {
      st.Take();
      continue;
    }
    VString stored(header.title);
    stored.Trim();
    if (EqualsNoCase(stored, wanted)) return path;
  }
  return VString();
}

// The current folder comes first, then the root, then the folders listed in it, so a title present
// in several places is found in the current one.
VString FindPuzzleAnywhere(const char* title) {
  VString found = FindPuzzleByTitle(CurrentShelfFolder(), title);
  if (!found.IsEmpty()) return found;
  const VString root = RootFolder();
  found = FindPuzzleByTitle(root, title);
  if (!found.IsEmpty()) return found;
  for (DirList dirs(root, "*", DirList::kFolders); dirs.Next();) {
    found = FindPuzzleByTitle(dirs.FullPath(), title);
    if (!found.IsEmpty()) return found;
  }
  return VString();
}

int SavedGamesOf(const char* puzzle_path, std::vector<VString>* list) {
  int count = 0;
  for (DirList saves(FolderPart(puzzle_path), "*", DirList::kFiles); saves.Next();) {
    if (!IsSaveFileName(saves.Name())) continue;
    SavedGame game;
    const VString path = saves.FullPath();
    Status st = ReadSavedGame(path, game);
    if (st.Failed()) {
      st.Take();
      continue;
    }
    if (!EqualsNoCase(ResolvePuzzlePath(path, game.puzzle_path), puzzle_path)) continue;
    count++;
    // Without a list the caller learns just whether there is a saved game, 0 or 1, and the
    // remaining files are not read.
    if (list == nullptr) break;
    list->push_back(path);
  }
  return count;
}

VString FindShelfSavedGame(const char* name, const char* player) {
  return FindSavedGame(CurrentShelfFolder(), name, player);
}

// The match ignores case, and full receives the path as the folder listing spells it; it stays
// untouched when nothing is found.
bool FileInShelf(const char* name, VString* full) {
  for (DirList list(CurrentShelfFolder(), "*", DirList::kFiles); list.Next();) {
    if (!EqualsNoCase(list.Name(), NamePart(name))) continue;
    if (full) *full = list.FullPath();
    return true;
  }
  return false;
}

void ShelfFileChanged(const char* path, bool removed) {
  DirCache cache;
  // keep must be true here: with false the flush would drop the entries of all files this call
  // does not look up.
  cache.Open(FolderPart(path), true);
  if (removed) {
    cache.Remove(path);
  } else {
    ShelfFile file;
    file.path = path;
    file.save = IsSaveFileName(path);
    if (!IsPuzzleFileName(path) && !file.save) return;
    // The entry is stored by the reading; a file that cannot be read keeps none.
    if (file.save) cache.Remove(path);
    // For a saved game this also refreshes its puzzle's entry. A failure needs no handling, as the
    // reading removes what it cannot confirm.
    ReadShelfFile(&cache, file).Take();
  }
  Status st = cache.Close();
  // The cache only speeds up the next listing; the file itself was written.
  if (st.Failed()) st.Take();
}

void InstallShelfFileHook() {
  SetFileChangeHook(&ShelfFileChanged);
}
