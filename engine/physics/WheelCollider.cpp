/*
 * Ties a wheel's registration with the physics world to its enabled state, and answers pose and
 * body queries from stored simulation state when present, otherwise from the scene.
 */
#include "engine/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/WorldParts.h"

namespace wr {

void WheelCollider::OnEnable() {
  if (PhysicsWorld* w = Physics::WorldOf(*Owner()->GetScene())) w->AddWheel(*this);
}

void WheelCollider::OnDisable() {
  if (world_) world_->RemoveWheel(*this);
}

float WheelCollider::EffectiveRadius() const {
  // A mirrored (negative) scale still gives a positive radius: 0.35 at scale Y -2 gives 0.7, and
  // zero becomes 0.001.
  return std::max(radius * std::fabs(Owner()->transform().LossyScale().y), 1e-3f);
}

Rigidbody* WheelCollider::AttachedRigidbody() const {
  // Until body_ is set, each call searches again; without a world the answer is null.
  if (body_) return body_;
  return world_ ? physics_detail::WorldParts::FindBody(*world_, Owner()) : nullptr;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
  if (poseValid_ && wheelIndex_ >= 0) {
    position = posePosition_;
    rotation = poseRotation_;
    return;
  }
  // Not simulated yet: hanging at full suspension travel.
  const Transform& t = Owner()->transform();
  position = t.Position() - t.Up() * suspensionDistance;
  // Multiplied on the right, so steering turns about the mount's own Y axis, however the car is
  // tilted.
  rotation = t.Rotation() * AngleAxis(steerAngle, Vec3(0, 1, 0));
}

}  // namespace wr
