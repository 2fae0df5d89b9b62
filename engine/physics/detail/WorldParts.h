#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/physics/detail/Bullet.h"

namespace wr {
class Component;
}

namespace wr::physics_detail {

// The world's inner steps, kept apart from PhysicsWorld to keep files short.
// Friends of the physics components.
struct WorldParts {
  static Rigidbody* FindBody(PhysicsWorld& w, GameObject* object);
  static btTransform ColliderPose(const Collider& c);
  // The collider's pose in its body's (unscaled) frame, from local transforms only.
  static btTransform ColliderPoseInBody(const Collider& c, const Transform& bodyTransform);
  // The pose of `t` (moved by `offset` in its own unscaled frame: a
  // collider's centre) in the unscaled frame of `frame` at or above it;
  // false if `frame` is not.
  static bool PoseInFrameOf(const Transform& t, const Transform& frame, const Vec3& offset, btTransform& out);
  static void Attach(PhysicsWorld& w, ColliderRecord& rec, Rigidbody* body);
  static void Detach(PhysicsWorld& w, ColliderRecord& rec);
  static void RebuildBody(PhysicsWorld& w, BodyRecord& rec);
  // The centre of mass the body's current shapes give it, in its own frame.
  static btTransform CentreOfMass(PhysicsWorld& w, const BodyRecord& rec);
  static void ApplyBodyConfig(PhysicsWorld& w, BodyRecord& rec);
  static void Resolve(PhysicsWorld& w);
  static bool CheckColliderChanges(PhysicsWorld& w);
  static void SyncBodiesFromScene(PhysicsWorld& w);
  static void SyncOwnObjects(PhysicsWorld& w);
  // The simulated dynamic body on or above `object` whose physics pose it rides on, if any.
  static BodyRecord* CarrierOf(PhysicsWorld& w, GameObject* object);
  // A rider's physics pose (of its object's origin, or of `collider` on it)
  // if it may differ from the one it last followed, finding its carrier
  // again first if the hierarchy or the bodies changed; false if it cannot.
  static bool RiderTarget(PhysicsWorld& w, RiderFollow& follow, GameObject* object, const Collider* collider,
                          btTransform& target);
  // Bumped when bodies come, go or turn kinematic or dynamic: a rider's carrier may be another one.
  static void BodiesChanged() { ++bodyLayout; }
  static inline uint64_t bodyLayout = 0;
  static void FollowTransforms(PhysicsWorld& w);
  static void WakeMoved(PhysicsWorld& w, BodyRecord& b);
  static void WakeBodiesAround(PhysicsWorld& w, const btCollisionObject& object);
  static void MarkStepStart(PhysicsWorld& w);
  static void SweepFastBodies(PhysicsWorld& w);
  static void WriteBack(PhysicsWorld& w, float dt);
  static void RecoverBlownUp(PhysicsWorld& w, BodyRecord& b);
  static void CollectTriggerPairs(PhysicsWorld& w);
  static void ForgetPairs(PhysicsWorld& w, uint64_t colliderId);
  static void DeliverEntry(const TriggerPair& pair);
  // Joints.
  static void FormJoint(PhysicsWorld& w, JointRecord& rec);
  static void DestroyConstraint(PhysicsWorld& w, JointRecord& rec);
  static void ApplyJointDrives(PhysicsWorld& w);
  // Vehicles.
  static void BuildVehicle(PhysicsWorld& w, BodyRecord& rec);
  static void DestroyVehicle(PhysicsWorld& w, BodyRecord& rec);
  static void ApplyWheels(PhysicsWorld& w, float dt);
  static void ReadWheels(PhysicsWorld& w, float dt);
  // Components whose world went away; the physics system registers them again.
  static void QueueOrphans(std::vector<Handle<Component>>& orphans);
};

}  // namespace wr::physics_detail
