#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/Bullet.h"
#include "engine/physics/detail/WorldParts.h"
#include "engine/scene/Engine.h"

namespace wr {

using namespace physics_detail;

namespace {

const Layers& DefaultLayers() {
  static const Layers layers;
  return layers;
}

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  auto it = std::find(v.begin(), v.end(), value);
  if (it != v.end()) v.erase(it);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
  Engine* engine = Engine::CurrentOrNull();
  impl_->filter.layers = engine ? &engine->GetLayers() : &DefaultLayers();
  impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
  impl_->world.setGravity(btVector3(0, -9.81f, 0));
  // Lets a shape with known faces (a thin loose box, a loose panel's hull)
  // collide with a mesh triangle by clipping its face against it: a full set
  // of contacts; shapes without faces keep Bullet's usual contacts.
  impl_->world.getDispatchInfo().m_enableSatConvex = true;
  for (int shape : {BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE})
    impl_->dispatcher.registerCollisionCreateFunc(shape, TRIANGLE_SHAPE_PROXYTYPE, &impl_->faceTriangle);
  impl_->world.setDebugDrawer(&impl_->lines);
  // Only awake objects get new bounds each step; whatever moves something
  // asleep updates its bounds itself (teleports, kinematic follows, moved
  // static colliders).
  impl_->world.setForceUpdateAllAabbs(false);
  impl_->fixedBody.setMassProps(0, btVector3(0, 0, 0));
}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world (an object moved to another scene);
  // they lose their registration here and register again where they are.
  Impl& m = *impl_;
  std::vector<Handle<Component>> orphans;
  for (JointRecord* j : m.joints) {
    WorldParts::DestroyConstraint(*this, *j);
    j->owner->world_ = nullptr;
    j->owner->rec_ = nullptr;
    orphans.emplace_back(j->owner);
    delete j;
  }
  m.joints.clear();
  for (WheelCollider* w : m.wheels) {
    w->world_ = nullptr;
    w->body_ = nullptr;
    w->wheelIndex_ = -1;
    orphans.emplace_back(w);
  }
  m.wheels.clear();
  for (BodyRecord* b : m.bodies) WorldParts::DestroyVehicle(*this, *b);
  for (ColliderRecord* c : m.colliders) {
    WorldParts::Detach(*this, *c);
    c->owner->world_ = nullptr;
    c->owner->rec_ = nullptr;
    orphans.emplace_back(c->owner);
    delete c;
  }
  m.colliders.clear();
  for (BodyRecord* b : m.bodies) {
    if (b->inWorld) m.world.removeRigidBody(b->rb.get());
    WorldParts::WatchTransform(m, *b, false);
    b->owner->world_ = nullptr;
    b->owner->rec_ = nullptr;
    orphans.emplace_back(b->owner);
    delete b;
  }
  m.bodies.clear();
  WorldParts::QueueOrphans(orphans);
}

void PhysicsWorld::SetGravity(const Vec3& g) {
  impl_->world.setGravity(ToBt(g));
  for (BodyRecord* b : impl_->bodies)
    if (b->owner->useGravity_ && !b->owner->isKinematic_) {
      b->rb->setGravity(ToBt(g));
      b->rb->activate();
    }
}

Vec3 PhysicsWorld::Gravity() const { return ToWr(impl_->world.getGravity()); }

// ---- registration ---------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody& body) {
  if (body.rec_) return;
  auto* rec = new BodyRecord();
  rec->owner = &body;
  rec->tag.kind = ObjectTag::Kind::Body;
  rec->tag.body = &body;
  rec->tag.bodyRecord = rec;
  rec->compound = std::make_unique<btCompoundShape>(true, 0);
  btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, &impl_->emptyShape, btVector3(1, 1, 1));
  rec->rb = std::make_unique<btRigidBody>(info);
  rec->rb->setUserPointer(&rec->tag);
  Transform& t = body.transform();
  btTransform pose = MakeTransform(t.Position(), t.Rotation());
  rec->rb->setWorldTransform(pose);
  rec->rb->setInterpolationWorldTransform(pose);
  rec->rb->setLinearVelocity(ToBt(body.velocity_));
  rec->rb->setAngularVelocity(ToBt(body.angularVelocity_));
  rec->prevPose = rec->currPose = pose;
  rec->writtenVersion = t.Version();
  rec->serial = ++impl_->bodySerials;
  rec->report.rec = rec;
  rec->report.moved = &impl_->moved;
  rec->rb->setMotionState(&rec->report);
  WorldParts::Touch(*impl_, *rec);
  WorldParts::WatchTransform(*impl_, *rec, true);
  body.rec_ = rec;
  body.world_ = this;
  impl_->bodies.push_back(rec);
  WorldParts::BodiesChanged();
  dirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  BodyRecord* rec = body.rec_;
  if (!rec) return;
  Impl& m = *impl_;
  WorldParts::DestroyVehicle(*this, *rec);
  for (WheelCollider* w : m.wheels)
    if (w->body_ == &body) w->body_ = nullptr;
  for (JointRecord* j : std::vector<JointRecord*>(rec->joints)) WorldParts::DestroyConstraint(*this, *j);
  if (rec->inWorld) WorldParts::WakeBodiesAround(*this, *rec->rb);
  for (ColliderRecord* c : m.colliders)
    if (c->body == &body) WorldParts::Detach(*this, *c);
  if (rec->inWorld) m.world.removeRigidBody(rec->rb.get());
  body.velocity_ = ToWr(rec->rb->getLinearVelocity());
  body.angularVelocity_ = ToWr(rec->rb->getAngularVelocity());
  WorldParts::WatchTransform(m, *rec, false);
  EraseValue(m.bodies, rec);
  EraseValue(m.toSync, rec);
  EraseValue(m.moved, rec);
  EraseValue(m.live, rec);
  EraseValue(m.kinematic, rec);
  delete rec;
  WorldParts::BodiesChanged();
  body.rec_ = nullptr;
  body.world_ = nullptr;
  dirty_ = true;
}

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.rec_) return;
  auto* rec = new ColliderRecord();
  rec->owner = &collider;
  collider.rec_ = rec;
  collider.world_ = this;
  impl_->colliders.push_back(rec);
  impl_->colliderCheck.valid = false;
  dirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  ColliderRecord* rec = collider.rec_;
  if (!rec) return;
  WorldParts::Detach(*this, *rec);
  WorldParts::ForgetPairs(*this, collider.HandleId());
  EraseValue(impl_->colliders, rec);
  EraseValue(impl_->innerColliders, rec);
  impl_->colliderCheck.valid = false;
  delete rec;
  collider.rec_ = nullptr;
  collider.world_ = nullptr;
  dirty_ = true;
}

void PhysicsWorld::AddJoint(Joint& joint) {
  if (joint.rec_) return;
  auto* rec = new JointRecord();
  rec->owner = &joint;
  joint.rec_ = rec;
  joint.world_ = this;
  impl_->joints.push_back(rec);
  dirty_ = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
  JointRecord* rec = joint.rec_;
  if (!rec) return;
  WorldParts::DestroyConstraint(*this, *rec);
  EraseValue(impl_->joints, rec);
  delete rec;
  joint.rec_ = nullptr;
  joint.world_ = nullptr;
}

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
  if (wheel.world_) return;
  wheel.world_ = this;
  wheel.body_ = nullptr;
  impl_->wheels.push_back(&wheel);
  dirty_ = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
  if (wheel.world_ != this) return;
  if (wheel.body_ && wheel.body_->rec_) {
    WorldParts::DestroyVehicle(*this, *wheel.body_->rec_);
    wheel.body_->rec_->wheelsDirty = true;
  }
  EraseValue(impl_->wheels, &wheel);
  wheel.world_ = nullptr;
  wheel.body_ = nullptr;
  wheel.wheelIndex_ = -1;
  wheel.grounded_ = false;
  dirty_ = true;
}

// ---- stepping ---------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
  if (dt <= 0) return;
  Impl& m = *impl_;
  m.lastDt = dt;
  if (WorldParts::CheckColliderChanges(*this)) dirty_ = true;
  if (dirty_) {
    dirty_ = false;
    WorldParts::Resolve(*this);
  }
  WorldParts::SyncBodiesFromScene(*this);
  WorldParts::SyncOwnObjects(*this);
  WorldParts::ApplyJointDrives(*this, dt);
  WorldParts::ApplyWheels(*this, dt);
  WorldParts::MarkStepStart(*this);
  m.world.stepSimulation(dt, 0, dt);
  ++stepCount_;
  // Trigger overlaps are read from the contacts this step found, before the
  // shape sweep moves a fast body back and drops its cached contacts: a body
  // that was inside a trigger when the step began has entered it, wherever
  // the sweep then puts it.
  WorldParts::CollectTriggerPairs(*this);
  WorldParts::SweepFastBodies(*this);
  WorldParts::WriteBack(*this, dt);
}

void PhysicsWorld::ApplyInterpolation(float alpha) {
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  for (BodyRecord* b : impl_->bodies) {
    Rigidbody& body = *b->owner;
    if (body.interpolation_ != RigidbodyInterpolation::Interpolate || body.isKinematic_ || !b->inWorld) continue;
    Transform& t = body.transform();
    if (t.Version() != b->writtenVersion) continue;  // game code moved it; the next step teleports
    if (b->restShown && !b->rb->isActive()) continue;
    // Between the two steps the centre of mass moves straight on while the
    // body turns about it; the object's origin follows from there.
    btVector3 p = b->prevPose.getOrigin().lerp(b->currPose.getOrigin(), alpha);
    btQuaternion q = b->prevPose.getRotation().slerp(b->currPose.getRotation(), alpha);
    btTransform scene = b->SceneFromPhysics(btTransform(q, p));
    t.SetPositionAndRotation(ToWr(scene.getOrigin()), ToWr(scene.getRotation()));
    b->writtenVersion = t.Version();
    // A sleeping body's two poses agree: once shown, its transform stays until it wakes.
    b->restShown = !b->rb->isActive() && b->prevPose == b->currPose;
  }
}

void PhysicsWorld::DeliverTriggers() {
  if (impl_->entries.empty()) return;
  std::vector<TriggerPair> entries;
  entries.swap(impl_->entries);
  for (const TriggerPair& p : entries) WorldParts::DeliverEntry(p);
}

}  // namespace wr
