/*
 * Setters store local values and pass through Changed, which dirties the subtree, raises versions
 * and tells watchers. LocalToWorld rebuilds a matrix only when it is next read, bringing the
 * parents up to date first. World-space setters convert through the parent, so local values stay
 * the single source.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

namespace wr {

Transform* Transform::Parent() const {
  GameObject* p = owner_ ? owner_->Parent() : nullptr;
  return p ? &p->transform() : nullptr;
}

void Transform::MarkDirty() {
  hierarchyVersion_.fetch_add(1, std::memory_order_relaxed);
  Changed(true);
}

// Recurses even when already dirty, because versions and watchers below must register each change.
// The watcher runs before the children are marked, so matrices read from them at that point may
// still be old.
void Transform::Changed(bool scale) {
  dirty_ = true;
  ++version_;
  if (scale) ++scaleVersion_;
  if (watcher_) watcher_->TransformChanged(*this);
  if (!owner_) return;
  for (auto& child : owner_->Children()) child->transform().Changed(scale);
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Changed(false);
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  Changed(false);
}
void Transform::SetLocalScale(const Vec3& s) {
  // Setting the scale it has changes nothing: no new version, no scale change
  // for what caches derived sizes (a player's body is set every frame).
  if (s == localScale_) return;
  localScale_ = s;
  scaleChanges_.fetch_add(1, std::memory_order_relaxed);
  Changed(true);
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  Changed(false);
}

const Mat4& Transform::LocalToWorld() const {
  if (dirty_) {
    Mat4 local = TRS(localPosition_, localRotation_, localScale_);
    Transform* p = Parent();
    world_ = p ? p->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::Position() const { return Vec3(LocalToWorld()[3]); }

Quat Transform::Rotation() const {
  Quat q = localRotation_;
  // Composes quaternions instead of extracting from the matrix, so scale cannot distort the
  // result.
  for (Transform* p = Parent(); p; p = p->Parent()) q = p->localRotation_ * q;
  return glm::normalize(q);
}

Vec3 Transform::LossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = Parent(); p; p = p->Parent()) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  Transform* parent = Parent();
  // With an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is stored as
  // (2, 0, 0).
  localPosition_ = parent ? Vec3(glm::inverse(parent->LocalToWorld()) * Vec4(p, 1)) : p;
  Changed(false);
}

void Transform::SetRotation(const Quat& q) {
  Transform* parent = Parent();
  localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * q : q);
  Changed(false);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  Transform* parent = Parent();
  if (parent) {
    localPosition_ = Vec3(glm::inverse(parent->LocalToWorld()) * Vec4(p, 1));
    localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  Changed(false);
}

void Transform::Rotate(const Vec3& eulerDegrees, bool local) {
  Quat r = QuatFromEuler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (local) SetLocalRotation(localRotation_ * r);
  else SetRotation(r * Rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) { SetRotation(LookRotation(target - Position(), up)); }

}  // namespace wr
