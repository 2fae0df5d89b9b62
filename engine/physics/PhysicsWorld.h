#pragma once
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"

namespace wr {

class Rigidbody;
class Collider;
class Joint;
class WheelCollider;

// The simulation of one scene, kept as a scene extension. Components register
// themselves on enable; the world attaches colliders to bodies, builds
// compound shapes, joints and vehicles lazily before each step or query.
class PhysicsWorld : public Scene::ExtensionBase {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Scene& GetScene() const { return scene_; }

  // One fixed step: pick up scene changes, simulate, write poses back,
  // collect trigger overlaps. Entries wait for DeliverTriggers.
  void Step(float dt);
  void DeliverTriggers();
  // Rendered pose of interpolating bodies, alpha in [0, 1] between the last two steps.
  void ApplyInterpolation(float alpha);

  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask, QueryTriggers triggers);
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, QueryTriggers triggers);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                       OverlapOnly only = OverlapOnly::All);
  std::vector<DebugLine> DebugLines();
  // For PhysicsArea: appends the collision objects whose broadphase bounds
  // touch [min, max], less those holding only colliders of `ignore`.
  void GatherArea(const Vec3& min, const Vec3& max, const GameObject* ignore,
                  std::vector<PhysicsArea::Candidate>& out);

  void SetGravity(const Vec3& g);
  Vec3 Gravity() const;
  size_t StepCount() const { return stepCount_; }

  // Registration, called by the components.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  void AddWheel(WheelCollider& wheel);
  void RemoveWheel(WheelCollider& wheel);
  void MarkDirty() { dirty_ = true; }

  struct Impl;
  Impl& GetImpl() { return *impl_; }

 private:
  Scene& scene_;
  std::unique_ptr<Impl> impl_;
  bool dirty_ = true;
  size_t stepCount_ = 0;
};

}  // namespace wr
