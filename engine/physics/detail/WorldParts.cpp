#include "engine/physics/detail/WorldParts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Engine.h"

namespace wr::physics_detail {

namespace {
constexpr float kTouchDistance = 0.001f;  // contact distance (m) that still counts as overlapping
// A kinematic body that moves further than this in one step (a teleported car,
// a world wrap) jumps there instead of sweeping everything on its way aside.
constexpr float kKinematicJump = 10.0f;  // metres
// Loose boxes this thin or thinner (packs, cans, panels) meet ground triangles face to face.
constexpr float kThinBox = 0.2f;  // metres
// Rolling and spinning resistance of loose bodies, as a fraction of their
// radius (rolling resistance coefficient of a ball on concrete or earth).
constexpr float kRollingResistance = 0.1f;
constexpr float kSpinningResistance = 0.1f;

btTransform ScenePose(const Transform& t) { return MakeTransform(t.Position(), t.Rotation()); }

bool SameTransform(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
         std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-6f;
}

// How many steps ahead a moving rider's broadphase box reaches.
constexpr float kRiderLookAhead = 4.0f;
// Bullet's own slack round a moving leaf (gDbvtMargin).
constexpr float kLeafMargin = 0.05f;

// Tells the broadphase where a kinematic body or a collider riding on a car
// now is. The riders of a driving car (its triggers, the parts in its slots)
// leave their leaf of Bullet's tree every step, and putting a leaf back in
// the tree is most of what following the car costs. A leaf that has to move
// is made to reach as far ahead as the rider went since its last move, a few
// times over; the next steps of the same motion then find it inside. Every
// query and the narrow phase test shapes exactly, so a longer leaf changes
// what is looked at, never what is found.
void FollowBounds(btCollisionWorld& world, btDbvtBroadphase& broadphase, btCollisionObject& o) {
  auto* proxy = static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  if (!proxy || !proxy->leaf || (hi - lo).length2() >= 1e12f) {
    world.updateSingleAabb(&o);
    return;
  }
  if (proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo, hi))) {
    broadphase.setAabb(proxy, lo, hi, world.getDispatcher());  // inside its leaf: Bullet only notes the box
    return;
  }
  btVector3 moved = lo - proxy->m_aabbMin;
  if (!moved.fuzzyZero() && moved.length() * kRiderLookAhead > kKinematicJump) moved.setZero();  // a jump, not a motion
  btVector3 leafLo = lo - btVector3(kLeafMargin, kLeafMargin, kLeafMargin);
  btVector3 leafHi = hi + btVector3(kLeafMargin, kLeafMargin, kLeafMargin);
  for (int i = 0; i < 3; ++i) {
    if (moved[i] < 0) leafLo[i] += moved[i] * kRiderLookAhead;
    else leafHi[i] += moved[i] * kRiderLookAhead;
  }
  broadphase.setAabbForceUpdate(proxy, leafLo, leafHi, world.getDispatcher());
  // The leaf is long; the box of the object itself stays exact.
  proxy->m_aabbMin = lo;
  proxy->m_aabbMax = hi;
}
}  // namespace

namespace {
// Puts a body once on the list of bodies the next write-back looks at.
void NoteMoved(std::vector<BodyRecord*>& moved, BodyRecord& b) {
  if (b.moved) return;
  b.moved = true;
  moved.push_back(&b);
}
}  // namespace

void StepReport::getWorldTransform(btTransform& pose) const { pose = rec->rb->getWorldTransform(); }

void StepReport::setWorldTransform(const btTransform&) { NoteMoved(*moved, *rec); }

void WorldParts::Touch(PhysicsWorld::Impl& m, BodyRecord& b) { NoteMoved(m.moved, b); }

void SyncNote::TransformChanged(Transform&) { WorldParts::NoteSync(*rec); }

void WorldParts::NoteSync(BodyRecord& b) {
  if (b.syncNoted) return;
  b.syncNoted = true;
  b.syncNote.list->push_back(&b);
}

void WorldParts::WatchTransform(PhysicsWorld::Impl& m, BodyRecord& b, bool on) {
  Transform& t = b.owner->transform();
  if (on) {
    b.syncNote.rec = &b;
    b.syncNote.list = &m.toSync;
    b.watching = !t.Watcher();
    if (b.watching) t.SetWatcher(&b.syncNote);
    NoteSync(b);
    return;
  }
  if (b.watching && t.Watcher() == &b.syncNote) t.SetWatcher(nullptr);
  b.watching = false;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
  auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
  auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
  auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
  if (!t0 || !t1) return true;  // query objects
  if (!t0->body && !t1->body) return false;
  if (t0->body == t1->body) return false;
  // A body riding on another (a panel on its pair, a part on a car) moves
  // with it; touching, they would only push each other along.
  if (t0->body && t1->body &&
      (t0->body->Owner()->IsChildOf(t1->body->Owner()) || t1->body->Owner()->IsChildOf(t0->body->Owner())))
    return false;
  // A body without solid colliders only exists to carry triggers and joints.
  if (t0->kind == ObjectTag::Kind::Body && t0->bodyRecord->children.empty()) return false;
  if (t1->kind == ObjectTag::Kind::Body && t1->bodyRecord->children.empty()) return false;
  const GameObject* g0 = t0->collider ? t0->collider->Owner() : t0->body->Owner();
  const GameObject* g1 = t1->collider ? t1->collider->Owner() : t1->body->Owner();
  return layers->LayersCollide(g0->Layer(), g1->Layer());
}

Collider* ResolveCollider(const btCollisionObject* object, int childIndex) {
  auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
  if (!tag) return nullptr;
  if (tag->kind == ObjectTag::Kind::Collider) return tag->collider;
  const auto& children = tag->bodyRecord->children;
  if (tag->bodyRecord->direct) return children.front()->owner;
  if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) return nullptr;
  return children[childIndex]->owner;
}

Rigidbody* BodyOf(const btCollisionObject* object) {
  auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
  return tag ? tag->body : nullptr;
}

// ---- attachment --------------------------------------------------------------

Rigidbody* WorldParts::FindBody(PhysicsWorld& w, GameObject* object) {
  for (GameObject* o = object; o; o = o->Parent())
    for (Rigidbody* rb : o->GetComponents<Rigidbody>())
      if (rb->rec_ && rb->world_ == &w) return rb;
  return nullptr;
}

btTransform WorldParts::ColliderPose(const Collider& c) {
  const Transform& t = c.Owner()->transform();
  Quat r = t.Rotation();
  Vec3 p = t.Position() + r * (c.center_ * t.LossyScale());
  return MakeTransform(p, r);
}

btTransform WorldParts::ColliderPoseInBody(const Collider& c, const Transform& bodyTransform) {
  // Walk the local transforms from the collider up to the body instead of
  // dividing two world poses: far from the origin a world position carries
  // only a few millimetres of float precision, and the difference of two of
  // them jitters from step to step even though nothing moved.
  const Transform* t = &c.Owner()->transform();
  Vec3 origin(0);
  Quat rot(1, 0, 0, 0);
  while (t && t != &bodyTransform) {
    origin = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * origin);
    rot = t->LocalRotation() * rot;
    t = t->Parent();
  }
  if (!t) {
    // Not below the body (should not happen): the world-space answer is all there is.
    const Transform& bt = bodyTransform;
    return MakeTransform(bt.Position(), bt.Rotation()).inverse() * ColliderPose(c);
  }
  // The body's frame in Bullet is unscaled, so its own scale applies to the child offsets.
  origin *= bodyTransform.LossyScale();
  Vec3 p = origin + rot * (c.center_ * c.Owner()->transform().LossyScale());
  return MakeTransform(p, glm::normalize(rot));
}

void WorldParts::Attach(PhysicsWorld& w, ColliderRecord& rec, Rigidbody* body) {
  PhysicsWorld::Impl& m = w.GetImpl();
  m.ownObjects.valid = false;
  Collider& c = *rec.owner;
  if (!rec.built) {
    rec.build = ShapeBuild{};
    c.BuildShape(rec.build, c.Owner()->transform().LossyScale());
    rec.built = true;
    if (!rec.build.shape) {
      Log::Warning("Physics: collider on '" + c.Owner()->Name() + "' has no usable shape");
      return;
    }
  }
  if (!rec.build.shape) return;
  rec.trigger = c.isTrigger_;
  rec.body = body;
  rec.attached = true;
  if (body && !rec.trigger) {
    if (rec.build.shape->isNonMoving()) {
      Log::Warning("Physics: non-convex mesh on moving body '" + body->Owner()->Name() + "' is ignored");
      rec.attached = false;
      rec.body = nullptr;
      return;
    }
    body->rec_->children.push_back(&rec);
    body->rec_->shapeDirty = true;
    w.MarkDirty();
    return;
  }
  rec.tag = ObjectTag{};
  rec.tag.kind = ObjectTag::Kind::Collider;
  rec.tag.collider = &c;
  rec.tag.body = body;
  rec.tag.bodyRecord = body ? body->rec_ : nullptr;
  rec.object = std::make_unique<btCollisionObject>();
  rec.object->setCollisionShape(rec.build.shape.get());
  rec.object->setUserPointer(&rec.tag);
  int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rec.object->setCollisionFlags(flags);
  // Solid static things (ground, walls) are asleep, as Bullet keeps its own
  // static bodies: a pair of two sleeping objects is skipped, so a settled
  // item on the ground costs nothing. Triggers stay awake to see what sleeps
  // inside them.
  const bool sleeps = !body && !rec.trigger;
  rec.object->forceActivationState(sleeps ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  rec.object->setWorldTransform(ColliderPose(c));
  rec.poseVersion = c.Owner()->transform().Version();
  rec.follow = RiderFollow{};
  m.world.addCollisionObject(rec.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  if (sleeps) WakeBodiesAround(w, *rec.object);
}

namespace {
struct WakeInBounds : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o && (o->getInternalType() & btCollisionObject::CO_RIGID_BODY) && !o->isStaticOrKinematicObject()) o->activate();
    return true;
  }
};
}  // namespace

// A static collider that appears, moves or goes away, or a body that is
// taken out, reshaped or put somewhere else, changes the ground of the bodies
// sleeping on or beside it: they wake and find out. Bullet only wakes what
// touches a body that moves by itself.
void WorldParts::WakeBodiesAround(PhysicsWorld& w, const btCollisionObject& object) {
  PhysicsWorld::Impl& m = w.GetImpl();
  btVector3 lo, hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  const btVector3 reach(0.05f, 0.05f, 0.05f);
  WakeInBounds wake;
  m.broadphase.aabbTest(lo - reach, hi + reach, wake);
}

void WorldParts::Detach(PhysicsWorld& w, ColliderRecord& rec) {
  PhysicsWorld::Impl& m = w.GetImpl();
  m.ownObjects.valid = false;
  if (rec.object) {
    if (!rec.body && !rec.trigger) WakeBodiesAround(w, *rec.object);
    m.world.removeCollisionObject(rec.object.get());
    rec.object.reset();
  }
  if (rec.body && rec.body->rec_) {
    auto& ch = rec.body->rec_->children;
    auto it = std::find(ch.begin(), ch.end(), &rec);
    if (it != ch.end()) {
      ch.erase(it);
      // The compound points at this shape: rebuild now, before the shape can go away.
      RebuildBody(w, *rec.body->rec_);
    }
  }
  rec.body = nullptr;
  rec.attached = false;
  rec.inBodyLead = ~0ull;
  rec.follow = RiderFollow{};
  w.MarkDirty();
}

namespace {
// With its faces known, a thin box that is a loose item of its own (a
// cookie pack, a fuel can) meeting a triangle of the ground gets all corners
// of the touching face as contacts, clipped against the triangle. With one
// closest point per step a pack landing on a corner rocks it deeper into the
// ground than its half thickness and sinks through. The clipping costs a
// good deal per triangle, so thicker boxes, which do not sink that far, keep
// the plain contacts; so do boxes among the parts of a bigger body (the
// panels of a car's shell): clipped against the ground's long triangles they
// tip the car over.
void ShowFaces(ShapeBuild& build, bool loneShape) {
  if (!build.shape || build.shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return;
  auto* box = static_cast<btBoxShape*>(build.shape.get());
  const btVector3 half = box->getHalfExtentsWithMargin();
  const bool faces = loneShape && half[half.minAxis()] * 2 <= kThinBox;
  if (faces == (box->getConvexPolyhedron() != nullptr)) return;
  if (faces) {
    box->initializePolyhedralFeatures();
    return;
  }
  // Bullet cannot drop a shape's faces again: a plain copy takes its place.
  auto plain = std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin());
  plain->setMargin(box->getMargin());
  build.shape = std::move(plain);
}

// Re-expresses a joint's frame on a body whose centre of mass moved within it
// from `from` to `to`, so that the joint keeps holding the same point of the body.
void MoveJointFrames(JointRecord& j, const BodyRecord& rec, const btTransform& from, const btTransform& to) {
  if (!j.constraint) return;
  btTransform shift = to.inverse() * from;
  bool onA = j.a == &rec, onB = j.b == &rec;
  if (auto* six = dynamic_cast<btGeneric6DofSpring2Constraint*>(j.constraint.get())) {
    btTransform a = six->getFrameOffsetA(), b = six->getFrameOffsetB();
    six->setFrames(onA ? shift * a : a, onB ? shift * b : b);
  } else if (auto* hinge = dynamic_cast<btHingeConstraint*>(j.constraint.get())) {
    btTransform a = hinge->getAFrame(), b = hinge->getBFrame();
    hinge->setFrames(onA ? shift * a : a, onB ? shift * b : b);
  }
}
}  // namespace

btTransform WorldParts::CentreOfMass(PhysicsWorld& w, const BodyRecord& rec) {
  // A car's handling is tuned around its origin, and its wheels mount in that frame.
  for (const WheelCollider* wheel : w.GetImpl().wheels)
    if (wheel->body_ == rec.owner) return btTransform::getIdentity();
  // Colliders turned to triggers (a part in the hand) leave the body without
  // solid shapes for a while; its mass stays where it was.
  if (rec.children.empty()) return rec.com;
  if (rec.children.size() == 1) {
    // One shape: the frame sits in its middle, turned with it, so that the
    // shape is the body's own shape (no compound) and its box inertia lies
    // along its sides.
    const ColliderRecord& c = *rec.children[0];
    btVector3 lo, hi;
    c.build.shape->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 middle = (lo + hi) * 0.5f;
    if (middle.length2() <= 1e-6f) middle.setZero();
    btTransform com = c.localInBody * btTransform(btQuaternion::getIdentity(), middle);
    return SameTransform(com, btTransform::getIdentity()) ? btTransform::getIdentity() : com;
  }
  // The middle of each shape's box, weighted by the box's volume: the panels
  // and parts are near enough uniform solids.
  btVector3 sum(0, 0, 0);
  btScalar total = 0;
  for (const ColliderRecord* c : rec.children) {
    btVector3 lo, hi;
    c->build.shape->getAabb(c->localInBody, lo, hi);
    btVector3 ext = hi - lo;
    btScalar volume = std::max(ext.x(), 1e-3f) * std::max(ext.y(), 1e-3f) * std::max(ext.z(), 1e-3f);
    sum += (lo + hi) * (0.5f * volume);
    total += volume;
  }
  btTransform com = btTransform::getIdentity();
  btVector3 middle = sum / total;
  // Under a millimetre off the origin is the origin: centred shapes stay plain.
  if (middle.length2() > 1e-6f) com.setOrigin(middle);
  return com;
}

void WorldParts::RebuildBody(PhysicsWorld& w, BodyRecord& rec) {
  PhysicsWorld::Impl& m = w.GetImpl();
  Touch(m, rec);
  Rigidbody& body = *rec.owner;
  btRigidBody& rb = *rec.rb;
  const bool wasInWorld = rec.inWorld;
  if (rec.inWorld) {
    WakeBodiesAround(w, rb);
    m.world.removeRigidBody(&rb);
  }
  rec.inWorld = false;
  ++m.bodyRebuilds;

  // Where the body is, in scene terms, before its centre of mass may move.
  const btTransform oldCom = rec.com;
  const btTransform scenePose = rec.SceneFromPhysics(rb.getWorldTransform());
  const btTransform scenePrev = rec.SceneFromPhysics(rec.prevPose);
  const btTransform sceneCurr = rec.SceneFromPhysics(rec.currPose);
  const btTransform sceneStart = rec.SceneFromPhysics(rec.stepStart);

  for (ColliderRecord* c : rec.children) {
    c->localInBody = ColliderPoseInBody(*c->owner, body.transform());
    c->inBodyLead = c->owner->Owner()->transform().Version() - body.transform().Version();
    c->inBodyHierarchy = Transform::HierarchyVersion();
  }
  rec.com = CentreOfMass(w, rec);
  rec.comInverse = rec.com.inverse();
  rec.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rec.children.size()));
  for (ColliderRecord* c : rec.children) {
    ShowFaces(c->build, rec.children.size() == 1);
    rec.compound->addChildShape(rec.comInverse * c->localInBody, c->build.shape.get());
  }
  // The old hull stays alive until the body holds its new shape.
  std::unique_ptr<btConvexHullShape> oldHull = std::move(rec.centredHull);
  rec.direct = false;
  btCollisionShape* shape = rec.children.empty() ? static_cast<btCollisionShape*>(&m.emptyShape) : rec.compound.get();
  if (rec.children.size() == 1) {
    // A lone shape is the body's shape itself: Bullet holds thin shapes
    // spinning on a triangle ground far better so than inside a compound.
    // A hull built off its object's origin (a panel off its hinge) is copied
    // with its points moved onto the centre of mass.
    btCollisionShape* own = rec.children[0]->build.shape.get();
    const btTransform& placed = rec.compound->getChildTransform(0);
    if (SameTransform(placed, btTransform::getIdentity())) {
      shape = own;
      rec.direct = true;
    } else if (auto* hull = dynamic_cast<btConvexHullShape*>(own)) {
      rec.centredHull = std::make_unique<btConvexHullShape>();
      const btVector3* points = hull->getUnscaledPoints();
      for (int i = 0; i < hull->getNumPoints(); ++i)
        rec.centredHull->addPoint(placed * (points[i] * hull->getLocalScaling()), false);
      // Built in the collider's order, so that its box, and with it the
      // inertia and the sweep's thickness, is the collider's own.
      rec.centredHull->recalcLocalAabb();
      rec.centredHull->setMargin(hull->getMargin());
      // With its faces known, the hull meets a triangle ground face to face
      // (PhysicsWorld turns that on): a thin panel spinning on the terrain is
      // held up by its whole face instead of one point a step, and rests on
      // its real faces.
      rec.centredHull->initializePolyhedralFeatures();
      shape = rec.centredHull.get();
      rec.direct = true;
    }
  }
  rb.setCollisionShape(shape);
  oldHull.reset();

  if (!SameTransform(oldCom, rec.com)) {
    // The body stays where it is and moves as it did: Bullet's frame moves to
    // the new centre of mass, whose velocity includes the spin about the old one.
    btTransform physics = rec.PhysicsFromScene(scenePose);
    btVector3 lever = physics.getOrigin() - rb.getWorldTransform().getOrigin();
    rb.setLinearVelocity(rb.getLinearVelocity() + rb.getAngularVelocity().cross(lever));
    rb.setWorldTransform(physics);
    rb.setInterpolationWorldTransform(physics);
    rec.prevPose = rec.PhysicsFromScene(scenePrev);
    rec.currPose = rec.PhysicsFromScene(sceneCurr);
    rec.stepStart = rec.PhysicsFromScene(sceneStart);
    for (JointRecord* j : rec.joints) MoveJointFrames(*j, rec, oldCom, rec.com);
  }
  rec.shapeDirty = false;
  rec.appliedMass = -1;  // force mass properties
  rec.appliedCcd = -1;   // and the sweep, sized to the new shape
  ApplyBodyConfig(w, rec);
  m.world.addRigidBody(&rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  if (!body.useGravity_ || body.isKinematic_) rb.setGravity(btVector3(0, 0, 0));
  rec.inWorld = true;
  m.world.updateSingleAabb(&rb);
  // Its frame may have moved to a new centre of mass; what rides on it and
  // its own follow start afresh, and a body new to the world can now carry.
  ++rec.poseCount;
  rec.follow.valid = false;
  if (!wasInWorld) BodiesChanged();
}

namespace {
// Whether a hull is round about one of its own axes (a wheel disk, a
// bottle): its width is the same whichever way it is measured across that
// axis. A door or a hood is a hull too, but flat and square-cornered: its
// width across its face changes by far more than a many-sided round thing's
// does, and it must tip over onto its face, not be held up on an edge by a
// rolling resistance it does not have.
bool RoundHull(const btConvexShape& hull) {
  constexpr int kDirections = 12;            // every 15 degrees over half a turn
  constexpr float kMostWidthChange = 1.1f;   // a 12-sided prism changes by 3.5 %, a square by 41 %
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    float least = SIMD_INFINITY, most = 0;
    for (int i = 0; i < kDirections; ++i) {
      const float a = SIMD_PI * static_cast<float>(i) / kDirections;
      btVector3 d(0, 0, 0);
      d[u] = std::cos(a);
      d[v] = std::sin(a);
      const float width = hull.localGetSupportingVertexWithoutMargin(d).dot(d) -
                          hull.localGetSupportingVertexWithoutMargin(-d).dot(d);
      least = std::min(least, width);
      most = std::max(most, width);
    }
    if (least > 0 && most <= least * kMostWidthChange) return true;
  }
  return false;
}

// Whether a shape has a round side to roll on: balls, capsules, cylinders,
// round hulls (a wheel disk, a bottle), or a body with such a part.
bool Rolls(const btCollisionShape& shape) {
  switch (shape.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE:
    case CYLINDER_SHAPE_PROXYTYPE:
    case CONE_SHAPE_PROXYTYPE: return true;
    case CONVEX_HULL_SHAPE_PROXYTYPE: return RoundHull(static_cast<const btConvexShape&>(shape));
    case COMPOUND_SHAPE_PROXYTYPE: {
      const auto& compound = static_cast<const btCompoundShape&>(shape);
      for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (Rolls(*compound.getChildShape(i))) return true;
      return false;
    }
    default: return false;
  }
}
}  // namespace

bool WorldParts::ApplyBodyConfig(PhysicsWorld& w, BodyRecord& rec) {
  PhysicsWorld::Impl& m = w.GetImpl();
  Rigidbody& body = *rec.owner;
  btRigidBody& rb = *rec.rb;
  bool massChanged = rec.appliedMass != body.mass_ || rec.appliedKinematic != body.isKinematic_;
  bool applied = massChanged;
  if (massChanged) {
    bool readd = rec.inWorld;
    if (readd) {
      WakeBodiesAround(w, rb);
      m.world.removeRigidBody(&rb);
    }
    float mass = std::max(body.mass_, 1e-4f);
    btVector3 inertia(1, 1, 1);
    if (!rec.children.empty()) rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (0.1f * mass);
    // Kinematic bodies sleep too once they stand still: an awake one wakes
    // every body whose bounds touch it, every step. Moving one wakes it
    // (FollowTransforms), and it then wakes what it pushes.
    if (body.isKinematic_) {
      rb.setMassProps(0, btVector3(0, 0, 0));
      rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      rb.setMassProps(mass, inertia);
      rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
    rb.updateInertiaTensor();
    if (rec.appliedKinematic != body.isKinematic_) {
      // A carrier turned kinematic carries no more, and one turned dynamic does.
      BodiesChanged();
      rec.follow.valid = false;
      ++rec.poseCount;
    }
    auto& kinematic = m.kinematic;
    kinematic.erase(std::remove(kinematic.begin(), kinematic.end(), &rec), kinematic.end());
    if (body.isKinematic_) {
      auto at = std::lower_bound(kinematic.begin(), kinematic.end(), rec.serial,
                                 [](const BodyRecord* b, uint64_t serial) { return b->serial < serial; });
      kinematic.insert(at, &rec);
    }
    rec.appliedMass = body.mass_;
    rec.appliedKinematic = body.isKinematic_;
    rec.appliedGravity = !body.useGravity_;  // force the gravity block below
    if (readd) m.world.addRigidBody(&rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  }
  if (rec.appliedGravity != body.useGravity_) {
    applied = true;
    if (body.useGravity_) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(body.isKinematic_ ? btVector3(0, 0, 0) : m.world.getGravity());
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
    rb.activate();
    rec.appliedGravity = body.useGravity_;
  }
  if (rec.appliedDrag != body.drag_ || rec.appliedAngularDrag != body.angularDrag_) {
    applied = true;
    // Drag d removes the fraction 1 - e^-d of velocity per second.
    rb.setDamping(1.0f - std::exp(-std::max(body.drag_, 0.0f)), 1.0f - std::exp(-std::max(body.angularDrag_, 0.0f)));
    rec.appliedDrag = body.drag_;
    rec.appliedAngularDrag = body.angularDrag_;
  }
  // Every loose dynamic body sweeps when it moves more than half its thinnest
  // extent in one step, so a thrown wheel or a falling hood cannot tunnel
  // through a wall or the ground, whatever mode game code chose (grabbing
  // and letting go switch it). Cars on wheels stay discrete unless asked:
  // their speed is along the road, which a sweep would only slow down.
  bool loose = !body.isKinematic_ && rec.wheels.empty();
  int ccd = !body.isKinematic_ && !rec.children.empty() &&
            (loose || body.collisionDetection_ == CollisionDetectionMode::ContinuousDynamic);
  if (rec.appliedCcd != ccd) {
    applied = true;
    if (ccd) {
      btVector3 lo, hi;
      rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 ext = hi - lo;
      float thinnest = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
      rb.setCcdMotionThreshold(thinnest * 0.5f);
      rb.setCcdSweptSphereRadius(thinnest * 0.4f);
      // Round things lose speed as they roll and spin: without it a tomato
      // or a bottle knocked off a pile rolls on across the floor for ever
      // and keeps the pile it touches from ever going to sleep. Bullet's
      // torque limit is the coefficient (a length) times the normal force,
      // scaled by the other surface's friction; about half the thinnest
      // extent is the radius of a ball, a bottle or a wheel. Boxes do not
      // roll; their sliding stays as it was.
      const float roll = Rolls(*rb.getCollisionShape()) ? thinnest * 0.5f : 0.0f;
      rb.setRollingFriction(kRollingResistance * roll);
      rb.setSpinningFriction(kSpinningResistance * roll);
    } else {
      rb.setCcdMotionThreshold(0);
      rb.setCcdSweptSphereRadius(0);
      rb.setRollingFriction(0);
      rb.setSpinningFriction(0);
    }
    rec.appliedCcd = ccd;
  }
  return applied;
}

void WorldParts::Resolve(PhysicsWorld& w) {
  PhysicsWorld::Impl& m = w.GetImpl();
  m.colliderCheck.valid = false;  // colliders attach and detach here
  // Shapes, wheels and bodies change here: every body's settings are looked at again.
  for (BodyRecord* b : m.bodies) NoteSync(*b);
  for (size_t i = 0; i < m.colliders.size(); ++i) {
    ColliderRecord* rec = m.colliders[i];
    Rigidbody* desired = FindBody(w, rec->owner->Owner());
    if (!rec->built || !rec->attached || desired != rec->body) {
      if (rec->attached) Detach(w, *rec);
      Attach(w, *rec, desired);
    }
  }
  for (WheelCollider* wheel : m.wheels) {
    Rigidbody* desired = FindBody(w, wheel->Owner());
    if (desired != wheel->body_) {
      if (wheel->body_ && wheel->body_->rec_) wheel->body_->rec_->wheelsDirty = true;
      wheel->body_ = desired;
      wheel->wheelIndex_ = -1;
      if (desired) desired->rec_->wheelsDirty = true;
    }
  }
  for (BodyRecord* b : m.bodies) {
    // Wheels fitted to a loose body or all taken off move its centre of mass.
    if (b->wheelsDirty && !b->shapeDirty && !SameTransform(CentreOfMass(w, *b), b->com)) b->shapeDirty = true;
    if (b->shapeDirty) RebuildBody(w, *b);
    if (b->wheelsDirty) BuildVehicle(w, *b);
  }
  for (JointRecord* j : m.joints)
    if (!j->constraint || j->dirty) FormJoint(w, *j);
}

namespace {
// A collider that is part of a body's compound, not on the body's own object:
// it may move within the body.
bool InsideBody(const ColliderRecord& rec) {
  return rec.attached && rec.body && !rec.object && rec.owner->Owner() != rec.body->Owner();
}
}  // namespace

// Whether a part of a body's compound moved within the body since the body
// was built: then the compound must follow.
bool WorldParts::MovedInBody(ColliderRecord& rec, uint64_t hierarchy) {
  if (!InsideBody(rec)) return false;  // taken out of its body since the list was made
  const Collider& c = *rec.owner;
  const Transform& t = c.Owner()->transform();
  // Nothing between the collider and its body moved: it sits where it was.
  const uint64_t lead = t.Version() - rec.body->transform().Version();
  if (lead == rec.inBodyLead && rec.inBodyHierarchy == hierarchy) return false;
  btTransform local = ColliderPoseInBody(c, rec.body->transform());
  if (!SameTransform(local, rec.localInBody)) {
    rec.body->rec_->shapeDirty = true;
    return true;
  }
  rec.inBodyLead = lead;
  rec.inBodyHierarchy = hierarchy;
  return false;
}

bool WorldParts::CheckColliderChanges(PhysicsWorld& w) {
  PhysicsWorld::Impl& m = w.GetImpl();
  bool changed = false;
  const uint64_t hierarchy = Transform::HierarchyVersion();
  const uint64_t shapes = Collider::ShapeChanges(), scales = Transform::ScaleChanges();
  PhysicsWorld::Impl::ColliderCheck& seen = m.colliderCheck;
  if (seen.valid && seen.shapes == shapes && seen.scales == scales && seen.hierarchy == hierarchy &&
      seen.layout == bodyLayout) {
    for (ColliderRecord* rec : m.innerColliders)
      if (MovedInBody(*rec, hierarchy)) changed = true;
    return changed;
  }
  m.innerColliders.clear();
  for (ColliderRecord* rec : m.colliders) {
    Collider& c = *rec->owner;
    const Transform& t = c.Owner()->transform();
    // The shape's values are read again only when one of them may have
    // changed: a setter or a tool wrote the collider, its scale changed, or
    // bodies and parents moved round (a mesh is built differently on a body).
    const bool same = rec->built && rec->signedRevision == c.ShapeRevision() && rec->scaleVersion == t.ScaleVersion() &&
                      rec->signedHierarchy == hierarchy && rec->signedLayout == bodyLayout;
    if (!same) {
      ShapeSignature sig;
      c.Signature(sig);
      sig.Push(c.center_);
      if (rec->scaleVersion != t.ScaleVersion()) {
        rec->lossyScale = t.LossyScale();
        rec->scaleVersion = t.ScaleVersion();
      }
      sig.Push(rec->lossyScale);
      const bool rebuild = !rec->built || !(sig == rec->signature) || rec->trigger != c.isTrigger_;
      rec->signedRevision = c.ShapeRevision();
      rec->signedHierarchy = hierarchy;
      rec->signedLayout = bodyLayout;
      if (rebuild) {
        if (rec->attached) Detach(w, *rec);
        rec->signature = sig;
        rec->built = false;
        changed = true;
        continue;
      }
    }
    if (!InsideBody(*rec)) continue;
    m.innerColliders.push_back(rec);
    if (MovedInBody(*rec, hierarchy)) changed = true;
  }
  // Anything found here is rebuilt before the next check, which looks at
  // everything again.
  seen = {!changed, shapes, scales, hierarchy, bodyLayout};
  return changed;
}

// ---- per-step pose exchange -------------------------------------------------

void WorldParts::SyncBodiesFromScene(PhysicsWorld& w) {
  PhysicsWorld::Impl& m = w.GetImpl();
  // Only the bodies noted since the last pass, in the order of the world's
  // list; what this pass changes is noted for the next one.
  std::vector<BodyRecord*>& list = m.syncing;
  list.swap(m.toSync);
  m.toSync.clear();
  std::sort(list.begin(), list.end(), [](const BodyRecord* a, const BodyRecord* b) { return a->serial < b->serial; });
  for (BodyRecord* b : list) b->syncNoted = false;
  for (BodyRecord* b : list) {
    if (!b->watching) NoteSync(*b);  // its transform is not watched: every step
    Rigidbody& body = *b->owner;
    if (ApplyBodyConfig(w, *b)) Touch(m, *b);
    btRigidBody& rb = *b->rb;
    Transform& t = body.transform();
    if (body.isKinematic_) {
      // A kinematic move is a move of its transform; FollowTransforms hands it to Bullet.
      if (b->movePending) {
        t.SetPositionAndRotation(b->hasMovePosition ? b->movePosition : t.Position(),
                                 b->hasMoveRotation ? b->moveRotation : t.Rotation());
        b->movePending = b->hasMovePosition = b->hasMoveRotation = false;
      }
      continue;
    }
    if (b->dormant) {
      // A part left where it was mounted while it had nothing to collide
      // with (taken off now): Bullet gets it where the scene has it.
      b->dormant = false;
      const btTransform pose = b->PhysicsFromScene(ScenePose(t));
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      b->prevPose = b->currPose = pose;
      b->writtenVersion = t.Version();
      ++b->poseCount;
      if (b->inWorld) m.world.updateSingleAabb(&rb);
      Touch(m, *b);
    }
    if (b->movePending) {
      // The move is of the object's origin; Bullet's frame is at the centre of mass.
      btTransform scene = b->SceneFromPhysics(rb.getWorldTransform());
      if (b->hasMovePosition) scene.setOrigin(ToBt(b->movePosition));
      if (b->hasMoveRotation) scene.setRotation(ToBt(b->moveRotation));
      btTransform target = b->PhysicsFromScene(scene);
      rb.setWorldTransform(target);
      rb.setInterpolationWorldTransform(target);
      rb.activate();
      ++b->poseCount;
      b->movePending = b->hasMovePosition = b->hasMoveRotation = false;
      Touch(m, *b);
    } else if (t.Version() != b->writtenVersion) {
      // Game code placed a dynamic body (a save restore, the world wrap): a teleport.
      if (b->inWorld) WakeBodiesAround(w, rb);
      btTransform pose = b->PhysicsFromScene(ScenePose(t));
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      b->prevPose = b->currPose = pose;
      rb.activate();
      ++b->poseCount;
      b->writtenVersion = t.Version();
      if (b->inWorld) m.world.updateSingleAabb(&rb);
      Touch(m, *b);
    }
  }
  FollowTransforms(w);
}

// Where a scene pose is in physics. Below a simulated dynamic body the pose
// rides on that body's physics pose rather than on its transform, which may
// be drawn between two steps (interpolation): contacts and triggers then
// meet the body where Bullet has it. The carrier is the first such body on
// or above the object.
BodyRecord* WorldParts::CarrierOf(PhysicsWorld& w, GameObject* object) {
  for (GameObject* o = object; o; o = o->Parent()) {
    Rigidbody* rb = o->GetComponent<Rigidbody>();
    if (!rb || !rb->rec_ || rb->world_ != &w || rb->isKinematic_ || !rb->rec_->inWorld) continue;
    return rb->rec_;
  }
  return nullptr;
}

// A rider's physics pose is its carrier's physics pose times its own pose
// relative to the carrier in the scene, or its scene pose without one. The
// relative pose changes only with a move strictly between the two (which
// bumps the rider's transform version alone) or a new scale at or above the
// carrier; a carrier moving in the scene, by a write-back or interpolation,
// moves both alike.
bool WorldParts::RiderMayHaveMoved(PhysicsWorld& w, RiderFollow& f, GameObject* object) {
  const uint64_t hierarchy = Transform::HierarchyVersion();
  if (f.hierarchy != hierarchy || f.layout != bodyLayout) {
    f.carrier = CarrierOf(w, object);
    f.hierarchy = hierarchy;
    f.layout = bodyLayout;
    f.valid = false;
  }
  if (!f.valid) return true;
  const uint64_t version = object->transform().Version();
  if (!f.carrier) return version != f.version;
  const Transform& ct = f.carrier->owner->transform();
  return version - ct.Version() != f.version || f.carrier->poseCount != f.carrierPose ||
         ct.ScaleVersion() != f.carrierScale;
}

bool WorldParts::OnlyCarrierMoved(const RiderFollow& f, const GameObject* object) {
  const Transform& ct = f.carrier->owner->transform();
  return object->transform().Version() - ct.Version() == f.version && ct.ScaleVersion() == f.carrierScale;
}

void WorldParts::RiderFollowed(RiderFollow& f, const GameObject* object) {
  f.valid = true;
  const uint64_t version = object->transform().Version();
  if (!f.carrier) {
    f.version = version;
    return;
  }
  const Transform& ct = f.carrier->owner->transform();
  f.version = version - ct.Version();
  f.carrierPose = f.carrier->poseCount;
  f.carrierScale = ct.ScaleVersion();
}

const btTransform& WorldParts::CarrierFrames::Of(const BodyRecord& carrier) {
  for (int i = 0; i < count_; ++i)
    if (entries_[i].carrier == &carrier) return entries_[i].frame;
  // Full: the oldest entry makes room (a pass meets few carriers, mostly one car).
  Entry& e = entries_[count_ < kSize ? count_++ : (next_++ % kSize)];
  e.carrier = &carrier;
  e.frame = CarrierFrame(carrier);
  return e.frame;
}

btTransform WorldParts::CarrierFrame(const BodyRecord& carrier) {
  return carrier.SceneFromPhysics(carrier.rb->getWorldTransform()) * ScenePose(carrier.owner->transform()).inverse();
}

// A kinematic body that moves is awake for the step, and so is whatever it
// holds by a joint (a part in the player's hand): joints to a kinematic body
// do not join it in one island, so Bullet would let the held body sleep on.
void WorldParts::WakeMoved(PhysicsWorld&, BodyRecord& b) {
  b.rb->activate(true);
  for (JointRecord* j : b.joints)
    for (BodyRecord* end : {j->a, j->b})
      if (end && end != &b) end->rb->activate(true);
}

// Kinematic bodies and the solo collision objects of colliders on a body go
// where their transforms are, whoever moved them (game code, a parent, any
// ancestor). Bullet takes a kinematic pose as the target of the next step and
// derives the body's velocity from it, so contacts push the right way.
void WorldParts::FollowTransforms(PhysicsWorld& w) {
  PhysicsWorld::Impl& m = w.GetImpl();
  // The pass moves only kinematic bodies and collider objects, never a
  // carrier, so each carrier's frame is worked out once for all its riders.
  CarrierFrames frames;
  auto onCarrier = [&frames](const BodyRecord* carrier, const btTransform& scenePose) {
    return carrier ? frames.Of(*carrier) * scenePose : scenePose;
  };
  for (BodyRecord* b : m.kinematic) {
    Rigidbody& body = *b->owner;
    Transform& t = body.transform();
    b->writtenVersion = t.Version();
    const bool moved = RiderMayHaveMoved(w, b->follow, body.Owner());  // (finds its carrier again if need be)
    // A kinematic body riding on a moving one with nothing to collide with
    // and no joint (a part mounted on a car: its colliders are off) is
    // touched by nothing in Bullet; it stays where it is until it has a
    // shape or a joint again, and then arrives where it belongs without
    // sweeping there. Its physics pose is the carrier's frame times its
    // transform (Rigidbody reads it so).
    if (b->children.empty() && b->joints.empty() && b->follow.carrier) {
      b->dormant = true;
      continue;
    }
    const bool waking = b->dormant;
    b->dormant = false;
    if (!waking && !moved) continue;
    btRigidBody& rb = *b->rb;
    btTransform target = b->PhysicsFromScene(onCarrier(b->follow.carrier, ScenePose(t)));
    RiderFollowed(b->follow, body.Owner());
    if (SameTransform(target, rb.getWorldTransform())) continue;
    WakeMoved(w, *b);
    rb.setWorldTransform(target);
    if (waking || (target.getOrigin() - rb.getInterpolationWorldTransform().getOrigin()).length() > kKinematicJump)
      rb.setInterpolationWorldTransform(target);
    b->prevPose = b->currPose = target;
    if (b->inWorld) FollowBounds(m.world, m.broadphase, rb);
  }
  for (ColliderRecord* rec : OwnObjectsOf(w).riders) {
    GameObject* owner = rec->owner->Owner();
    RiderFollow& f = rec->follow;
    if (!RiderMayHaveMoved(w, f, owner)) continue;
    btTransform pose;
    if (f.valid && f.carrier && f.onCarrierValid && OnlyCarrierMoved(f, owner)) {
      // A trigger on a driving car: where the car's physics pose takes it.
      pose = f.carrier->rb->getWorldTransform() * f.onCarrier;
    } else {
      pose = onCarrier(f.carrier, ColliderPose(*rec->owner));
      f.onCarrierValid = f.carrier != nullptr;
      if (f.carrier) f.onCarrier = f.carrier->rb->getWorldTransform().inverse() * pose;
    }
    RiderFollowed(f, owner);
    if (SameTransform(pose, rec->object->getWorldTransform())) continue;
    rec->object->setWorldTransform(pose);
    FollowBounds(m.world, m.broadphase, *rec->object);
  }
}

PhysicsWorld::Impl::OwnObjects& WorldParts::OwnObjectsOf(PhysicsWorld& w) {
  PhysicsWorld::Impl::OwnObjects& own = w.GetImpl().ownObjects;
  if (own.valid) return own;
  own.riders.clear();
  own.standing.clear();
  for (ColliderRecord* rec : w.GetImpl().colliders) {
    if (!rec->object) continue;
    if (rec->body) own.riders.push_back(rec);
    else own.standing.push_back({rec, &rec->owner->Owner()->transform(), rec->poseVersion});
  }
  own.valid = true;
  return own;
}

void WorldParts::SyncOwnObjects(PhysicsWorld& w) {
  // Colliders on a body follow it in FollowTransforms.
  for (PhysicsWorld::Impl::OwnObjects::Standing& s : OwnObjectsOf(w).standing) {
    const uint64_t v = s.transform->Version();
    if (v == s.version) continue;
    ColliderRecord* rec = s.rec;
    s.version = rec->poseVersion = v;
    btTransform pose = ColliderPose(*rec->owner);
    if (SameTransform(pose, rec->object->getWorldTransform())) continue;
    if (!rec->trigger) WakeBodiesAround(w, *rec->object);
    rec->object->setWorldTransform(pose);
    w.GetImpl().world.updateSingleAabb(rec->object.get());
    if (!rec->trigger) WakeBodiesAround(w, *rec->object);
  }
}

void WorldParts::MarkStepStart(PhysicsWorld& w) {
  // A body at rest had its start noted when it came to rest and is where it
  // was since: only those still moving at the last write-back and those
  // touched since may start anywhere else.
  PhysicsWorld::Impl& m = w.GetImpl();
  for (auto* list : {&m.live, &m.moved})
    for (BodyRecord* b : *list) b->stepStart = b->rb->getWorldTransform();
}

namespace {
// Closest solid thing a swept body meets that it would pass through: its
// own parts, triggers, pairs the layer matrix keeps apart and surfaces it
// only grazes are left out.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  // `step` carries the body from its pose at the start of the step to its pose at the end.
  SweepCallback(btRigidBody* self, const PairFilter& filter, const btTransform& step, float deepest)
      : ClosestConvexResultCallback(btVector3(0, 0, 0), btVector3(0, 0, 0)), self(self), filter(filter), step(step),
        deepest(deepest) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ClosestConvexResultCallback::needsCollision(proxy) &&
           filter.needBroadphaseCollision(self->getBroadphaseHandle(), proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitCollisionObject == self || !r.m_hitCollisionObject->hasContactResponse()) return 1;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Tunnelling needs a step that would carry the body deeper into the
    // surface than half its thickness; sliding and resting never do. What
    // counts is how the touching point moves: a hood tipping over about one
    // edge drives its far edge into the ground while its middle barely moves.
    const btVector3& p = r.m_hitPointLocal;  // world space for convex results
    btVector3 pointMotion = step * p - p;
    if (-n.dot(pointMotion) < deepest) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  btRigidBody* self;
  const PairFilter& filter;
  btTransform step;
  float deepest;
};

// The first solid surface a corner of a swept body crosses on its way, with
// the same leave-outs as the shape cast.
struct CornerCallback : btCollisionWorld::ClosestRayResultCallback {
  CornerCallback(btRigidBody* self, const PairFilter& filter, const btVector3& from, const btVector3& to, float deepest)
      : ClosestRayResultCallback(from, to), self(self), filter(filter), deepest(deepest) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return ClosestRayResultCallback::needsCollision(proxy) &&
           filter.needBroadphaseCollision(self->getBroadphaseHandle(), proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_collisionObject == self || !r.m_collisionObject->hasContactResponse()) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (-n.dot(m_rayToWorld - m_rayFromWorld) < deepest) return m_closestHitFraction;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  btRigidBody* self;
  const PairFilter& filter;
  float deepest;
};

// Hulls with up to this many points (a panel's box has 8) have their corners swept one by one.
constexpr int kSweptCorners = 16;
}  // namespace

// Bullet's own sweep follows one small sphere at the body's centre of mass:
// tilted, the far end of a falling hood reaches the ground first and goes
// through it, and a hood tipping over sweeps its far edge through the
// ground while its middle hardly moves. So a single-shape body whose shape
// moves fast also sweeps its real shape over the step; where it met
// something on the way it is put back at the moment of impact, without the
// speed into it.
void WorldParts::SweepFastBodies(PhysicsWorld& w) {
  PhysicsWorld::Impl& m = w.GetImpl();
  // Every body that moved in the step is awake after it, and Bullet reported it.
  for (size_t i = 0; i < m.moved.size(); ++i) {
    BodyRecord* b = m.moved[i];
    if (!b->inWorld || b->appliedCcd != 1 || b->appliedKinematic || b->children.size() != 1) continue;
    btRigidBody& rb = *b->rb;
    if (!rb.isActive()) continue;  // asleep (or taken out, non-finite): it did not move
    const btCollisionShape* shape = b->direct ? rb.getCollisionShape() : b->children[0]->build.shape.get();
    if (!shape->isConvex()) continue;
    const btTransform& from = b->stepStart;
    const btTransform to = rb.getWorldTransform();
    // A shape in a compound sits off the centre of mass where the compound holds it.
    const btTransform child = b->direct ? btTransform::getIdentity() : b->compound->getChildTransform(0);
    // No point of the shape moves further than the centre of mass does plus
    // the turn times the shape's reach from it.
    btVector3 centre;
    btScalar radius;
    shape->getBoundingSphere(centre, radius);
    btScalar reach = (child * centre).length() + radius;
    btScalar turn = from.getRotation().angleShortestPath(to.getRotation());
    btScalar furthest = (to.getOrigin() - from.getOrigin()).length() + turn * reach;
    float half = rb.getCcdMotionThreshold();  // half the body's thinnest extent
    if (furthest <= half) continue;
    // The cast follows the shape's own frame from its pose at the start of
    // the step to its pose at the end.
    const btTransform shapeFrom = from * child;
    const btTransform shapeTo = to * child;
    const btTransform step = to * from.inverse();
    SweepCallback hit(&rb, m.filter, step, half);
    m.world.convexSweepTest(static_cast<const btConvexShape*>(shape), shapeFrom, shapeTo, hit);
    bool swept = hit.hasHit() && hit.m_closestHitFraction > 0 && hit.m_closestHitFraction < 1;
    float f = swept ? hit.m_closestHitFraction : 1.0f;
    btVector3 n = swept ? hit.m_hitNormalWorld.normalized() : btVector3(0, 1, 0);
    // The cast starts where the body is, so a hood already lying on one
    // edge meets the ground at once and learns nothing about the rest of
    // its turn: the far side slapping down flat goes through a thin ground.
    // So each corner of a hull also follows its own path over the step.
    const btConvexHullShape* hull = shape->getShapeType() == CONVEX_HULL_SHAPE_PROXYTYPE
                                        ? static_cast<const btConvexHullShape*>(shape)
                                        : nullptr;
    bool cornered = false;
    if (hull && hull->getNumPoints() <= kSweptCorners) {
      const btVector3* points = hull->getUnscaledPoints();
      for (int i = 0; i < hull->getNumPoints(); ++i) {
        btVector3 p0 = shapeFrom * (points[i] * hull->getLocalScaling());
        btVector3 p1 = step * p0;
        if ((p1 - p0).length2() <= half * half) continue;
        CornerCallback ray(&rb, m.filter, p0, p1, half);
        m.world.rayTest(p0, p1, ray);
        if (!ray.hasHit() || ray.m_closestHitFraction >= f) continue;
        f = ray.m_closestHitFraction;
        n = ray.m_hitNormalWorld.normalized();
        cornered = true;
      }
    }
    if (!swept && !cornered) continue;
    btTransform at;
    if (!cornered) {
      // The shape where the cast met the surface, lifted off it by 5 mm; the
      // body goes where that puts its centre of mass.
      btTransform shapeAt(shapeFrom.getRotation().slerp(shapeTo.getRotation(), f),
                          shapeFrom.getOrigin().lerp(shapeTo.getOrigin(), f) + n * 0.005f);
      at = shapeAt * child.inverse();
    } else {
      // Part of the way through the step, when the first corner reached the surface.
      at = btTransform(from.getRotation().slerp(to.getRotation(), f),
                       from.getOrigin().lerp(to.getOrigin(), f) + n * 0.005f);
    }
    rb.setWorldTransform(at);
    rb.setInterpolationWorldTransform(at);
    ++b->poseCount;
    btVector3 v = rb.getLinearVelocity();
    float into = v.dot(n);
    if (into < 0) rb.setLinearVelocity(v - n * into);
    // The contacts Bullet cached at the deep pose point the wrong way; the
    // next step finds fresh ones where the body is now.
    m.world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(rb.getBroadphaseHandle(),
                                                                             m.world.getDispatcher());
    m.world.updateSingleAabb(&rb);
  }
}

namespace {
bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool Finite(const btTransform& t) {
  return Finite(t.getOrigin()) && Finite(t.getBasis()[0]) && Finite(t.getBasis()[1]) && Finite(t.getBasis()[2]);
}
bool Finite(const btRigidBody& rb) {
  return Finite(rb.getWorldTransform()) && Finite(rb.getLinearVelocity()) && Finite(rb.getAngularVelocity());
}
}  // namespace

// A body whose step went non-finite (a joint drive too stiff for its mass
// winds its spin up without bound) has been taken out of the simulation by
// Bullet; added again like that, its bounds would break the broadphase tree
// and the ground would vanish for everything near it. It is put back,
// at rest, where it last was.
void WorldParts::RecoverBlownUp(PhysicsWorld& w, BodyRecord& b) {
  PhysicsWorld::Impl& m = w.GetImpl();
  btRigidBody& rb = *b.rb;
  const btTransform pose = Finite(b.currPose) ? b.currPose : b.PhysicsFromScene(ScenePose(b.owner->transform()));
  if (!b.blownUp) Log::Warning("Physics: '" + b.owner->Owner()->Name() + "' blew up in a step; put back at rest where it was");
  b.blownUp = true;
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
  rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
  rb.clearForces();
  rb.forceActivationState(ACTIVE_TAG);
  rb.activate(true);
  b.prevPose = b.currPose = pose;
  ++b.poseCount;
  m.world.updateSingleAabb(&rb);
}

// Dynamic bodies move their transforms. Kinematic ones never: their
// transforms are the truth, and a write-back would pin a mounted part to
// where its car was a step ago. After the dynamic bodies moved, everything
// riding on them follows at once, so queries between steps find it there.
void WorldParts::WriteBack(PhysicsWorld& w, float dt) {
  PhysicsWorld::Impl& m = w.GetImpl();
  // Settled items are most of the bodies and need nothing: only the bodies
  // Bullet moved this step (or we placed or woke) and those not yet at rest
  // after the last step are looked at.
  const uint64_t pass = ++m.writeBacks;
  m.nextLive.clear();
  auto writeBack = [&](BodyRecord* b) {
    if (b->visited == pass) return;
    b->visited = pass;
    if (!b->inWorld || b->appliedKinematic) return;  // (applied this step)
    btRigidBody& rb = *b->rb;
    const bool asleep = rb.getActivationState() == ISLAND_SLEEPING;
    const btTransform& pose = rb.getWorldTransform();
    // Asleep where its poses already say it is: nothing to do. (A body the
    // step took out for going non-finite is not asleep but disabled.)
    if (asleep && b->restRecorded && pose == b->currPose) return;
    m.nextLive.push_back(b);
    Rigidbody& body = *b->owner;
    b->restRecorded = false;
    if (!Finite(rb)) {
      RecoverBlownUp(w, *b);
      return;
    }
    if (!(pose == b->currPose)) ++b->poseCount;
    b->prevPose = b->currPose;
    b->currPose = pose;
    if (!rb.isActive()) {
      b->restRecorded = asleep && b->prevPose == b->currPose;
      if (b->restRecorded) {
        b->stepStart = pose;  // where the next steps start while it rests
        m.nextLive.pop_back();
      }
      return;
    }
    b->restShown = false;
    Transform& t = body.transform();
    btTransform scene = b->SceneFromPhysics(pose);
    t.SetPositionAndRotation(ToWr(scene.getOrigin()), ToWr(scene.getRotation()));
    b->writtenVersion = t.Version();
  };
  // (A body blown up and put back stays on the live list.)
  for (BodyRecord* b : m.moved) writeBack(b);
  for (BodyRecord* b : m.live) writeBack(b);
  for (BodyRecord* b : m.moved) b->moved = false;
  m.moved.clear();
  m.live.swap(m.nextLive);
  FollowTransforms(w);
  ReadWheels(w, dt);
}

// ---- triggers ----------------------------------------------------------------

void WorldParts::CollectTriggerPairs(PhysicsWorld& w) {
  PhysicsWorld::Impl& m = w.GetImpl();
  m.scratch.clear();
  btDispatcher& d = *m.world.getDispatcher();
  int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* man = d.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = man->getBody0();
    const btCollisionObject* o1 = man->getBody1();
    if (!((o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE)) continue;
    for (int k = 0; k < man->getNumContacts(); ++k) {
      const btManifoldPoint& pt = man->getContactPoint(k);
      if (pt.getDistance() > kTouchDistance) continue;
      Collider* c0 = ResolveCollider(o0, pt.m_index0);
      Collider* c1 = ResolveCollider(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (!c0->isTrigger_ && !c1->isTrigger_) continue;
      uint64_t a = c0->HandleId(), b = c1->HandleId();
      m.scratch.push_back(a < b ? TriggerPair{a, b} : TriggerPair{b, a});
    }
  }
  std::sort(m.scratch.begin(), m.scratch.end());
  m.scratch.erase(std::unique(m.scratch.begin(), m.scratch.end()), m.scratch.end());
  std::set_difference(m.scratch.begin(), m.scratch.end(), m.pairs.begin(), m.pairs.end(),
                      std::back_inserter(m.entries));
  m.pairs.swap(m.scratch);
}

void WorldParts::ForgetPairs(PhysicsWorld& w, uint64_t id) {
  auto& pairs = w.GetImpl().pairs;
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [id](const TriggerPair& p) { return p.a == id || p.b == id; }),
              pairs.end());
}

namespace {
// Tells every live component of `object` that it touched `other`.
void Tell(GameObject* object, const Handle<Collider>& other) {
  if (!object) return;
  std::vector<Handle<Component>> targets;
  for (auto& c : object->Components()) targets.emplace_back(c.get());
  for (auto& h : targets) {
    Component* c = h.Get();
    Collider* o = other.Get();
    if (!c || !o || !o->IsActiveAndEnabled()) return;
    if (c->IsActiveAndEnabled()) c->OnTriggerEnter(*o);
  }
}
}  // namespace

void WorldParts::DeliverEntry(const TriggerPair& pair) {
  Handle<Collider> a = Handle<Collider>::FromId(pair.a);
  Handle<Collider> b = Handle<Collider>::FromId(pair.b);
  for (int side = 0; side < 2; ++side) {
    Collider* self = (side == 0 ? a : b).Get();
    Handle<Collider> other = side == 0 ? b : a;
    if (!self || !other || !self->IsActiveAndEnabled() || !other->IsActiveAndEnabled()) return;
    GameObject* object = self->Owner();
    Handle<GameObject> bodyObject;
    if (Rigidbody* rb = self->AttachedRigidbody(); rb && rb->Owner() != object) bodyObject = rb->Owner();
    Tell(object, other);
    if (GameObject* bo = bodyObject.Get()) Tell(bo, other);
  }
}

}  // namespace wr::physics_detail
