/*
 * Hands a loot group's drop positions to the spawn manager once, and gathers those positions from
 * the markers below the group.
 */
#include "game/world/SpawnItemPoint.h"

#include <functional>

#include "engine/scene/GameObject.h"
#include "game/world/SpawnItemsManager.h"

namespace game {

void SpawnItemPoint::SpawnItems() {
  if (usedSpawn) return;
  if (SpawnItemsManager* m = SpawnItemsManager::instance.Get()) m->SpawnItems(spawnPoints);
  usedSpawn = true;
}

void SpawnItemPoint::CallMyMethod() {
  spawnPoints.clear();
  std::function<void(wr::GameObject&)> visit = [&](wr::GameObject& o) {
    // An inactive object hides its whole subtree. An object with two markers is listed twice and
    // so gets two rolls.
    if (!o.ActiveSelf()) return;
    for (RandomDrop* marker : o.GetComponents<RandomDrop>()) {
      (void)marker;
      spawnPoints.push_back(&o);
    }
    for (const auto& child : o.Children()) visit(*child);
  };
  visit(gameObject());
}

void SpawnItemPoint::DescribeFields(wr::FieldList<SpawnItemPoint>& f) {
  f.Add("spawnPoints", &SpawnItemPoint::spawnPoints).Add("usedSpawn", &SpawnItemPoint::usedSpawn);
}

}  // namespace game
