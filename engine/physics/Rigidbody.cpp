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

void Rigidbody::SettingsChanged() {
  if (rec_) WorldParts::NoteSync(*rec_);
}
void Rigidbody::SetMass(float kg) {
  mass_ = kg > 0 ? kg : 1e-4f;
  SettingsChanged();
}
void Rigidbody::SetKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  SettingsChanged();
}
void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  SettingsChanged();
}
void Rigidbody::SetDrag(float drag) {
  drag_ = drag;
  SettingsChanged();
}
void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  SettingsChanged();
}
void Rigidbody::SetCollisionDetection(CollisionDetectionMode m) {
  collisionDetection_ = m;
  SettingsChanged();
}

namespace {
// Changes of velocity smaller than these neither wake a sleeping body nor
// restart an awake one's count towards sleep. Game code that trims a
// resting body's motion every step (a parked car's stability aids and drag,
// the walker's push cap) must not keep it awake for ever; a sleeping body's
// velocity is zero and stays so, so a change this small on it is dropped.
constexpr float kWakeSpeed = 0.02f;  // m/s
constexpr float kWakeSpin = 0.02f;   // rad/s

// Whether a change of velocity by `delta` on `rb` is applied, waking the body if it counts.
bool Nudge(btRigidBody& rb, const btVector3& delta, float threshold) {
  const bool counts = delta.length2() > threshold * threshold;
  if (counts) rb.activate();
  return counts || rb.isActive();
}
}  // namespace

Vec3 Rigidbody::Velocity() const { return rec_ ? ToWr(rec_->rb->getLinearVelocity()) : velocity_; }
void Rigidbody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  if (!rec_ || isKinematic_) return;
  btRigidBody& rb = *rec_->rb;
  if (Nudge(rb, ToBt(v) - rb.getLinearVelocity(), kWakeSpeed)) rb.setLinearVelocity(ToBt(v));
}

Vec3 Rigidbody::AngularVelocity() const { return rec_ ? ToWr(rec_->rb->getAngularVelocity()) : angularVelocity_; }
void Rigidbody::SetAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (!rec_ || isKinematic_) return;
  btRigidBody& rb = *rec_->rb;
  if (Nudge(rb, ToBt(w) - rb.getAngularVelocity(), kWakeSpin)) rb.setAngularVelocity(ToBt(w));
}

void Rigidbody::AddForce(const Vec3& force) {
  if (!rec_ || isKinematic_) return;
  btRigidBody& rb = *rec_->rb;
  // What the force adds to the velocity over one step.
  const float dt = world_ ? world_->GetImpl().lastDt : 0.02f;
  if (Nudge(rb, ToBt(force) * (rb.getInvMass() * dt), kWakeSpeed)) rb.applyCentralForce(ToBt(force));
}

void Rigidbody::AddImpulse(const Vec3& impulse) {
  if (!rec_ || isKinematic_) return;
  btRigidBody& rb = *rec_->rb;
  if (Nudge(rb, ToBt(impulse) * rb.getInvMass(), kWakeSpeed)) rb.applyCentralImpulse(ToBt(impulse));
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
  WorldParts::NoteSync(*rec_);
}

void Rigidbody::MoveRotation(const Quat& rotation) {
  if (!rec_) {
    transform().SetRotation(rotation);
    return;
  }
  rec_->movePending = rec_->hasMoveRotation = true;
  rec_->moveRotation = rotation;
  WorldParts::NoteSync(*rec_);
}

void Rigidbody::SetPose(const Vec3& position, const Quat& rotation) {
  Transform& t = transform();
  t.SetPositionAndRotation(position, rotation);
  if (!rec_) return;
  btTransform pose = rec_->PhysicsFromScene(MakeTransform(position, rotation));
  btRigidBody& rb = *rec_->rb;
  if (rec_->inWorld) WorldParts::WakeBodiesAround(*world_, rb);  // what rested on it where it was
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  rb.activate(true);  // forced: a kinematic body put down somewhere new meets what is there
  rec_->prevPose = rec_->currPose = pose;
  ++rec_->poseCount;
  rec_->movePending = rec_->hasMovePosition = rec_->hasMoveRotation = false;
  rec_->writtenVersion = t.Version();
  if (rec_->inWorld) world_->GetImpl().world.updateSingleAabb(&rb);
  WorldParts::Touch(world_->GetImpl(), *rec_);  // starts its next step here
}

namespace {
// Where a body Bullet leaves alone stands in physics: its transform, carried
// by the physics pose of the body it rides on.
btTransform DormantPose(const Rigidbody& body) {
  const Transform& t = body.Owner()->transform();
  btTransform pose = MakeTransform(t.Position(), t.Rotation());
  if (const BodyRecord* carrier = WorldParts::CarrierOf(*body.World(), body.Owner()))
    pose = WorldParts::CarrierFrame(*carrier) * pose;
  return pose;
}
}  // namespace

Vec3 Rigidbody::Position() const {
  if (rec_ && rec_->dormant) return ToWr(DormantPose(*this).getOrigin());
  return rec_ ? ToWr(rec_->SceneFromPhysics(rec_->rb->getWorldTransform()).getOrigin()) : Owner()->transform().Position();
}
Quat Rigidbody::Rotation() const {
  if (rec_ && rec_->dormant) return ToWr(DormantPose(*this).getRotation());
  return rec_ ? ToWr(rec_->SceneFromPhysics(rec_->rb->getWorldTransform()).getRotation())
              : Owner()->transform().Rotation();
}

Vec3 Rigidbody::WorldCenterOfMass() const {
  if (rec_ && rec_->dormant) return ToWr(rec_->PhysicsFromScene(DormantPose(*this)).getOrigin());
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
