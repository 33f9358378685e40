#pragma once

#include "platform/gfx/dc.h"

class Window;

// Keeps windows' colours right on palette displays. Our screen is true colour, so there is
// never a palette to select, realize or broadcast: every operation here does nothing and
// reports that no colour changed. The interface stays so that the windows that use palettes
// keep their calls.
class PaletteManager {
 public:
  // Selects the program's palette into the context (as a background palette when asked).
  void Select(gfx::Dc* dc, bool background) const;
  // Realizes the selected palette; the number of colours that changed.
  int Realize(gfx::Dc* dc) const;
  // Realizes the palette anew in every registered window but except, telling each of them.
  void Broadcast(Window* except) const;
  // The answer to the platform's query for a new palette.
  bool QueryNewPalette() const { return true; }
  void Register(Window* window);
  void Unregister(Window* window);
};

// The program's one palette manager.
PaletteManager& Palettes();
