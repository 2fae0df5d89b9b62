#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "game/interaction/IDraggableRigidbodyHandle.h"

namespace wr {
class AudioSource;
class Collider;
class ConfigurableJoint;
class Joint;
}  // namespace wr

namespace game {

class DraggableRigidbodyHandle;

// Grab and release carry no extra data in a single-player run.
struct DragStartSyncData {};
struct DragEndSyncData {};

// Makes a physics object grabbable: the grab controller ties it to the hand
// with a spring joint. While held the body flies without gravity, with
// continuous collision detection, and its colliders are triggers so it passes
// through the world and fires mounting points and filler necks.
class DraggableRigidbody : public wr::Component, public IDraggableRigidbodyHandle {
  WR_COMPONENT(DraggableRigidbody)
 public:
  std::vector<wr::Handle<DraggableRigidbodyHandle>> m_handles;
  bool m_inertia = true;  // on release the hand-to-grab-point lag becomes the throw
  std::vector<wr::AudioClip> m_onGrabClips;
  std::vector<wr::AudioClip> m_onReleaseClips;
  // m/s and rad/s at the last physics step: the body's own velocities, read
  // into these when tools look at them (LastForce reads the body itself).
  wr::Vec3 m_lastVelocity{0};
  wr::Vec3 m_lastAngularVelocity{0};
  wr::CollisionDetectionMode m_baseCollisionDetectionMode = wr::CollisionDetectionMode::Discrete;
  wr::RigidbodyInterpolation m_baseInterpolation = wr::RigidbodyInterpolation::None;
  bool m_baseUseGravity = true;
  bool IsGrabing = false;

  // IDraggableRigidbodyHandle: the body is its own grab point at its origin.
  DraggableRigidbody* RigidbodyDrag() const override { return const_cast<DraggableRigidbody*>(this); }
  wr::Vec3 GrabOffset() const override { return wr::Vec3(0); }
  wr::Vec3 Position() const override;

  void Start() override;
  void FieldsRead() override;

  bool HaveHandles() const;
  float LastForce() const;
  // Held in place by the world: the end of the base-joint chain is kinematic.
  bool IsFixed() const;
  wr::Rigidbody* Body() const;
  wr::ConfigurableJoint* ConnectionJoint() const;
  void SetConnectionJoint(wr::ConfigurableJoint* joint);
  wr::Joint* BaseJoint() const;

  // The listed grab point nearest to `position` (first wins on ties), or the body itself.
  IDraggableRigidbodyHandle* GetHandle(const wr::Vec3& position);
  // Adds every grab point below this object to the list (no duplicates) and binds it.
  void FindHandles();
  void SetTargetPosition(const wr::Vec3& position);
  // Trigger flag of every collider that feeds this body.
  void SetCollidersTrigger(bool trigger);

  virtual void OnStart() {}
  virtual void OnGrabStart(IDraggableRigidbodyHandle* handle);
  void OnGrabStart(const wr::Vec3& position) { OnGrabStart(GetHandle(position)); }
  void OnGrabStart(IDraggableRigidbodyHandle* handle, bool /*mpPlayer*/) { OnGrabStart(handle); }
  void OnGrabStart(IDraggableRigidbodyHandle* handle, const DragStartSyncData&) { OnGrabStart(handle); }
  // velocity: the hand-to-grab-point lag in metres; a throw applies 20 x it as an impulse.
  virtual void OnGrabEnd(IDraggableRigidbodyHandle* handle, bool throwed, const wr::Vec3& velocity);
  void OnGrabEnd(IDraggableRigidbodyHandle* handle, const DragEndSyncData&) { OnGrabEnd(handle, false, wr::Vec3(0)); }

  static void DescribeFields(wr::FieldList<DraggableRigidbody>& f);

 protected:
  // The hooks around a physics step. A kind of body that has one runs them
  // from its FixedUpdate (RunStepHooks); loose items have none, and the
  // engine leaves them out of the fixed step altogether.
  virtual void PreFixedUpdate() {}
  virtual void PostFixedUpdate() {}
  void RunStepHooks() {
    PreFixedUpdate();
    PostFixedUpdate();
  }
  void PlayRandom(const std::vector<wr::AudioClip>& clips, const wr::Vec3& at) const;

 private:
  wr::Handle<wr::Rigidbody> rigidbody_;
  wr::Handle<wr::ConfigurableJoint> connectionJoint_;
  wr::Handle<wr::Joint> baseJoint_;
};

// Plays one random clip of `clips` on `source` (nothing when either is missing).
void PlayOneShot(wr::AudioSource* source, const std::vector<wr::AudioClip>& clips);

}  // namespace game
