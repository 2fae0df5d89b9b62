/*
 * Registers the part's references and tuning values by name; AimItemInfo looks up "detailType"
 * through this table as a string, so renaming that entry would drop engine and wheel names from
 * the aim bubble.
 */
#include "game/interaction/CarDetail.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

void CarDetail::DescribeFields(wr::FieldList<CarDetail>& f) {
  f.Add("detector", &CarDetail::detector)
      .Add("detailCollider", &CarDetail::detailCollider)
      .Add("detailRB", &CarDetail::detailRB)
      .Add("detailType", &CarDetail::detailType)
      .Add("torque", &CarDetail::torque)
      .Add("FuelRashod", &CarDetail::FuelRashod)
      .Add("wheelRadius", &CarDetail::wheelRadius)
      .Add("wheelGrip", &CarDetail::wheelGrip);
}

}  // namespace game
