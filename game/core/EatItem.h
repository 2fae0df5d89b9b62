#pragma once
#include "engine/scene/Component.h"

namespace game {

// An edible object (tagged "Eat" in the scene): health and hydration it restores.
class EatItem : public wr::Component {
  WR_COMPONENT(EatItem)
 public:
  float Eat = 0;    // health points
  float Water = 0;  // hydration points

  static void DescribeFields(wr::FieldList<EatItem>& f) { f.Add("Eat", &EatItem::Eat).Add("Water", &EatItem::Water); }
};

}  // namespace game
