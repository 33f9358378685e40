// quorvandil-thumbnailer FILE OUTPUT SIZE: the file managers' thumbnailer, the same as
// `quorvandil --thumbnail` in a program that links only what a thumbnail needs, so that it
// starts in less than half the time the game takes (a folder of puzzles runs it once per file).
#include <cstdio>

#include "app/thumbnail.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("Usage: quorvandil-thumbnailer FILE OUTPUT SIZE\n", stderr);
    return 2;
  }
  return RunThumbnail(argv[1], argv[2], argv[3], stderr);
}
