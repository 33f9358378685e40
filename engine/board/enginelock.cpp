/*
 * Forwards both sides of the engine lock to the effect semaphore.
 */
#include "engine/board/enginelock.h"

#include "graphics/semaphore.h"

void EngineLock::Enter() {
  EffectSemaphore().Enter();
}

void EngineLock::Leave() {
  // With nothing held, an extra Leave does nothing.
  if (EffectSemaphore().Nesting() > 0) EffectSemaphore().Leave();
}

int EngineLock::Nesting() {
  return EffectSemaphore().Nesting();
}

bool EngineLock::BeginEffect() {
  return EffectSemaphore().Wait(kEffectWaitMs, true);
}

void EngineLock::EndEffect() {
  EffectSemaphore().Release();
}
