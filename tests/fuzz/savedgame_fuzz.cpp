// Any bytes as a saved game (after unscrambling): the fields, the pieces and the pile, the saved
// items of its header and the password check must give a status and stay inside the bytes.
#include <cstddef>
#include <cstdint>

#include "foundation/errorbox.h"
#include "puzzle/savedgame.h"

namespace {
void Quiet(const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetErrorBoxHandler(Quiet);
  SavedGame game;
  Status st = ParseSavedGame(data, size, "fuzz", game);
  if (st.Failed()) {
    st.Take();
    return 0;
  }
  SavedItems items;
  VString rest;
  ParseSavedItems(game.header_text.c_str(), items, &rest);
  for (int n : {1, 4, 64, 1000}) {
    SavedGame copy = game;
    ReadSavedPieces(copy, n, "fuzz").Take();
  }
  (void)PasswordMatches(game.password, "secret");
  (void)PasswordMatches(game.password, "");
  return 0;
}
