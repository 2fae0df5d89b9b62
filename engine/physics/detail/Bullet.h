#pragma once
// Private to the physics module: Bullet types and the records the world
// keeps per component. Never included from a public header.
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPolyhedralContactClipping.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Transform.h"

namespace wr {
class Rigidbody;
class Collider;
class Joint;
class WheelCollider;
class Layers;
}  // namespace wr

namespace wr::physics_detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 ToWr(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat ToWr(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform MakeTransform(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// The values a shape was built from; a change means rebuild.
struct ShapeSignature {
  std::array<float, 16> v{};
  int n = 0;
  const void* ptr = nullptr;
  void Push(float f) {
    if (n < static_cast<int>(v.size())) v[n++] = f;
  }
  void Push(const Vec3& p) {
    Push(p.x);
    Push(p.y);
    Push(p.z);
  }
  bool operator==(const ShapeSignature& o) const {
    return n == o.n && ptr == o.ptr && std::memcmp(v.data(), o.v.data(), sizeof(float) * n) == 0;
  }
};

struct ShapeBuild {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;  // triangles a mesh shape points into
};

struct BodyRecord;

// What a kinematic body or a collider's own object riding in the scene last
// followed, to tell cheaply whether its physics pose can have changed since.
struct RiderFollow {
  // The carrier, found by walking up the parents: the first simulated
  // dynamic body above (or on) the rider, or none. Found again whenever
  // anything is reparented or the world's bodies change.
  BodyRecord* carrier = nullptr;
  uint64_t hierarchy = ~0ull;  // Transform::HierarchyVersion() when found
  uint64_t layout = ~0ull;     // the bodies' layout count when found
  // As of the last follow. Without a carrier: the rider's transform version.
  // With one: how far the rider's version is ahead of the carrier's (any
  // move at or above the carrier bumps both alike, a move between them only
  // the rider's), with the carrier's physics pose count and scale version.
  bool valid = false;
  uint64_t version = 0;
  uint64_t carrierPose = 0;
  uint64_t carrierScale = 0;
  // A collider's pose in its carrier's physics frame as of the last full
  // follow: while only the carrier moves, the rider is there.
  bool onCarrierValid = false;
  btTransform onCarrier = btTransform::getIdentity();
};

// Stored as the user pointer of every Bullet collision object we create.
struct ObjectTag {
  enum class Kind : uint8_t { Body, Collider } kind = Kind::Collider;
  Rigidbody* body = nullptr;    // body object, or the body a collider's own object follows
  Collider* collider = nullptr;  // own-object colliders only
  BodyRecord* bodyRecord = nullptr;
};

struct ColliderRecord {
  Collider* owner = nullptr;
  ShapeSignature signature;
  bool built = false;
  bool attached = false;
  bool trigger = false;  // as built
  ShapeBuild build;
  Rigidbody* body = nullptr;                  // feeds this body (compound child or following trigger)
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
  ObjectTag tag;
  uint64_t poseVersion = ~0ull;
  btTransform localInBody = btTransform::getIdentity();
  // localInBody holds while the owner's transform version stays this far
  // ahead of its body's (a move between the two bumps only the owner's) and
  // nothing is reparented.
  uint64_t inBodyLead = ~0ull;
  uint64_t inBodyHierarchy = ~0ull;
  RiderFollow follow;  // own objects riding on a body
  // The collider's shape revision, the hierarchy and the bodies' layout as
  // of the last reading of its signature.
  uint64_t signedRevision = ~0ull, signedHierarchy = ~0ull, signedLayout = ~0ull;
  // The owner's lossy scale as of its transform's scale version `scaleVersion`.
  uint64_t scaleVersion = ~0ull;
  Vec3 lossyScale{1};
};

struct JointRecord {
  Joint* owner = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
  BodyRecord* a = nullptr;
  BodyRecord* b = nullptr;
  bool dirty = true;
  Vec3 appliedTarget{0};  // drive target as last applied; a new one wakes the bodies
};

// At the end of every step Bullet hands each awake body's pose to its motion
// state: this one notes the body on the world's list of bodies to write
// back, so the write-back never looks at the settled ones.
struct StepReport : btMotionState {
  BodyRecord* rec = nullptr;
  std::vector<BodyRecord*>* moved = nullptr;
  void getWorldTransform(btTransform& pose) const override;  // the pose it has (Bullet keeps it)
  void setWorldTransform(const btTransform&) override;
};

// Notes a body for the next body pass when its transform changes.
struct SyncNote : TransformWatcher {
  BodyRecord* rec = nullptr;
  std::vector<BodyRecord*>* list = nullptr;
  void TransformChanged(Transform&) override;
};

struct BodyRecord {
  Rigidbody* owner = nullptr;
  StepReport report;
  // The body pass looks at a body only when something of it may need
  // applying: its settings, its transform (game code placed it), a move it
  // was asked for, its shapes. A body whose transform has another watcher
  // is looked at every step.
  SyncNote syncNote;
  bool syncNoted = false;
  bool watching = false;
  // On the world's list of bodies moved or touched since the last write-back.
  bool moved = false;
  uint64_t visited = 0;  // the write-back that last looked at it
  uint64_t serial = 0;   // order of creation: the world's lists keep bodies in it
  std::unique_ptr<btCompoundShape> compound;
  // A lone hull away from the centre of mass, copied onto it: the body's shape.
  std::unique_ptr<btConvexHullShape> centredHull;
  std::unique_ptr<btRigidBody> rb;
  std::vector<ColliderRecord*> children;  // compound child index -> collider
  bool direct = false;  // one child: its shape (or centredHull) is the body's shape, no compound
  ObjectTag tag;
  bool shapeDirty = true;
  bool inWorld = false;
  uint64_t writtenVersion = ~0ull;
  btTransform prevPose = btTransform::getIdentity();
  btTransform currPose = btTransform::getIdentity();
  btTransform stepStart = btTransform::getIdentity();  // Bullet's pose when the current step began
  bool restShown = false;  // asleep, and its transform shows where it sleeps: nothing to interpolate
  bool blownUp = false;    // went non-finite once and was put back (warned once)
  // Kinematic with no shape and no joint: left where it was in Bullet, its
  // transform is the truth (Rigidbody reads it from there).
  bool dormant = false;
  // Asleep in Bullet with prevPose, currPose and stepStart all at its pose:
  // the write-back has nothing to do for it until it moves or wakes.
  bool restRecorded = false;
  // Counts the changes of the body's pose in Bullet (a step moving it, a
  // teleport, a sweep putting it back, a rebuild moving its frame): what
  // rides on it follows again only when this moved on.
  uint64_t poseCount = 0;
  RiderFollow follow;  // kinematic bodies
  bool movePending = false;
  bool hasMovePosition = false, hasMoveRotation = false;
  Vec3 movePosition{0};
  Quat moveRotation{1, 0, 0, 0};
  // Configuration as last applied to Bullet.
  float appliedMass = -1;
  bool appliedKinematic = false;
  bool appliedGravity = true;
  float appliedDrag = -1, appliedAngularDrag = -1;
  int appliedCcd = -1;
  // Vehicle built from the wheels attached to this body.
  std::vector<WheelCollider*> wheels;
  bool wheelsDirty = false;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  // What the last read of each wheel after a step saw of Bullet's wheel (the
  // chassis pose beside it): a sleeping car's wheel found just as it was is
  // not worked out again.
  struct WheelRead {
    bool contact = false;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    btScalar suspension = 0, rotation = 0, spin = 0, steering = 0;
    float steerAngle = 0, dt = 0;
    bool operator==(const WheelRead& o) const {
      return contact == o.contact && point == o.point && normal == o.normal && suspension == o.suspension &&
             rotation == o.rotation && spin == o.spin && steering == o.steering && steerAngle == o.steerAngle &&
             dt == o.dt;
    }
  };
  std::vector<WheelRead> wheelReads;
  btTransform readChassis = btTransform::getIdentity(), readCom = btTransform::getIdentity();
  std::vector<JointRecord*> joints;

  // Where the centre of mass sits in the body's own (transform) frame. Bullet
  // turns a body about the origin of its frame, so its btRigidBody lives at
  // the centre of mass and the compound holds the shapes shifted back by it:
  // a panel whose object sits on its hinge edge still spins about its middle.
  // Every pose Bullet has (world transform, stepStart, prevPose, currPose) is
  // of that frame; the game's transforms are of the object's origin.
  btTransform com = btTransform::getIdentity();
  btTransform comInverse = btTransform::getIdentity();
  btTransform SceneFromPhysics(const btTransform& physics) const { return physics * comInverse; }
  btTransform PhysicsFromScene(const btTransform& scene) const { return scene * com; }
};

// Collects Bullet's debug lines.
class LineCollector : public btIDebugDraw {
 public:
  std::vector<DebugLine> lines;
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    lines.push_back({ToWr(from), ToWr(to), Color(color.x(), color.y(), color.z(), 1)});
  }
  void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  int mode_ = DBG_DrawWireframe;
};

// Islands of bodies that touch, not of bodies whose bounds overlap.
class ContactIslands : public btSimulationIslandManager {
 public:
  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
  void storeIslandActivationState(btCollisionWorld* world) override;
};

// Bullet's world with contact islands.
class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);
};

// A shape with known faces (a thin loose box, a loose panel's hull) meeting
// a triangle of a mesh: contacts face to face, as Bullet makes them, with
// the triangle's hull built cheaply.
class FaceTriangleAlgorithm : public btConvexConvexAlgorithm {
 public:
  using btConvexConvexAlgorithm::btConvexConvexAlgorithm;
  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;

  struct CreateFunc : btConvexConvexAlgorithm::CreateFunc {
    // With the settings of Bullet's own convex pair algorithm.
    explicit CreateFunc(const btConvexConvexAlgorithm::CreateFunc& plain);
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };
};

// Rays longer than this lose precision in Bullet.
constexpr float kMaxRayLength = 1e5f;  // metres
// Whether a query with this layer mask and trigger rule reports the collider.
bool QueryAccepts(const Collider& c, uint32_t mask, QueryTriggers triggers);
// The hit a ray from `from` to `to` (`length` metres) reports on `c`.
RaycastHit MakeRaycastHit(const btCollisionWorld::LocalRayResult& r, bool normalInWorld, Collider& c,
                          const btVector3& from, const btVector3& to, float length);

// Calls part(index) for each part of `compound`, standing at `pose`, whose
// bounds reach the world box lo..hi, asking the compound's own tree. False
// (and no call) when the compound keeps no tree of its parts.
template <class F>
bool ForPartsNear(const btCompoundShape& compound, const btTransform& pose, const btVector3& lo, const btVector3& hi,
                  F&& part) {
  const btDbvt* tree = compound.getDynamicAabbTree();
  if (!tree || !tree->m_root) return false;
  btVector3 localLo, localHi;
  btTransformAabb(lo, hi, 0, pose.inverse(), localLo, localHi);
  struct Visit : btDbvt::ICollide {
    F* part = nullptr;
    void Process(const btDbvtNode* leaf) override { (*part)(leaf->dataAsInt); }
  } visit;
  visit.part = &part;
  tree->collideTV(tree->m_root, btDbvtVolume::FromMM(localLo, localHi), visit);
  return true;
}

// A ray against one object (boxes exactly, everything else as Bullet casts
// it), and against the whole world through its broadphase.
void RayTestObject(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                   btCollisionWorld::RayResultCallback& cb);
void RayTestWorld(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb);

// Broadphase pair filter: layer matrix, nothing between two static things,
// nothing inside one body.
struct PairFilter : public btOverlapFilterCallback {
  const Layers* layers = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Collider of a hit: own-object colliders directly, body compounds by child index.
Collider* ResolveCollider(const btCollisionObject* object, int childIndex);
Rigidbody* BodyOf(const btCollisionObject* object);

}  // namespace wr::physics_detail

namespace wr {

struct TriggerPair {
  uint64_t a, b;  // collider handle ids, a < b
  bool operator<(const TriggerPair& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const TriggerPair& o) const { return a == o.a && b == o.b; }
};

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  // Faced shapes on mesh triangles (before the dispatcher that points at it).
  physics_detail::FaceTriangleAlgorithm::CreateFunc faceTriangle{*static_cast<btConvexConvexAlgorithm::CreateFunc*>(
      config.getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, TRIANGLE_SHAPE_PROXYTYPE))};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  physics_detail::DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  physics_detail::PairFilter filter;
  physics_detail::LineCollector lines;
  btEmptyShape emptyShape;
  // Stand-in "ground body" for wheels resting on static colliders.
  btRigidBody fixedBody{0, nullptr, nullptr};

  std::vector<physics_detail::BodyRecord*> bodies;
  // Bodies Bullet moved or game code placed or woke since the last
  // write-back, and bodies that were not at rest at the last one: together
  // every body whose pose or rest can have changed.
  std::vector<physics_detail::BodyRecord*> moved, live, nextLive;
  // Bodies the next body pass looks at, and the list it is working through.
  std::vector<physics_detail::BodyRecord*> toSync, syncing;
  uint64_t writeBacks = 0;
  std::vector<physics_detail::BodyRecord*> vehicles;  // bodies with a vehicle built from their wheels
  std::vector<physics_detail::BodyRecord*> kinematic;  // bodies applied to Bullet as kinematic, in creation order
  uint64_t bodySerials = 0;
  std::vector<physics_detail::ColliderRecord*> colliders;
  // What the last full check of the colliders saw: while no collider's shape
  // values, no scale, no parent and no body changed anywhere, only the
  // colliders inside bodies (which may move within them) are looked at.
  struct ColliderCheck {
    bool valid = false;
    uint64_t shapes = 0, scales = 0, hierarchy = 0, layout = 0;
  } colliderCheck;
  std::vector<physics_detail::ColliderRecord*> innerColliders;
  // The colliders with a collision object of their own, riding on a body
  // (triggers on a car) or standing in the world (walls, floors); worked out
  // again after any collider is attached or detached.
  struct OwnObjects {
    bool valid = false;
    std::vector<physics_detail::ColliderRecord*> riders;
    struct Standing {
      physics_detail::ColliderRecord* rec;
      const Transform* transform;  // its object's, read every step for moves by game code
      uint64_t version;            // the transform's version the collision object is at
    };
    std::vector<Standing> standing;
  } ownObjects;
  std::vector<physics_detail::JointRecord*> joints;
  std::vector<WheelCollider*> wheels;

  std::vector<TriggerPair> pairs;     // overlapping last step, sorted
  std::vector<TriggerPair> scratch;   // this step
  std::vector<TriggerPair> entries;   // new since the previous step, waiting for delivery
  float lastDt = 0.02f;
  // Bodies taken out of Bullet and added again with a new shape; each one
  // drops the body's contacts, so tools and tests watch this count.
  size_t bodyRebuilds = 0;
};

}  // namespace wr
