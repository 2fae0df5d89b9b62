/*
 * Stores the mark in a tag component added when first set, so a null or untagged item reads as
 * unmarked.
 */
#include "game/world/WorldLoot.h"

#include "engine/scene/GameObject.h"
#include "game/world/JourneyWorldLootTag.h"

namespace game {

bool IsWorldLoot(const wr::GameObject* item) {
  const JourneyWorldLootTag* mark = item ? item->GetComponent<JourneyWorldLootTag>() : nullptr;
  return mark && mark->isWorldLoot;
}

void SetWorldLoot(wr::GameObject* item, bool flag) {
  if (!item) return;
  JourneyWorldLootTag* mark = item->GetComponent<JourneyWorldLootTag>();
  if (!mark) {
    // No tag already reads as false, so clearing adds none.
    if (!flag) return;
    mark = item->AddComponent<JourneyWorldLootTag>();
  }
  mark->isWorldLoot = flag;
}

}  // namespace game
