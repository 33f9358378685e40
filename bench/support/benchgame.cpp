#include "bench/support/benchgame.h"

#include <cstdio>

const std::string kBenchSample = std::string(QV_SOURCE_DIR) + "/data/samples/ladybird.puz";

std::unique_ptr<GameSession> NewBenchGame(int pieces, const std::string& puzzle) {
  auto game = std::make_unique<GameSession>();
  game->screen_width = game->client_width = 1920;
  game->screen_height = game->client_height = 1080;
  OpenRequest r;
  r.path = puzzle.c_str();
  r.level = -1;
  const std::string count = std::to_string(pieces);
  r.custom = count.c_str();
  r.options = OpenOptions(kCutClassic, true);
  Status st = game->OpenPuzzle(r);
  if (st.Failed()) {
    std::fprintf(stderr, "open: %d %s\n", st.Take(), st.Detail());
    return nullptr;
  }
  return game;
}
