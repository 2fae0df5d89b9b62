#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"

namespace wr {


// Keeps a wheel's mesh on the collider's simulated pose (suspension, steer, spin).
// A pose it already holds is not written again: a parked car's wheels (and
// the mounting points under them) then count as still, and nothing that
// follows them works their place out anew every step.
class VehicleWheelVisual : public Component {
  WR_COMPONENT(VehicleWheelVisual)
 public:
  void SetWheel(WheelCollider* wheel);
  void LateUpdate() override;
  static void DescribeFields(FieldList<VehicleWheelVisual>& f) { f.Add("wheel", &VehicleWheelVisual::wheel_); }

 private:
  Handle<WheelCollider> wheel_;
  Vec3 shownPosition_{0};
  Quat shownRotation_{1, 0, 0, 0};
  uint64_t shownVersion_ = 0;  // the transform's version just after the last write
  bool shown_ = false;
};

}  // namespace wr
