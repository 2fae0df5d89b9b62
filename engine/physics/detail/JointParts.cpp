#include <algorithm>
#include <cmath>

#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/WorldParts.h"

namespace wr::physics_detail {

namespace {
// Bullet's frame of the body, at its centre of mass, placed by the body's
// transform: anchors are points of the object, wherever its mass is.
btTransform BodyPose(const Rigidbody& body, const BodyRecord& rec) {
  const Transform& t = body.Owner()->transform();
  return rec.PhysicsFromScene(MakeTransform(t.Position(), t.Rotation()));
}

// A basis whose Z column is `axis`.
btMatrix3x3 BasisAlong(const btVector3& axis) {
  btVector3 z = axis.length2() > 1e-12f ? axis.normalized() : btVector3(1, 0, 0);
  btVector3 x, y;
  btPlaneSpace1(z, x, y);
  return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

void SetAxisMotion(btGeneric6DofSpring2Constraint& c, int axis, JointMotion motion, float limit) {
  switch (motion) {
    case JointMotion::Locked: c.setLimit(axis, 0, 0); break;
    case JointMotion::Limited: c.setLimit(axis, -limit, limit); break;
    case JointMotion::Free: c.setLimit(axis, 1, -1); break;  // lower above upper frees the axis
  }
}

// The mass an axis of the joint moves, as Bullet's spring weighs it: for a
// turn, the body's inertia about the axis plus its mass at the distance of
// the joint's frame from its centre of mass.
btScalar AxisMass(const btGeneric6DofSpring2Constraint& c, int axis) {
  const btRigidBody& a = c.getRigidBodyA();
  const btRigidBody& b = c.getRigidBodyB();
  const bool turn = axis >= 3;
  auto mass = [&](const btRigidBody& body, const btTransform& frame) -> btScalar {
    if (body.getInvMass() == 0) return 0;
    btScalar m = 1 / body.getInvMass();
    if (!turn) return m;
    const btVector3 ax = c.getAxis(axis - 3);
    const btScalar r2 = (frame.getOrigin() - body.getCenterOfMassPosition()).length2();
    const btScalar inv = (body.getInvInertiaTensorWorld() * ax).length();
    return m * r2 + (inv > 0 ? 1 / inv : 0);
  };
  const btScalar ma = mass(a, c.getCalculatedTransformA());
  const btScalar mb = mass(b, c.getCalculatedTransformB());
  if (ma == 0) return mb;
  if (mb == 0) return ma;
  return ma * mb / (ma + mb);
}

// A drive is a spring and a damper, which Bullet takes explicitly: a spring
// so stiff, or a damper so strong, that one step would carry the body past
// its target overshoots further every step and winds a light part up
// without bound (a 200 g pack in the hand spun up to thousands of turns a
// second). Each axis's drive is held to what one step can take for the mass
// it moves: the damper at most stops the axis in one step, the spring at
// most brings it to its target in one. Heavy parts keep their drive as set;
// a light one is then held as firmly as a step allows. The force cap turns
// into a softer spring once the error is large.
void ApplyDrive(btGeneric6DofSpring2Constraint& c, int axis, const JointDrive& d, float error, float dt) {
  bool on = d.positionSpring > 0 || d.positionDamper > 0;
  c.enableSpring(axis, on);
  if (!on) return;
  float k = std::max(d.positionSpring, 0.0f);
  float damper = std::max(d.positionDamper, 0.0f);
  float cap = std::max(d.maximumForce, 0.0f);
  if (k * std::fabs(error) > cap) k = std::fabs(error) > 1e-6f ? cap / std::fabs(error) : k;
  const btScalar m = AxisMass(c, axis);
  if (m > 0 && dt > 0) {
    k = std::min<btScalar>(k, m / (dt * dt));
    damper = std::min<btScalar>(damper, m / dt);
  }
  c.setStiffness(axis, k, false);
  c.setDamping(axis, damper, false);
}
}  // namespace

void WorldParts::DestroyConstraint(PhysicsWorld& w, JointRecord& rec) {
  if (rec.constraint) {
    w.GetImpl().world.removeConstraint(rec.constraint.get());
    rec.constraint.reset();
  }
  for (BodyRecord* b : {rec.a, rec.b})
    if (b) {
      auto& list = b->joints;
      list.erase(std::remove(list.begin(), list.end(), &rec), list.end());
    }
  rec.a = rec.b = nullptr;
  rec.dirty = true;
}

void WorldParts::FormJoint(PhysicsWorld& w, JointRecord& rec) {
  DestroyConstraint(w, rec);
  Joint& joint = *rec.owner;
  Rigidbody* own = nullptr;
  for (Rigidbody* rb : joint.Owner()->GetComponents<Rigidbody>())
    if (rb->rec_ && rb->world_ == &w) own = rb;
  Rigidbody* other = joint.connectedBody_.Get();
  if (!own || !own->rec_->inWorld) return;
  if (other && (!other->rec_ || other->world_ != &w || !other->rec_->inWorld)) return;
  if (other == own) return;

  btTransform poseA = BodyPose(*own, *own->rec_);
  Vec3 anchorWorld = joint.Owner()->transform().TransformPoint(joint.anchor_);
  if (joint.autoConfigureConnectedAnchor_)
    joint.connectedAnchor_ = other ? other->Owner()->transform().InverseTransformPoint(anchorWorld) : anchorWorld;
  Vec3 connectedWorld =
      other ? other->Owner()->transform().TransformPoint(joint.connectedAnchor_) : joint.connectedAnchor_;
  btTransform poseB = other ? BodyPose(*other, *other->rec_) : btTransform::getIdentity();

  btMatrix3x3 basisA = btMatrix3x3::getIdentity();
  if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) basisA = BasisAlong(ToBt(hinge->axis));
  btTransform frameA(basisA, poseA.inverse() * ToBt(anchorWorld));
  // Frame B starts aligned with frame A so that the joint forms at rest.
  btMatrix3x3 basisB = poseB.getBasis().transpose() * poseA.getBasis() * basisA;
  btTransform frameB(basisB, poseB.inverse() * ToBt(connectedWorld));

  btRigidBody& rbA = *own->rec_->rb;
  btRigidBody& rbB = other ? *other->rec_->rb : btTypedConstraint::getFixedBody();
  if (auto* cj = dynamic_cast<ConfigurableJoint*>(&joint)) {
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(rbA, rbB, frameA, frameB, RO_XYZ);
    rec.constraint = std::move(c);
    (void)cj;
  } else if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
    auto c = std::make_unique<btHingeConstraint>(rbA, rbB, frameA, frameB);
    (void)hinge;
    rec.constraint = std::move(c);
  } else {
    return;
  }
  rec.a = own->rec_;
  rec.b = other ? other->rec_ : nullptr;
  rec.a->joints.push_back(&rec);
  if (rec.b) rec.b->joints.push_back(&rec);
  rec.dirty = false;
  w.GetImpl().world.addConstraint(rec.constraint.get(), !joint.enableCollision_);
  rbA.activate(true);
  if (other) rbB.activate(true);
}

void WorldParts::ApplyJointDrives(PhysicsWorld& w, float dt) {
  for (JointRecord* rec : w.GetImpl().joints) {
    if (!rec->constraint) continue;
    if (auto* cj = dynamic_cast<ConfigurableJoint*>(rec->owner)) {
      auto& c = static_cast<btGeneric6DofSpring2Constraint&>(*rec->constraint);
      c.calculateTransforms();
      const JointMotion lin[3] = {cj->xMotion, cj->yMotion, cj->zMotion};
      const JointMotion ang[3] = {cj->angularXMotion, cj->angularYMotion, cj->angularZMotion};
      const JointDrive* drives[6] = {&cj->xDrive,         &cj->yDrive,         &cj->zDrive,
                                     &cj->angularXDrive, &cj->angularYZDrive, &cj->angularYZDrive};
      if (cj->targetPosition != rec->appliedTarget) {
        rec->appliedTarget = cj->targetPosition;
        for (BodyRecord* end : {rec->a, rec->b})
          if (end) end->rb->activate();
      }
      float angLimit = cj->angularLimit * kDeg2Rad;
      for (int i = 0; i < 3; ++i) {
        SetAxisMotion(c, i, lin[i], std::max(cj->linearLimit, 0.0f));
        SetAxisMotion(c, 3 + i, ang[i], std::max(angLimit, 0.0f));
        float target = cj->targetPosition[i];
        c.setEquilibriumPoint(i, target);
        ApplyDrive(c, i, *drives[i], target - c.getRelativePivotPosition(i), dt);
        c.setEquilibriumPoint(3 + i, 0);
        ApplyDrive(c, 3 + i, *drives[3 + i], c.getAngle(i), dt);
      }
    } else if (auto* hinge = dynamic_cast<HingeJoint*>(rec->owner)) {
      auto& c = static_cast<btHingeConstraint&>(*rec->constraint);
      if (hinge->useLimits)
        c.setLimit(hinge->minAngle * kDeg2Rad, hinge->maxAngle * kDeg2Rad);
      else
        c.setLimit(1, -1);  // lower above upper: no limit
    }
  }
}

}  // namespace wr::physics_detail
