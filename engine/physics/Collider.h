#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace wr {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct WorldParts;
struct ColliderRecord;
struct ShapeBuild;
struct ShapeSignature;
}  // namespace physics_detail

// Base of every collider. A collider on an object with a Rigidbody above it
// (itself or an ancestor) becomes part of that body; otherwise it is static.
// Geometry is in the object's local space and scaled by its lossy scale.
class Collider : public Component {
  WR_COMPONENT(Collider)
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    ShapeChanged();
  }
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& c) {
    center_ = c;
    ShapeChanged();
  }

  // Axis-aligned world bounds of the collider as it stands now.
  Bounds WorldBounds() const;
  // The body this collider feeds, or nullptr for a static collider.
  Rigidbody* AttachedRigidbody() const;
  PhysicsWorld* World() const { return world_; }

  void OnEnable() override;
  void OnDisable() override;
  void FieldsWritten() override { ShapeChanged(); }
  // Bumped by every change of what the shape is built from (the physics
  // world reads the shape's values again only when it moved on).
  uint64_t ShapeRevision() const { return shapeRevision_; }
  // Bumped by a change of any collider's shape values.
  static uint64_t ShapeChanges() { return shapeChanges_.load(std::memory_order_relaxed); }

  static void DescribeFields(FieldList<Collider>& f) {
    f.Add("isTrigger", &Collider::isTrigger_).Add("center", &Collider::center_);
  }

  // Internal: the shape in collider-local units already scaled, centred on the origin.
  virtual void BuildShape(physics_detail::ShapeBuild& out, const Vec3& scale) const = 0;
  // Internal: values whose change requires a new shape.
  virtual void Signature(physics_detail::ShapeSignature& sig) const = 0;

 protected:
  Collider() = default;
  void ShapeChanged() {
    ++shapeRevision_;
    shapeChanges_.fetch_add(1, std::memory_order_relaxed);
  }

 private:
  friend class PhysicsWorld;
  friend struct physics_detail::WorldParts;
  bool isTrigger_ = false;
  Vec3 center_{0};
  uint64_t shapeRevision_ = 0;
  static inline std::atomic<uint64_t> shapeChanges_{0};
  PhysicsWorld* world_ = nullptr;
  physics_detail::ColliderRecord* rec_ = nullptr;
};

class BoxCollider : public Collider {
  WR_COMPONENT(BoxCollider)
 public:
  const Vec3& Size() const { return size_; }
  void SetSize(const Vec3& s) {
    size_ = s;
    ShapeChanged();
  }
  void BuildShape(physics_detail::ShapeBuild& out, const Vec3& scale) const override;
  void Signature(physics_detail::ShapeSignature& sig) const override;
  static void DescribeFields(FieldList<BoxCollider>& f) { f.Add("size", &BoxCollider::size_); }

 private:
  Vec3 size_{1};
};

class SphereCollider : public Collider {
  WR_COMPONENT(SphereCollider)
 public:
  float Radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
  }
  void BuildShape(physics_detail::ShapeBuild& out, const Vec3& scale) const override;
  void Signature(physics_detail::ShapeSignature& sig) const override;
  static void DescribeFields(FieldList<SphereCollider>& f) { f.Add("radius", &SphereCollider::radius_); }

 private:
  float radius_ = 0.5f;
};

// Axis 0 = X, 1 = Y, 2 = Z. Height includes both caps.
class CapsuleCollider : public Collider {
  WR_COMPONENT(CapsuleCollider)
 public:
  float Radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
  }
  float Height() const { return height_; }
  void SetHeight(float h) {
    height_ = h;
    ShapeChanged();
  }
  int Direction() const { return direction_; }
  void SetDirection(int axis) {
    direction_ = axis < 0 || axis > 2 ? 1 : axis;
    ShapeChanged();
  }
  void BuildShape(physics_detail::ShapeBuild& out, const Vec3& scale) const override;
  void Signature(physics_detail::ShapeSignature& sig) const override;
  static void DescribeFields(FieldList<CapsuleCollider>& f) {
    f.Add("radius", &CapsuleCollider::radius_)
        .Add("height", &CapsuleCollider::height_)
        .Add("direction", &CapsuleCollider::direction_);
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// Triangles in the collider object's local space. Shared between clones.
struct CollisionMesh {
  std::vector<Vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// Convex: the hull of the vertices, usable on moving and carried bodies.
// Not convex: the exact triangles, for static terrain and buildings only
// (on a dynamic body it falls back to the hull, with a warning).
class MeshCollider : public Collider {
  WR_COMPONENT(MeshCollider)
 public:
  const std::shared_ptr<const CollisionMesh>& Mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    mesh_ = std::move(mesh);
    ShapeChanged();
  }
  bool Convex() const { return convex_; }
  void SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
  }
  void BuildShape(physics_detail::ShapeBuild& out, const Vec3& scale) const override;
  void Signature(physics_detail::ShapeSignature& sig) const override;
  static void DescribeFields(FieldList<MeshCollider>& f) {
    f.Add("convex", &MeshCollider::convex_).AddOpaque("mesh", &MeshCollider::mesh_, "CollisionMesh");
  }

 private:
  std::shared_ptr<const CollisionMesh> mesh_;
  bool convex_ = false;
};

}  // namespace wr
