/*
 * Ties the road spawner's component classes, each with wr::Component as its base, to string names
 * in the registry that TypeRegistry::Get returns.
 */
#include "game/world/WorldLibrary.h"

#include "engine/scene/TypeInfo.h"
#include "game/world/LootDrop.h"
#include "game/world/SpawnItemPoint.h"
#include "game/world/SpawnItemsManager.h"
#include "game/world/JourneyWorldLootTag.h"

namespace game {

void RegisterWorldLibrary() {
  auto& r = wr::TypeRegistry::Get();
  // The name is a separate string, so renaming the class leaves it as it was.
  r.Register<SpawnItemsManager, wr::Component>("SpawnItemsManager");
  r.Register<SpawnItemPoint, wr::Component>("SpawnItemPoint");
  r.Register<RandomDrop, wr::Component>("RandomDrop");
  r.Register<CarSpawnPoint, wr::Component>("CarSpawnPoint");
  r.Register<Spawner, wr::Component>("Spawner");
  r.Register<UnderTerrainTrigger, wr::Component>("UnderTerrainTrigger");
  r.Register<JourneyWorldLootTag, wr::Component>("JourneyWorldLootTag");
}

}  // namespace game
