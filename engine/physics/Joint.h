#pragma once
#include <limits>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace wr {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct WorldParts;
struct JointRecord;
}

// Base of the joints. A joint ties the Rigidbody on its own object to the
// connected body, or to the world when there is none. Anchors are in the
// local space of their bodies (the connected anchor is in world space when
// there is no connected body).
class Joint : public Component {
  WR_COMPONENT(Joint)
 public:
  ~Joint() override;

  Rigidbody* ConnectedBody() const { return connectedBody_.Get(); }
  void SetConnectedBody(Rigidbody* body);
  const Vec3& Anchor() const { return anchor_; }
  void SetAnchor(const Vec3& a);
  const Vec3& ConnectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(const Vec3& a);
  // When set, the connected anchor is computed to sit where the anchor is when the joint forms.
  bool AutoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  void SetAutoConfigureConnectedAnchor(bool on);
  bool EnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool on);
  // Rebuilds the constraint at the next step (after anchors or bodies changed).
  void Rebuild();
  // True while the constraint exists in the world.
  bool Formed() const;

  void OnEnable() override;
  void OnDisable() override;

  static void DescribeFields(FieldList<Joint>& f) {
    f.Add("connectedBody", &Joint::connectedBody_)
        .Add("anchor", &Joint::anchor_)
        .Add("connectedAnchor", &Joint::connectedAnchor_)
        .Add("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_)
        .Add("enableCollision", &Joint::enableCollision_);
  }

 protected:
  Joint() = default;
  const physics_detail::JointRecord* Record() const { return rec_; }

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::WorldParts;
  Handle<Rigidbody> connectedBody_;
  Vec3 anchor_{0};
  Vec3 connectedAnchor_{0};
  bool autoConfigureConnectedAnchor_ = true;
  bool enableCollision_ = false;
  PhysicsWorld* world_ = nullptr;
  physics_detail::JointRecord* rec_ = nullptr;
};

enum class JointMotion : uint8_t { Locked, Limited, Free };

// A spring toward the target: force = spring * error - damper * speed, capped by maximumForce.
struct JointDrive {
  float positionSpring = 0;
  float positionDamper = 0;
  float maximumForce = std::numeric_limits<float>::max();
  static void DescribeFields(FieldList<JointDrive>& f) {
    f.Add("positionSpring", &JointDrive::positionSpring)
        .Add("positionDamper", &JointDrive::positionDamper)
        .Add("maximumForce", &JointDrive::maximumForce);
  }
};

// Six axes in the frame of the joint's own body. Linear axes measure where
// the connected anchor sits relative to the anchor; a limited linear axis
// keeps that within +-linearLimit metres.
class ConfigurableJoint : public Joint {
  WR_COMPONENT(ConfigurableJoint)
 public:
  JointMotion xMotion = JointMotion::Free, yMotion = JointMotion::Free, zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free, angularYMotion = JointMotion::Free,
              angularZMotion = JointMotion::Free;
  float linearLimit = 0;   // metres
  float angularLimit = 0;  // degrees either way, for limited angular axes
  JointDrive xDrive, yDrive, zDrive;
  JointDrive angularXDrive, angularYZDrive;  // springs toward the rotation held when the joint formed
  // Where the drives pull the connected anchor, relative to the anchor, in the joint body's frame.
  Vec3 targetPosition{0};

  void SetTargetPosition(const Vec3& t) { targetPosition = t; }

  static void DescribeFields(FieldList<ConfigurableJoint>& f) {
    f.Add("xMotion", &ConfigurableJoint::xMotion)
        .Add("yMotion", &ConfigurableJoint::yMotion)
        .Add("zMotion", &ConfigurableJoint::zMotion)
        .Add("angularXMotion", &ConfigurableJoint::angularXMotion)
        .Add("angularYMotion", &ConfigurableJoint::angularYMotion)
        .Add("angularZMotion", &ConfigurableJoint::angularZMotion)
        .Add("linearLimit", &ConfigurableJoint::linearLimit)
        .Add("angularLimit", &ConfigurableJoint::angularLimit)
        .Add("xDrive", &ConfigurableJoint::xDrive)
        .Add("yDrive", &ConfigurableJoint::yDrive)
        .Add("zDrive", &ConfigurableJoint::zDrive)
        .Add("angularXDrive", &ConfigurableJoint::angularXDrive)
        .Add("angularYZDrive", &ConfigurableJoint::angularYZDrive)
        .Add("targetPosition", &ConfigurableJoint::targetPosition);
  }
};

// Rotation about one axis (in the joint body's frame) through the anchor.
class HingeJoint : public Joint {
  WR_COMPONENT(HingeJoint)
 public:
  Vec3 axis{1, 0, 0};
  bool useLimits = false;
  float minAngle = 0;  // degrees, relative to the pose when the joint formed
  float maxAngle = 0;
  // Current angle in degrees (0 until formed).
  float Angle() const;

  static void DescribeFields(FieldList<HingeJoint>& f) {
    f.Add("axis", &HingeJoint::axis)
        .Add("useLimits", &HingeJoint::useLimits)
        .Add("minAngle", &HingeJoint::minAngle)
        .Add("maxAngle", &HingeJoint::maxAngle);
  }
};

}  // namespace wr
