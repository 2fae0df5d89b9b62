#include "game/world/WorldLoot.h"

#include "engine/scene/GameObject.h"
#include "game/world/WorldLootMark.h"

namespace game {

bool IsWorldLoot(const wr::GameObject* item) {
  const WorldLootMark* mark = item ? item->GetComponent<WorldLootMark>() : nullptr;
  return mark && mark->worldLoot;
}

void SetWorldLoot(wr::GameObject* item, bool flag) {
  if (!item) return;
  WorldLootMark* mark = item->GetComponent<WorldLootMark>();
  if (!mark) {
    if (!flag) return;
    mark = item->AddComponent<WorldLootMark>();
  }
  mark->worldLoot = flag;
}

}  // namespace game
