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
  static void Attach(PhysicsWorld& w, ColliderRecord& rec, Rigidbody* body);
  static void Detach(PhysicsWorld& w, ColliderRecord& rec);
  static void RebuildBody(PhysicsWorld& w, BodyRecord& rec);
  // The centre of mass the body's current shapes give it, in its own frame.
  static btTransform CentreOfMass(PhysicsWorld& w, const BodyRecord& rec);
  // True when something of the body's configuration was applied anew.
  static bool ApplyBodyConfig(PhysicsWorld& w, BodyRecord& rec);
  static void Resolve(PhysicsWorld& w);
  static bool CheckColliderChanges(PhysicsWorld& w);
  static bool MovedInBody(ColliderRecord& rec, uint64_t hierarchy);
  static void SyncBodiesFromScene(PhysicsWorld& w);
  // Puts a body on the list the next write-back looks at (it was placed,
  // woken or rebuilt by us rather than moved by Bullet's step).
  static void Touch(PhysicsWorld::Impl& m, BodyRecord& b);
  // Puts a body on the list the next body pass looks at.
  static void NoteSync(BodyRecord& b);
  // Starts or stops watching the body's transform for moves by game code.
  static void WatchTransform(PhysicsWorld::Impl& m, BodyRecord& b, bool on);
  static void SyncOwnObjects(PhysicsWorld& w);
  static PhysicsWorld::Impl::OwnObjects& OwnObjectsOf(PhysicsWorld& w);
  // A simulated body's physics pose times its inverse scene pose: what takes
  // a scene pose below it to physics. Kept for the bodies met in one pass
  // during which none of them moves.
  class CarrierFrames {
   public:
    const btTransform& Of(const BodyRecord& carrier);

   private:
    static constexpr int kSize = 8;
    struct Entry {
      const BodyRecord* carrier = nullptr;
      btTransform frame;
    };
    Entry entries_[kSize];
    int count_ = 0, next_ = 0;
  };
  // What takes a scene pose riding on `carrier` to physics: its physics
  // pose times its inverse scene pose.
  static btTransform CarrierFrame(const BodyRecord& carrier);
  // The simulated dynamic body on or above `object` whose physics pose it rides on, if any.
  static BodyRecord* CarrierOf(PhysicsWorld& w, GameObject* object);
  // Whether a rider's physics pose may differ from the one it last followed
  // (finding its carrier again first if the hierarchy or the bodies changed),
  // and the note that it followed now.
  static bool RiderMayHaveMoved(PhysicsWorld& w, RiderFollow& follow, GameObject* object);
  static void RiderFollowed(RiderFollow& follow, const GameObject* object);
  // Of a rider followed before and found since: nothing between it and its
  // carrier moved, only the carrier itself.
  static bool OnlyCarrierMoved(const RiderFollow& follow, const GameObject* object);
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
  static void ApplyJointDrives(PhysicsWorld& w, float dt);
  // Vehicles.
  static void BuildVehicle(PhysicsWorld& w, BodyRecord& rec);
  static void DestroyVehicle(PhysicsWorld& w, BodyRecord& rec);
  static void ApplyWheels(PhysicsWorld& w, float dt);
  static void ReadWheels(PhysicsWorld& w, float dt);
  // Components whose world went away; the physics system registers them again.
  static void QueueOrphans(std::vector<Handle<Component>>& orphans);
};

}  // namespace wr::physics_detail
