#include "engine/physics/Rigidbody.h"

#include "engine/physics/Physics.h"
#include "engine/physics/detail/WorldParts.h"

namespace wr {

using namespace physics_detail;

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
  if (PhysicsWorld* w = Physics::WorldOf(*Owner()->GetScene())) w->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::SetMass(float kg) { mass_ = kg > 0 ? kg : 1e-4f; }
void Rigidbody::SetKinematic(bool kinematic) { isKinematic_ = kinematic; }
void Rigidbody::SetUseGravity(bool use) { useGravity_ = use; }

Vec3 Rigidbody::Velocity() const { return rec_ ? ToWr(rec_->rb->getLinearVelocity()) : velocity_; }
void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  if (rec_ && !isKinematic_) {
    rec_->rb->setLinearVelocity(ToBt(v));
    rec_->rb->activate();
  }
}

Vec3 Rigidbody::AngularVelocity() const { return rec_ ? ToWr(rec_->rb->getAngularVelocity()) : angularVelocity_; }
void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (rec_ && !isKinematic_) {
    rec_->rb->setAngularVelocity(ToBt(w));
    rec_->rb->activate();
  }
}

void Rigidbody::AddForce(const Vec3& force) {
  if (!rec_ || isKinematic_) return;
  rec_->rb->applyCentralForce(ToBt(force));
  rec_->rb->activate();
}

void Rigidbody::AddImpulse(const Vec3& impulse) {
  if (!rec_ || isKinematic_) return;
  rec_->rb->applyCentralImpulse(ToBt(impulse));
  rec_->rb->activate();
}

void Rigidbody::WakeUp() {
  if (rec_) rec_->rb->activate(true);
}

bool Rigidbody::IsSleeping() const { return rec_ && !rec_->rb->isActive(); }

void Rigidbody::MovePosition(const Vec3& position) {
  if (!rec_) {
    transform().SetPosition(position);
    return;
  }
  rec_->movePending = rec_->hasMovePosition = true;
  rec_->movePosition = position;
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (!rec_) {
    transform().SetRotation(rotation);
    return;
  }
  rec_->movePending = rec_->hasMoveRotation = true;
  rec_->moveRotation = rotation;
}

void Rigidbody::SetPose(const Vec3& position, const Quat& rotation) {
  Transform& t = transform();
  t.SetPositionAndRotation(position, rotation);
  if (!rec_) return;
  btTransform pose = rec_->PhysicsFromScene(MakeTransform(position, rotation));
  btRigidBody& rb = *rec_->rb;
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  rb.activate();
  rec_->prevPose = rec_->currPose = pose;
  rec_->movePending = rec_->hasMovePosition = rec_->hasMoveRotation = false;
  rec_->writtenVersion = t.Version();
  if (rec_->inWorld) world_->GetImpl().world.updateSingleAabb(&rb);
}

Vec3 Rigidbody::Position() const {
  return rec_ ? ToWr(rec_->SceneFromPhysics(rec_->rb->getWorldTransform()).getOrigin()) : Owner()->transform().Position();
}
Quat Rigidbody::Rotation() const {
  return rec_ ? ToWr(rec_->SceneFromPhysics(rec_->rb->getWorldTransform()).getRotation())
              : Owner()->transform().Rotation();
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  if (rec_) return ToWr(rec_->rb->getWorldTransform().getOrigin());
  return Owner()->transform().Position();
}

Vec3 Rigidbody::LocalCenterOfMass() const { return rec_ ? ToWr(rec_->com.getOrigin()) : Vec3(0); }

Vec3 Rigidbody::PointVelocity(const Vec3& worldPoint) const {
  if (!rec_) return velocity_ + glm::cross(angularVelocity_, worldPoint - Owner()->transform().Position());
  const btRigidBody& rb = *rec_->rb;
  return ToWr(rb.getVelocityInLocalPoint(ToBt(worldPoint) - rb.getWorldTransform().getOrigin()));
}

}  // namespace wr
