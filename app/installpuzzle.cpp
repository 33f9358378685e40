/*
 * Copies puzzles onto the current shelf and tells whether a path lies outside the puzzle root;
 * both jobs first make the path absolute. An install checks the header, makes the shelf folder,
 * plans and then copies, and the first failure ends it. The command-line loop reports each outcome
 * and goes on to the next file.
 */
#include "app/installpuzzle.h"

#include <cstring>
#include <string>

#include "foundation/file.h"
#include "foundation/path.h"
#include "platform/sys/codepage.h"
#include "platform/sys/workdir.h"
#include "puzzle/puzzlefile.h"
#include "shelf/shelffiles.h"
#include "shelf/shelfmove.h"
#include "shelf/shelves.h"

namespace {

VString WithoutTrailingSeparators(const char* folder) {
  VString f(folder);
  while (f.Length() > 1 && f.LastChar() == '/') f.Truncate(f.Length() - 1);
  return f;
}

// Whether path lies in folder or below it.
bool IsInside(const char* path, const char* folder) {
  const VString f = WithoutTrailingSeparators(folder);
  const int n = f.Length();
  // The folder itself is not inside itself; the length test also keeps path[n] within the string.
  if (n == 0 || static_cast<int>(std::strlen(path)) <= n) return false;
  VString head(path, 0, n);
  // The separator test keeps "/puz2/a" out of "/puz"; "/" is its own separator, so any longer
  // absolute path passes.
  return EqualsNoCase(head, f) && (path[n] == '/' || f.Equals("/"));
}

VString Absolute(const char* path) {
  if (path[0] == '/') return VString(path);
  VString abs(plat::CurrentFolder().c_str());
  abs.Join(path, '/');
  return abs;
}

}  // namespace

bool IsOutsidePuzzleRoot(const char* path) {
  return !IsInside(Absolute(path), RootFolder());
}

Status InstallPuzzle(const char* path, VString* installed_as) {
  const VString source = Absolute(path);
  PuzzleHeader header;
  Status st = ReadPuzzleHeader(source, header);
  if (st.Failed()) return st;
  const VString shelf = CurrentShelfFolder();
  st = MakeFolders(shelf);
  if (st.Failed()) return st;
  MovePlan plan;
  st = PlanMove(source, shelf, plan);
  if (st.Failed()) return st;
  st = CarryOutCopy(plan);
  if (st.Failed()) return st;
  // Reached only after the copy succeeded; on failure installed_as stays untouched.
  if (installed_as) *installed_as = plan.puzzle_to;
  return Status();
}

int RunInstallPuzzles(int count, const char* const* files, FILE* out, FILE* err) {
  InstallShelfFileHook();
  int failed = 0;
  for (int i = 0; i < count; i++) {
    const std::string file = plat::PathFromNative(files[i]);
    VString installed;
    Status st = InstallPuzzle(file.c_str(), &installed);
    if (st.Ok()) {
      std::fprintf(out, "%s: %s\n", files[i], plat::NativePath(installed).c_str());
      continue;
    }
    // Not counted in failed, so repeating an install still exits with 0.
    if (st.Code() == kErrSameShelf) {
      st.Take();
      std::fprintf(out, "%s: already on the shelf\n", files[i]);
      continue;
    }
    failed++;
    const std::string text = plat::NativePath(st.Text().c_str());
    st.Take();
    std::fprintf(err, "quorvandil: %s\n", text.c_str());
  }
  return failed == 0 ? 0 : 1;
}
