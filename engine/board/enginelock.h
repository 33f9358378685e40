#pragma once

// The engine lock: the program-wide semaphore the user-interface thread holds from picking a
// piece to dropping it and during modal operations, so that no screen effect draws while a
// piece is held. The holder's side nests; effects on their own threads wait a bounded time.
class EngineLock {
 public:
  // How long the outermost holder waits before going on regardless.
  static constexpr int kHolderWaitMs = 5000;
  // How long an effect thread waits before giving up its drawing.
  static constexpr int kEffectWaitMs = 3500;

  // User-interface thread: only the outermost Enter waits; only the outermost Leave frees.
  static void Enter();
  static void Leave();
  static int Nesting();
  // Effect threads: takes the lock for one effect; false when it stayed taken too long.
  [[nodiscard]] static bool BeginEffect();
  static void EndEffect();
};
