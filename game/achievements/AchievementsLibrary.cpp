/*
 * Enters the four achievement components in the engine's type registry under their string names,
 * each with wr::Component as its base.
 */
#include "game/achievements/AchievementsLibrary.h"

#include "engine/scene/TypeInfo.h"
#include "game/achievements/AchievementSystem.h"
#include "game/achievements/AchievementUI.h"

namespace game {

void RegisterAchievementsLibrary() {
  auto& r = wr::TypeRegistry::Get();
  r.Register<AchievementSystem, wr::Component>("AchievementSystem");
  r.Register<AchievementElement, wr::Component>("AchievementElement");
  r.Register<AchievementUI, wr::Component>("AchievementUI");
  r.Register<AchievementUIElement, wr::Component>("AchievementUIElement");
}

}  // namespace game
