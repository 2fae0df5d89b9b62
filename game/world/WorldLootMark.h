#pragma once
#include "engine/scene/Component.h"

namespace game {

// Carries the world-loot mark on an item (see WorldLoot.h).
class WorldLootMark : public wr::Component {
  WR_COMPONENT(WorldLootMark)
 public:
  bool worldLoot = false;

  static void DescribeFields(wr::FieldList<WorldLootMark>& f) { f.Add("worldLoot", &WorldLootMark::worldLoot); }
};

}  // namespace game
