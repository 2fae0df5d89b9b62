#pragma once

namespace game {

// The new-run wipe: deletes the whole store and writes back what outlives a
// run (lifetime odometer, achievements, counters, the chosen starter car and
// the settings that existed). The achievement tracker takes this operation
// over once it exists; until then new game and the game-over return call it
// here, and this is the only place that knows the rules.
struct RunWipe {
  static void ClearRun();
};

}  // namespace game
