/*
 * Works out, carries out and undoes the transfer of a puzzle together with its saved games, and
 * deletes single files. PlanMove touches no file: it fills a MovePlan with source and target
 * names, which CarryOutMove or CarryOutCopy then acts on. Both go through CopyPlanned first, and
 * nothing is deleted, notified or passed to the ranking hooks until it has succeeded. Saved games
 * are not plain copies, since each one stores its puzzle's path and CopySavedGame has to replace
 * it.
 */
#include "shelf/shelfmove.h"

#include <cstring>

#include "foundation/file.h"
#include "puzzle/filechange.h"
#include "puzzle/savedgame.h"
#include "shelf/shelffiles.h"

namespace {

VString FolderPart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? VString(path, 0, static_cast<int>(slash - path)) : VString();
}

const char* NamePart(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// Trailing slashes are cut before comparing, so "/a/b/" equals "/a/B". The length test keeps a
// lone "/" from becoming an empty text.
bool SameFolder(const char* a, const char* b) {
  VString x(a), y(b);
  while (x.Length() > 1 && x.LastChar() == '/') x.Truncate(x.Length() - 1);
  while (y.Length() > 1 && y.LastChar() == '/') y.Truncate(y.Length() - 1);
  return EqualsNoCase(x, y);
}

// Low byte first: the bytes 0x34 0x12 give 0x1234. The caller must have checked that at + 1 lies
// inside b.
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// Skips one length-prefixed text; false when it runs past the end.
bool SkipText(const std::vector<uint8_t>& b, size_t& at) {
  // Two checks are needed: the first makes reading the length possible, the second makes sure the
  // text itself fits. at moves only on success.
  if (at + 2 > b.size()) return false;
  const size_t n = Le16(b, at);
  if (at + 2 + n > b.size()) return false;
  at += 2 + n;
  return true;
}

bool FilesEqualInSize(const char* a, const char* b) {
  File fa(a), fb(b);
  const long sa = fa.Size(), sb = fb.Size();
  return sa >= 0 && sa == sb;
}

}  // namespace

// The static is built on the first call, so the hooks can be set from any place in the program's
// start.
ShelfHooks& TheShelfHooks() {
  static ShelfHooks hooks;
  return hooks;
}

Status CopySavedGame(const char* from, const char* to, const char* new_puzzle_path) {
  std::vector<uint8_t> bytes;
  Status st = ReadWholeFile(from, bytes);
  if (st.Failed()) return st;
  // The length prefixes can be read only after this call; the same call with the same arguments
  // puts the new bytes back into stored form before writing.
  ScrambleBytes(bytes.data(), static_cast<long>(bytes.size()), 0, kSavedGameKey,
                kSavedGameKeyLength, 0);
  // The first text is the version marker (byte 1 and digits) or, in the oldest files, already
  // the game's name; the puzzle path follows the name.
  size_t at = 0;
  // A text of length 0 has no first character, and bytes[2] would then belong to the next field;
  // hence the test for a length above 0.
  if (bytes.size() >= 3 && Le16(bytes, 0) > 0 && bytes[2] == 0x01) {
    if (!SkipText(bytes, at)) return Status(kErrBadFile, from);
  }
  if (!SkipText(bytes, at)) return Status(kErrBadFile, from);
  // From here path_at marks the length prefix of the stored path and at the byte after it. With a
  // marker of 3 characters, a name of 5 and a path of 10, path_at is 5 + 7 = 12 and at ends at 24.
  size_t path_at = at;
  if (!SkipText(bytes, at)) return Status(kErrBadFile, from);
  const size_t n = std::strlen(new_puzzle_path);
  // The length prefix has two bytes, so a longer path could not be written down.
  if (n > 0xFFFF) return Status(kErrBadFile, new_puzzle_path);
  std::vector<uint8_t> out;
  out.reserve(bytes.size() + n);
  out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<long>(path_at));
  out.push_back(static_cast<uint8_t>(n & 0xFF));
  out.push_back(static_cast<uint8_t>(n >> 8));
  out.insert(out.end(), new_puzzle_path, new_puzzle_path + n);
  out.insert(out.end(), bytes.begin() + static_cast<long>(at), bytes.end());
  ScrambleBytes(out.data(), static_cast<long>(out.size()), 0, kSavedGameKey, kSavedGameKeyLength,
                0);
  return WriteFileAtomic(to, out.data(), static_cast<long>(out.size()));
}

Status PlanMove(const char* puzzle_path, const char* target_folder, MovePlan& plan) {
  plan = MovePlan();
  const VString source = FolderPart(puzzle_path);
  if (SameFolder(source, target_folder)) return Status(kErrSameShelf, target_folder);
  if (!FileExists(puzzle_path)) return Status(kErrFileNotFound, puzzle_path);
  // None of the planned files exists yet, so names already given out in this plan are handed to
  // FreeFileName as well; otherwise two files could be given the same target.
  std::vector<VString> taken;
  VString to(target_folder);
  to.Join(NamePart(puzzle_path), '/');
  plan.puzzle_from = puzzle_path;
  plan.puzzle_to = FreeFileName(to, &taken);
  taken.push_back(plan.puzzle_to);
  std::vector<VString> saves;
  SavedGamesOf(puzzle_path, &saves);
  for (const VString& save : saves) {
    VString target(target_folder);
    target.Join(NamePart(save), '/');
    target = FreeFileName(target, &taken);
    taken.push_back(target);
    plan.saves.emplace_back(save, target);
  }
  return Status();
}

namespace {

// Copies every file of the plan and checks each copy; on a failure every copy made is deleted
// again and error 22 names the file.
Status CopyPlanned(const MovePlan& plan) {
  std::vector<VString> made;
  // Whatever went wrong first, the caller gets kErrShortWrite with the name of the file that
  // failed.
  auto undo = [&made](const char* failed, Status st) {
    for (const VString& copy : made) DeleteFile(copy).Take();
    st.Take();
    return Status(kErrShortWrite, failed);
  };
  {
    File puzzle(plan.puzzle_from);
    Status st = puzzle.CopyTo(plan.puzzle_to);
    // Noted before the result is looked at, so that undo also removes a copy that was only partly
    // written.
    made.push_back(plan.puzzle_to);
    if (st.Failed()) return undo(plan.puzzle_to, std::move(st));
    if (!FilesEqualInSize(plan.puzzle_from, plan.puzzle_to))
      return undo(plan.puzzle_to, Status(kErrShortWrite));
  }
  for (const auto& [from, to] : plan.saves) {
    Status st = CopySavedGame(from, to, plan.puzzle_to);
    if (st.Failed()) return undo(to, std::move(st));
    made.push_back(to);
    SavedGame check;
    st = ReadSavedGame(to, check);
    // Reading the copy back shows that it still parses after the splice and that it points to the
    // new puzzle.
    if (st.Failed() || !EqualsNoCase(check.puzzle_path, plan.puzzle_to))
      return undo(to, std::move(st));
  }
  return Status();
}

}  // namespace

Status CarryOutMove(const MovePlan& plan) {
  Status copied = CopyPlanned(plan);
  if (copied.Failed()) return copied;
  // Every copy is there and sound: now the originals may go.
  ShelfHooks& hooks = TheShelfHooks();
  // The copies are complete by now, so a failure from here on is shown but does not turn the move
  // into a failed one.
  if (hooks.move_rankings) {
    Status st = hooks.move_rankings(plan);
    if (st.Failed()) st.Show();
  }
  for (const auto& [from, to] : plan.saves) {
    Status st = DeleteFile(from);
    if (st.Failed()) st.Show();
    NotifyFileChanged(from, true);
    NotifyFileChanged(to);
  }
  Status st = DeleteFile(plan.puzzle_from);
  if (st.Failed()) st.Show();
  NotifyFileChanged(plan.puzzle_from, true);
  NotifyFileChanged(plan.puzzle_to);
  return Status();
}

Status CarryOutCopy(const MovePlan& plan) {
  Status copied = CopyPlanned(plan);
  if (copied.Failed()) return copied;
  ShelfHooks& hooks = TheShelfHooks();
  if (hooks.copy_rankings) {
    Status st = hooks.copy_rankings(plan);
    if (st.Failed()) st.Show();
  }
  for (const auto& [from, to] : plan.saves) NotifyFileChanged(to);
  NotifyFileChanged(plan.puzzle_to);
  return Status();
}

Status DeleteShelfFile(const char* path) {
  Status st = DeleteFile(path);
  if (st.Failed()) return st;
  NotifyFileChanged(path, true);
  ShelfHooks& hooks = TheShelfHooks();
  // The file is already gone at this point, so trouble with the rankings is shown and the deletion
  // still counts as done.
  if (IsPuzzleFileName(path) && hooks.remove_rankings) {
    Status r = hooks.remove_rankings(path);
    if (r.Failed()) r.Show();
  }
  return Status();
}
