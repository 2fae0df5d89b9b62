#pragma once

namespace game {

// The new-run wipe: deletes the whole store and writes back what outlives a
// run (lifetime odometer, achievements, counters, starter car, and the
// settings that existed). The achievements tracker will own this operation
// once it exists; until then new game and game-over return call it here.
struct RunWipe {
  static void ClearRun();
};

}  // namespace game
