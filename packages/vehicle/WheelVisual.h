#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/GameObject.h"

namespace wr {


// Keeps a wheel's mesh on the collider's simulated pose (suspension, steer, spin).
class VehicleWheelVisual : public Component {
  WR_COMPONENT(VehicleWheelVisual)
 public:
  void SetWheel(WheelCollider* wheel);
  void LateUpdate() override;
  static void DescribeFields(FieldList<VehicleWheelVisual>& f) { f.Add("wheel", &VehicleWheelVisual::wheel_); }

 private:
  Handle<WheelCollider> wheel_;
};

}  // namespace wr
