#pragma once
#include <atomic>
#include <cstdint>

#include "engine/core/Math.h"

namespace wr {

class GameObject;
class Transform;

// Told whenever a transform or one of its ancestors changes: what keeps
// state derived from one transform (a physics body) learns of a move without
// reading the transform every step.
class TransformWatcher {
 public:
  virtual void TransformChanged(Transform& t) = 0;

 protected:
  ~TransformWatcher() = default;
};

// The placement of one scene object. Local values are stored; world values
// are derived through the parent chain and cached until something changes.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  // One per object: a copy would share its owner and its watcher.
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* Owner() const { return owner_; }
  Transform* Parent() const;

  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 Position() const;
  Quat Rotation() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  // Product of the scales down the chain; exact only without skew.
  Vec3 LossyScale() const;

  // Euler angles in degrees, reported in [0, 360), Z then X then Y.
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(QuatFromEuler(e)); }

  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
  Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
  Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
  Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }

  void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }
  void Rotate(const Vec3& eulerDegrees, bool local = true);
  void LookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

  // Bumped on any change to this transform or an ancestor. Physics compares it.
  uint64_t Version() const { return version_; }
  // Bumped when the scale of this transform or of an ancestor changes, or
  // the parent does: what LossyScale() depends on.
  uint64_t ScaleVersion() const { return scaleVersion_; }
  // Counts parent changes of every transform anywhere: whatever caches a
  // walk up the parents (the body an object rides on) checks it.
  static uint64_t HierarchyVersion() { return hierarchyVersion_.load(std::memory_order_relaxed); }
  // Bumped on every scale set on any transform.
  static uint64_t ScaleChanges() { return scaleChanges_.load(std::memory_order_relaxed); }

  // Called when the parent changes.
  void MarkDirty();

  // One watcher at a time; nullptr stops it.
  void SetWatcher(TransformWatcher* w) { watcher_ = w; }
  TransformWatcher* Watcher() const { return watcher_; }

 private:
  GameObject* owner_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  mutable Mat4 world_{1};
  mutable bool dirty_ = true;
  uint64_t version_ = 0;
  uint64_t scaleVersion_ = 0;
  TransformWatcher* watcher_ = nullptr;
  static inline std::atomic<uint64_t> hierarchyVersion_{0};
  static inline std::atomic<uint64_t> scaleChanges_{0};

  // Marks this transform and everything below it changed.
  void Changed(bool scale);
};

}  // namespace wr
