/*
 * Connects joints to the physics world of their scene. Setters only store a value and mark the
 * joint's record and the world dirty; the constraint itself is dealt with when the world's next
 * Step resolves.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/Physics.h"
#include "engine/physics/detail/WorldParts.h"

namespace wr {

using namespace physics_detail;

Joint::~Joint() = default;

void Joint::OnEnable() {
  if (PhysicsWorld* w = Physics::WorldOf(*Owner()->GetScene())) w->AddJoint(*this);
}

void Joint::OnDisable() {
  if (world_) world_->RemoveJoint(*this);
}

void Joint::Rebuild() {
  // An unregistered joint has nothing to mark: the stored fields wait, and AddJoint marks the
  // world dirty when it registers.
  if (!rec_) return;
  rec_->dirty = true;
  world_->MarkDirty();
}

bool Joint::Formed() const { return rec_ && rec_->constraint; }

void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  Rebuild();
}
void Joint::SetAnchor(const Vec3& a) {
  anchor_ = a;
  Rebuild();
}
void Joint::SetConnectedAnchor(const Vec3& a) {
  connectedAnchor_ = a;
  Rebuild();
}
void Joint::SetAutoConfigureConnectedAnchor(bool on) {
  autoConfigureConnectedAnchor_ = on;
  Rebuild();
}
void Joint::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Rebuild();
}

float HingeJoint::Angle() const {
  const JointRecord* rec = Record();
  // Being registered is not enough, as the record can exist without a constraint.
  if (!rec || !rec->constraint) return 0;
  auto& hinge = static_cast<btHingeConstraint&>(*rec->constraint);
  return hinge.getHingeAngle() * kRad2Deg;
}

}  // namespace wr
