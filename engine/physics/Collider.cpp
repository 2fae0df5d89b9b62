/*
 * Enters colliders into their scene's physics world while enabled and turns their dimensions and
 * scale into Bullet shapes. BuildShape writes the result into a ShapeBuild, while Signature
 * records the collider's own settings that the shape depends on. Bounds come from the shape
 * already built, or from a temporary one.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/WorldParts.h"

namespace wr {

using namespace physics_detail;

namespace {
constexpr float kMinExtent = 1e-4f;  // metres; Bullet needs non-degenerate shapes
float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
}  // namespace

Collider::~Collider() = default;

void Collider::OnEnable() {
  if (PhysicsWorld* w = Physics::WorldOf(*Owner()->GetScene())) w->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
  // Once attached, the recorded body is the answer and no search is made.
  if (rec_ && rec_->attached) return rec_->body;
  // Not resolved yet: the body it will join.
  return world_ ? WorldParts::FindBody(*world_, Owner()) : nullptr;
}

Bounds Collider::WorldBounds() const {
  Bounds b;
  // Owns the temporary shape, so it must live until getAabb has run.
  ShapeBuild temp;
  const btCollisionShape* shape = rec_ && rec_->built ? rec_->build.shape.get() : nullptr;
  if (!shape) {
    BuildShape(temp, Owner()->transform().LossyScale());
    shape = temp.shape.get();
  }
  // A mesh collider without vertices builds no shape; valid is set only on the path below.
  if (!shape) return b;
  btVector3 lo, hi;
  shape->getAabb(WorldParts::ColliderPose(*this), lo, hi);
  b.min = ToWr(lo);
  b.max = ToWr(hi);
  b.valid = true;
  return b;
}

void BoxCollider::BuildShape(ShapeBuild& out, const Vec3& scale) const {
  // Absolute values let a mirrored scale work: size 2 at scale -3 gives a half extent of 3.
  Vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, Vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // Keep the margin inside thin boxes so that they stay their true size.
  box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
  out.shape = std::move(box);
}
void BoxCollider::Signature(ShapeSignature& sig) const { sig.Push(size_); }

void SphereCollider::BuildShape(ShapeBuild& out, const Vec3& scale) const {
  // A sphere must stay round, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes 1.5.
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  out.shape = std::make_unique<btSphereShape>(std::max(radius_ * s, kMinExtent));
}
void SphereCollider::Signature(ShapeSignature& sig) const { sig.Push(radius_); }

void CapsuleCollider::BuildShape(ShapeBuild& out, const Vec3& scale) const {
  // Any direction outside 0 to 2 falls back to Y.
  int axis = direction_ < 0 || direction_ > 2 ? 1 : direction_;
  float along = std::fabs(scale[axis]);
  float across = axis == 0 ? MaxAbs(scale.y, scale.z) : axis == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y);
  float r = std::max(radius_ * across, kMinExtent);
  // The height includes both caps: height 2 with radius 0.5 at unit scale leaves 1. A height below
  // the diameter leaves 0, which is a sphere.
  float cyl = std::max(height_ * along - 2.0f * r, 0.0f);  // straight part between the caps
  if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
  else if (axis == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
  else out.shape = std::make_unique<btCapsuleShape>(r, cyl);
}
void CapsuleCollider::Signature(ShapeSignature& sig) const {
  sig.Push(radius_);
  sig.Push(height_);
  sig.Push(static_cast<float>(direction_));
}

void MeshCollider::BuildShape(ShapeBuild& out, const Vec3& scale) const {
  if (!mesh_ || mesh_->vertices.empty()) return;
  bool onBody = AttachedRigidbody() != nullptr;
  size_t tris = mesh_->indices.size() / 3;
  // Exact triangles are used only for a non-convex mesh without a body; everything else gets a
  // hull.
  if (!convex_ && tris > 0 && !onBody) {
    out.mesh = std::make_unique<btTriangleMesh>(true, false);
    const auto& v = mesh_->vertices;
    for (size_t t = 0; t < tris; ++t) {
      uint32_t i0 = mesh_->indices[t * 3], i1 = mesh_->indices[t * 3 + 1], i2 = mesh_->indices[t * 3 + 2];
      if (i0 >= v.size() || i1 >= v.size() || i2 >= v.size()) {
        Log::Warning("Physics: mesh collider on '" + Owner()->Name() + "' has an index out of range");
        // Drops just this triangle; the rest of the mesh still collides.
        continue;
      }
      out.mesh->addTriangle(ToBt(v[i0] * scale), ToBt(v[i1] * scale), ToBt(v[i2] * scale), false);
    }
    if (out.mesh->getNumTriangles() == 0) return;
    // The Bullet shape refers to the triangle mesh without copying it, so out.mesh must outlive
    // out.shape.
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
    return;
  }
  if (!convex_ && onBody)
    Log::Warning("Physics: mesh collider on moving '" + Owner()->Name() + "' is not convex; using its hull");
  auto hull = std::make_unique<btConvexHullShape>();
  // Passing false postpones the bounds update, which then runs once after the last point instead
  // of for each one.
  for (const Vec3& p : mesh_->vertices) hull->addPoint(ToBt(p * scale), false);
  hull->recalcLocalAabb();
  // The margin rounds the hull 2 cm outward. Thinner, a many-sided hull
  // pressed into two surfaces at once (a wheel in a floor corner) can be
  // resolved through the floor instead of out of it.
  hull->setMargin(0.02f);
  out.shape = std::move(hull);
}
void MeshCollider::Signature(ShapeSignature& sig) const {
  sig.ptr = mesh_.get();
  sig.Push(convex_ ? 1.0f : 0.0f);
  // Gaining or losing a body can switch BuildShape between triangles and hull, so it counts as a
  // change of shape.
  sig.Push(static_cast<float>(AttachedRigidbody() != nullptr));
}

}  // namespace wr
