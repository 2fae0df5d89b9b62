#include "game/host/RewardPlacement.h"

#include "game/world/SpawnItemsManager.h"

namespace game {
namespace {
// The play scene's spawn manager, looked up on every call: it is created and
// destroyed with the play scene.
class SpawnManagerPlacer final : public RewardPlacer {
 public:
  bool Available() const override { return SpawnItemsManager::instance.Get() != nullptr; }
  void SpawnForReward(int rewardIndex, int rewardCount) override {
    if (SpawnItemsManager* m = SpawnItemsManager::instance.Get()) m->SpawnForReward(rewardIndex, rewardCount);
  }
  bool SpawnTimedReward(bool carPart, int rewardIndex, int rewardCount) override {
    SpawnItemsManager* m = SpawnItemsManager::instance.Get();
    return m && m->SpawnTimedReward(carPart, rewardIndex, rewardCount);
  }
};
}  // namespace

std::shared_ptr<RewardPlacer> MakeSpawnManagerPlacer() {
  return std::make_shared<SpawnManagerPlacer>();
}

}  // namespace game
