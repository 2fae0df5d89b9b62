#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace wr {

class PhysicsWorld;
namespace physics_detail {
struct WorldParts;
}
class Rigidbody;

// One wheel of a vehicle: a suspension ray cast downward (the body's -Y)
// from this object's position. The wheel belongs to the nearest Rigidbody
// above it. The radius is in this object's local scale (radius x lossy
// scale Y); a tiny radius lets the body rest on its own shell.
class WheelCollider : public Component {
  WR_COMPONENT(WheelCollider)
 public:
  float radius = 0.35f;              // metres before scale
  float suspensionDistance = 0.2f;   // metres of travel below the mount point
  float spring = 35000;              // N/m
  float damper = 4500;               // N*s/m
  float friction = 2.0f;             // tyre grip coefficient
  float motorTorque = 0;             // N*m, positive drives forward (+Z)
  float brakeTorque = 0;             // N*m
  float steerAngle = 0;              // degrees, positive turns right (+X)

  float EffectiveRadius() const;
  bool IsGrounded() const { return grounded_; }
  // Last ground contact in world space; valid while grounded.
  Vec3 ContactPoint() const { return contactPoint_; }
  Vec3 ContactNormal() const { return contactNormal_; }
  // Centre of the wheel and its spin/steer rotation, for the wheel's visual.
  void GetWorldPose(Vec3& position, Quat& rotation) const;
  Rigidbody* AttachedRigidbody() const;
  // Wheel speed in revolutions per minute.
  float Rpm() const { return rpm_; }

  void OnEnable() override;
  void OnDisable() override;

  static void DescribeFields(FieldList<WheelCollider>& f) {
    f.Add("radius", &WheelCollider::radius)
        .Add("suspensionDistance", &WheelCollider::suspensionDistance)
        .Add("spring", &WheelCollider::spring)
        .Add("damper", &WheelCollider::damper)
        .Add("friction", &WheelCollider::friction)
        .Add("motorTorque", &WheelCollider::motorTorque)
        .Add("brakeTorque", &WheelCollider::brakeTorque)
        .Add("steerAngle", &WheelCollider::steerAngle);
  }

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::WorldParts;
  PhysicsWorld* world_ = nullptr;
  Rigidbody* body_ = nullptr;  // valid while attached (the world clears it)
  int wheelIndex_ = -1;
  bool grounded_ = false;
  Vec3 contactPoint_{0};
  Vec3 contactNormal_{0, 1, 0};
  Vec3 posePosition_{0};
  Quat poseRotation_{1, 0, 0, 0};
  bool poseValid_ = false;
  float rpm_ = 0;
};

}  // namespace wr
