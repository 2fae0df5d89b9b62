#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace wr {

class PhysicsWorld;
namespace physics_detail {
struct WorldParts;
struct BodyRecord;
}

enum class RigidbodyInterpolation : uint8_t { None, Interpolate };
enum class CollisionDetectionMode : uint8_t { Discrete, ContinuousDynamic };

// A simulated body. It is the motion state of its object: after every step
// the object's transform takes the body's pose; a kinematic body instead
// follows its transform. Colliders on this object and on children without a
// body of their own make up its shape.
class Rigidbody : public Component {
  WR_COMPONENT(Rigidbody)
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  void SetMass(float kg);
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  RigidbodyInterpolation Interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }
  CollisionDetectionMode CollisionDetection() const { return collisionDetection_; }
  void SetCollisionDetection(CollisionDetectionMode m);

  // World-space metres per second and radians per second. The velocity is
  // that of the centre of mass, which for a body built off its own origin (a
  // panel on its hinge edge) is not where its object's origin is: a panel
  // spinning in place has no velocity, though its hinge edge swings round.
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 AngularVelocity() const;
  void SetAngularVelocity(const Vec3& w);

  // At the centre of mass. Force in newtons, applied over the next step; impulse in N*s, at once.
  void AddForce(const Vec3& force);
  void AddImpulse(const Vec3& impulse);
  void WakeUp();
  bool IsSleeping() const;

  // Take effect at the next step (a kinematic body gets the velocity that reaches them).
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);
  // Teleport: the body and its object jump now; interpolation starts over.
  void SetPose(const Vec3& position, const Quat& rotation);
  // The pose of the body's object (its origin) as the simulation has it.
  Vec3 Position() const;
  Quat Rotation() const;
  // The centre of mass: the middle of the body's solid shapes (volume
  // weighted), except on a car riding on wheels, whose origin it stays at.
  // Forces, impulses and the spin act there.
  Vec3 WorldCenterOfMass() const;
  Vec3 LocalCenterOfMass() const;
  // Velocity of a world point carried by the body (m/s): the centre's plus the spin's.
  Vec3 PointVelocity(const Vec3& worldPoint) const;

  PhysicsWorld* World() const { return world_; }

  void OnEnable() override;
  void OnDisable() override;
  void FieldsWritten() override { SettingsChanged(); }

  static void DescribeFields(FieldList<Rigidbody>& f) {
    f.Add("mass", &Rigidbody::mass_)
        .Add("isKinematic", &Rigidbody::isKinematic_)
        .Add("useGravity", &Rigidbody::useGravity_)
        .Add("drag", &Rigidbody::drag_)
        .Add("angularDrag", &Rigidbody::angularDrag_)
        .Add("interpolation", &Rigidbody::interpolation_)
        .Add("collisionDetection", &Rigidbody::collisionDetection_)
        .Add("velocity", &Rigidbody::velocity_)
        .Add("angularVelocity", &Rigidbody::angularVelocity_);
  }

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::WorldParts;
  // The physics step applies the settings at its next body pass.
  void SettingsChanged();
  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
  // Configured start velocities; while simulated the body's own values rule.
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};

  PhysicsWorld* world_ = nullptr;
  physics_detail::BodyRecord* rec_ = nullptr;
};

}  // namespace wr
