#include "game/host/RewardPlacement.h"

#include "engine/core/Log.h"

namespace game {
namespace {
// Stands in until the spawn manager is part of the game: nothing can be
// placed, so paid drops wait (timed grants retry) and the log says why.
class NoSpawnManager final : public RewardPlacer {
 public:
  bool Available() const override { return false; }
  void SpawnForReward(int, int) override {}
  bool SpawnTimedReward(bool, int, int) override { return false; }
};
}  // namespace

std::shared_ptr<RewardPlacer> MakeSpawnManagerPlacer() { return std::make_shared<NoSpawnManager>(); }

}  // namespace game
