#pragma once
#include "engine/scene/Component.h"

namespace wr {

// Marks a trigger collider on the same object as a ladder volume: while the
// player's capsule touches it, forward input climbs and gravity is off.
class Ladder : public Component {
  WR_COMPONENT(Ladder)
 public:
  static void DescribeFields(FieldList<Ladder>&) {}
};

}  // namespace wr
