#include "app/thumbnail.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/cmdline.h"
#include "foundation/file.h"
#include "platform/gfx/png.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "puzzle/puzzlefile.h"
#include "puzzle/puzzlethumbnail.h"
#include "puzzle/savedgame.h"

namespace {

// The last component of a stored path, which older saved games wrote with '\' or a drive.
const char* StoredName(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != 0; p++) {
    if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  }
  return name;
}

// The puzzle a saved game belongs to: the puzzle of its stored name in the saved game's folder,
// where the game looks for it too.
Status PuzzleOfSavedGame(const char* saved_path, VString* puzzle) {
  SavedGame saved;
  Status st = ReadSavedGame(saved_path, saved);
  if (st.Failed()) return st;
  const char* name = StoredName(saved.puzzle_path);
  if (*name == 0) return Status(kErrBadFile, saved_path);
  const char* slash = std::strrchr(saved_path, '/');
  *puzzle = slash ? VString(saved_path, 0, static_cast<int>(slash - saved_path + 1)) : VString();
  puzzle->Append(name);
  return Status();
}

// Only a regular file is read: a pipe or a device given a puzzle's name would keep the desktop's
// thumbnailer waiting, or reading, forever.
Status RegularFile(const char* path) {
  if (plat::IsFile(path)) return Status();
  return Status(plat::IsFolder(path) ? kErrNotRecognised : kErrFileNotFound, path);
}

Status MakeThumbnail(const char* input, const char* output, int size) {
  Status st = RegularFile(input);
  if (st.Failed()) return st;
  VString puzzle(input);
  if (KindByExtension(input) == FileKind::kSavedGame) {
    st = PuzzleOfSavedGame(input, &puzzle);
    if (st.Failed()) return st;
    st = RegularFile(puzzle);
    if (st.Failed()) return st;
  }
  std::vector<uint8_t> file;
  st = ReadWholeFile(puzzle, file);
  if (st.Failed()) return st;
  PuzzleHeader header;
  st = ParsePuzzleHeader(file.data(), file.size(), puzzle, header, true);
  if (st.Failed()) return st;
  std::unique_ptr<BmpMem> picture;
  st = DecodeFittedPicture(file.data(), file.size(), header, size, size, &picture);
  if (st.Failed()) {
    // The decoders name the picture by the puzzle's title; the desktop wants the file.
    const int code = st.Take();
    return Status(code, puzzle);
  }
  if (picture == nullptr || picture->Surface() == nullptr) return Status(kErrBadFile, puzzle);
  const gfx::GfxStatus written = gfx::Png::Write(*picture->Surface(), output, true);
  if (written != gfx::GfxStatus::kOk) return Status(kErrShortWrite, output);
  return Status();
}

}  // namespace

int RunThumbnail(const char* input, const char* output, const char* size_text, FILE* err) {
  char* end = nullptr;
  errno = 0;
  const long size = std::strtol(size_text, &end, 10);
  if (errno != 0 || end == size_text || *end != 0 || size < 1 || size > kMaxThumbnailSize) {
    std::fprintf(err, "quorvandil: --thumbnail: SIZE must be a number from 1 to %d, not \"%s\"\n",
                 kMaxThumbnailSize, size_text);
    return 2;
  }
  const std::string in = plat::PathFromNative(input);
  const std::string out = plat::PathFromNative(output);
  Status st = MakeThumbnail(in.c_str(), out.c_str(), static_cast<int>(size));
  if (st.Ok()) return 0;
  const std::string text = plat::NativePath(st.Text().c_str());
  st.Take();
  std::fprintf(err, "quorvandil: %s\n", text.c_str());
  return 1;
}
