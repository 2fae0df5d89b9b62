#include "packages/vehicle/WheelVisual.h"

#include "engine/physics/WheelCollider.h"

namespace wr {

void VehicleWheelVisual::SetWheel(WheelCollider* wheel) { wheel_ = Handle<WheelCollider>(wheel); }

void VehicleWheelVisual::LateUpdate() {
  WheelCollider* w = wheel_.Get();
  if (!w || !w->AttachedRigidbody()) return;
  Vec3 p;
  Quat q;
  w->GetWorldPose(p, q);
  transform().SetPositionAndRotation(p, q);
}

}  // namespace wr
