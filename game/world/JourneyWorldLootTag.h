#pragma once
#include "engine/scene/Component.h"

namespace game {

// Carries the world-loot mark on an item (see WorldLoot.h).
class JourneyWorldLootTag : public wr::Component {
  WR_COMPONENT(JourneyWorldLootTag)
 public:
  bool isWorldLoot = false;

  static void DescribeFields(wr::FieldList<JourneyWorldLootTag>& f) { f.Add("isWorldLoot", &JourneyWorldLootTag::isWorldLoot); }
};

}  // namespace game
