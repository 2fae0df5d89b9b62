#pragma once
#include <memory>

#include "game/host/AdMapController.h"

namespace game {
// The placer that hands rewarded items to the play scene's spawn manager.
std::shared_ptr<RewardPlacer> MakeSpawnManagerPlacer();
}  // namespace game
