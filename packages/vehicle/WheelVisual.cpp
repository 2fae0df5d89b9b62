/*
 * Copies a wheel collider's world pose onto its mesh in LateUpdate, skipping writes that would
 * change nothing.
 */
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
  Transform& t = transform();
  // The version test forces a rewrite if something else has moved the transform since.
  if (shown_ && t.Version() == shownVersion_ && p == shownPosition_ && q == shownRotation_) return;
  t.SetPositionAndRotation(p, q);
  shownPosition_ = p;
  shownRotation_ = q;
  shownVersion_ = t.Version();
  shown_ = true;
}

}  // namespace wr
