// resart: writes the built-in cursor, icon and button pictures as PNG files into a folder (the
// program's data/res when run from the source tree), one file per picture. With --sheet FILE
// it also writes every picture side by side, enlarged four times, for looking at them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "framework/app.h"
#include "platform/gfx/png.h"

namespace {

const char* const kNames[] = {"grab",      "hand", "pin",        "busy",       "cursor300",
                              "cursor301", "icon", "buttons101", "buttons102", "buttons104"};

}  // namespace

int main(int argc, char** argv) {
  std::string folder = "data/res";
  std::string sheet;
  for (int i = 1; i < argc; i++) {
    if (!std::strcmp(argv[i], "--sheet") && i + 1 < argc)
      sheet = argv[++i];
    else
      folder = argv[i];
  }
  constexpr int kZoom = 4, kCell = App::kCursorSize * kZoom + 8;
  // Each picture gets a cell of a cursor's size, or wider for the button strips.
  std::unique_ptr<gfx::Surface> pictures[std::size(kNames)];
  gfx::Pt hots[std::size(kNames)];
  int sheet_w = 0;
  for (size_t i = 0; i < std::size(kNames); i++) {
    pictures[i] = App::BuiltInPicture(kNames[i], &hots[i]);
    if (pictures[i]) sheet_w += std::max(kCell, pictures[i]->Width() * kZoom + 8);
  }
  auto board = gfx::Surface::Create(std::max(sheet_w, 1), kCell, 32);
  if (board) board->Fill(gfx::MakePixel(0, 128, 128));
  int failures = 0, left = 0;
  for (size_t i = 0; i < std::size(kNames); i++) {
    const std::unique_ptr<gfx::Surface>& s = pictures[i];
    gfx::Pt hot = hots[i];
    std::string path = folder + "/" + App::ResourceFile(kNames[i]);
    if (!s || gfx::Png::Write(*s, path) != gfx::GfxStatus::kOk) {
      std::fprintf(stderr, "resart: cannot write %s\n", path.c_str());
      failures++;
      continue;
    }
    std::printf("%s  hot spot %d,%d\n", path.c_str(), hot.x, hot.y);
    if (!board) continue;
    for (int y = 0; y < s->Height() * kZoom; y++)
      for (int x = 0; x < s->Width() * kZoom; x++) {
        gfx::Pixel p = s->Get(x / kZoom, y / kZoom);
        if (p == 0xFF00FF) continue;
        board->Set(left + 4 + x, 4 + y, p);
      }
    board->Set(left + 4 + hot.x * kZoom + 1, 4 + hot.y * kZoom + 1, 0x00FF00);
    left += std::max(kCell, s->Width() * kZoom + 8);
  }
  if (!sheet.empty() && board && gfx::Png::Write(*board, sheet) != gfx::GfxStatus::kOk) failures++;
  return failures ? 1 : 0;
}
