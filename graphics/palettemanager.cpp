/*
 * Empty bodies for the palette calls: arguments are ignored, Register remembers no window, and
 * Realize answers that 0 colours changed.
 */
#include "graphics/palettemanager.h"

void PaletteManager::Select(gfx::Dc* /*dc*/, bool /*background*/) const {}

int PaletteManager::Realize(gfx::Dc* /*dc*/) const {
  return 0;
}

void PaletteManager::Broadcast(Window* /*except*/) const {}

void PaletteManager::Register(Window* /*window*/) {}

void PaletteManager::Unregister(Window* /*window*/) {}

PaletteManager& Palettes() {
  static PaletteManager manager;
  return manager;
}
