#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/WorldParts.h"

namespace wr {

using namespace physics_detail;

namespace {

// Added around a candidate's box before a ray is tested against it, so float
// rounding in the slab test never drops a shape the ray touches. A ray hits
// only the shape itself, so testing more candidates never changes the answer.
constexpr float kBoundsSlack = 1e-3f;  // metres
constexpr float kMayTouchSlack = 0.01f;  // metres

bool IsIgnored(const Collider* c, const GameObject* ignore) {
  return ignore && c && c->Owner() && c->Owner()->IsChildOf(ignore);
}

// Whether the segment from..to passes through the box (slab test).
bool SegmentTouchesBox(const Vec3& from, const Vec3& to, const Vec3& min, const Vec3& max) {
  float t0 = 0, t1 = 1;
  const Vec3 d = to - from;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (from[i] < min[i] || from[i] > max[i]) return false;
      continue;
    }
    float inv = 1.0f / d[i];
    float a = (min[i] - from[i]) * inv, b = (max[i] - from[i]) * inv;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

bool BoxesTouch(const Vec3& amin, const Vec3& amax, const Vec3& bmin, const Vec3& bmax) {
  return amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y && amin.z <= bmax.z &&
         amax.z >= bmin.z;
}

// Nearest accepted hit over every candidate the ray is tested against; the
// closest fraction carries from one candidate to the next, so Bullet prunes
// what lies beyond the best hit so far.
struct AreaRayCallback : btCollisionWorld::RayResultCallback {
  uint32_t mask = ~0u;
  QueryTriggers triggers = QueryTriggers::Collide;
  const GameObject* ignore = nullptr;  // set for candidates holding colliders of it
  float length = 0;
  btVector3 from, to;
  RaycastHit best;

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ResolveCollider(r.m_collisionObject, child);
    if (!c || !QueryAccepts(*c, mask, triggers) || IsIgnored(c, ignore)) return m_closestHitFraction;
    best = MakeRaycastHit(r, normalInWorld, *c, from, to, length);
    m_collisionObject = r.m_collisionObject;
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

struct AreaContactCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  uint32_t mask = ~0u;
  const GameObject* ignore = nullptr;
  std::vector<Collider*>* out = nullptr;
  btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    Collider* c = ResolveCollider(other, firstIsProbe ? index1 : index0);
    if (c && QueryAccepts(*c, mask, QueryTriggers::Collide) && !IsIgnored(c, ignore) &&
        std::find(out->begin(), out->end(), c) == out->end())
      out->push_back(c);
    return 0;
  }
};

// One ray of a bundle against the triangles of a mesh, reporting as Bullet's
// own per-ray mesh test does (normal in world space, part and triangle).
struct MeshRay : btTriangleRaycastCallback {
  MeshRay(const btVector3& from, const btVector3& to, AreaRayCallback& result, const btCollisionObject& object)
      : btTriangleRaycastCallback(from, to, result.m_flags), result(result), object(object) {
    m_hitFraction = result.m_closestHitFraction;
  }
  btScalar reportHit(const btVector3& normalLocal, btScalar fraction, int part, int triangle) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = part;
    info.m_triangleIndex = triangle;
    btCollisionWorld::LocalRayResult hit(&object, &info, object.getWorldTransform().getBasis() * normalLocal, fraction);
    return result.addSingleResult(hit, true);
  }
  AreaRayCallback& result;
  const btCollisionObject& object;
};

// Hands each triangle the mesh finds in the bundle's box to every ray.
struct MeshRays : btTriangleCallback {
  std::array<MeshRay*, PhysicsArea::kMaxRays> rays{};
  int count = 0;
  void processTriangle(btVector3* triangle, int part, int index) override {
    for (int i = 0; i < count; ++i) rays[i]->processTriangle(triangle, part, index);
  }
};

// The rays of `which` against one mesh: the mesh's tree is asked once for
// the triangles in the box round all of them, each as far as its nearest hit
// so far (a floor met first leaves the terrain below it out). Bullet's
// per-ray walk visits a subset of those that can still be nearer, in the
// same order, and each triangle is tested exactly, so every ray finds what
// it would have found alone.
void RaysAtMesh(const btCollisionObject& o, const btBvhTriangleMeshShape& mesh, uint32_t which,
                std::span<AreaRayCallback* const> cbs) {
  const btTransform toLocal = o.getWorldTransform().inverse();
  std::array<std::optional<MeshRay>, PhysicsArea::kMaxRays> rays;
  MeshRays fan;
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (uint32_t bits = which; bits; bits &= bits - 1) {
    const int i = std::countr_zero(bits);
    const AreaRayCallback& cb = *cbs[i];
    const btVector3 from = toLocal * cb.from, to = toLocal * cb.to;
    const btVector3 reach = cb.m_closestHitFraction < 1 ? from.lerp(to, cb.m_closestHitFraction) : to;
    lo.setMin(from);
    lo.setMin(reach);
    hi.setMax(from);
    hi.setMax(reach);
    fan.rays[fan.count++] = &rays[i].emplace(from, to, *cbs[i], o);
  }
  mesh.processAllTriangles(&fan, lo, hi);
}

// The colliders a collision object carries: its own collider, or the children of its body.
template <class F>
void ForEachCollider(const btCollisionObject& o, F&& f) {
  auto* tag = static_cast<const ObjectTag*>(o.getUserPointer());
  if (!tag) return;
  if (tag->kind == ObjectTag::Kind::Collider) {
    f(tag->collider);
    return;
  }
  for (const ColliderRecord* child : tag->bodyRecord->children) f(child->owner);
}

// How many of the colliders on `o` are `ignore`'s and how many are not. The
// colliders of a body all lie in its object's subtree: unless one of the body
// and `ignore` holds the other, they are all on one side.
void CountIgnored(const btCollisionObject& o, const GameObject* ignore, int& own, int& others) {
  auto* tag = static_cast<const ObjectTag*>(o.getUserPointer());
  if (tag && tag->kind != ObjectTag::Kind::Collider && ignore) {
    const GameObject* body = tag->bodyRecord->owner->Owner();
    const int n = static_cast<int>(tag->bodyRecord->children.size());
    if (body->IsChildOf(ignore)) {
      own += n;
      return;
    }
    if (!ignore->IsChildOf(body)) {
      others += n;
      return;
    }
  }
  ForEachCollider(o, [&](const Collider* c) { (IsIgnored(c, ignore) ? own : others) += 1; });
}

}  // namespace

void PhysicsWorld::GatherArea(const Vec3& min, const Vec3& max, const GameObject* ignore,
                              std::vector<PhysicsArea::Candidate>& out) {
  if (dirty_) {
    dirty_ = false;
    WorldParts::Resolve(*this);
  }
  struct Callback : btBroadphaseAabbCallback {
    PhysicsWorld* world = nullptr;
    const GameObject* ignore = nullptr;
    std::vector<PhysicsArea::Candidate>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (!o) return true;
      // A body whose colliders are all off holds an empty shape: no ray or
      // sphere can meet it.
      if (o->getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE) return true;
      int own = 0, others = 0;
      CountIgnored(*o, ignore, own, others);
      if (own > 0 && others == 0) return true;  // nothing on it a query may report
      PhysicsArea::Candidate c;
      c.world = world;
      c.object = o;
      // The broadphase's own box for the object (the world's is a dynamic
      // AABB tree: moving objects get a looser box than their exact one).
      // Whole-world queries skip exactly what misses this box, and a sphere
      // query reports shapes within Bullet's contact margins of it, so the
      // area tests against the same box to give the same answers.
      const btDbvtVolume& v = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
      c.min = ToWr(v.Mins());
      c.max = ToWr(v.Maxs());
      c.mixed = own > 0;
      out->push_back(c);
      return true;
    }
  } cb;
  cb.world = this;
  cb.ignore = ignore;
  cb.out = &out;
  impl_->world.getBroadphase()->aabbTest(ToBt(min), ToBt(max), cb);
}

bool PhysicsArea::Inside(const Vec3& min, const Vec3& max) const {
  return area_.valid && min.x >= area_.min.x && min.y >= area_.min.y && min.z >= area_.min.z &&
         max.x <= area_.max.x && max.y <= area_.max.y && max.z <= area_.max.z;
}

bool PhysicsArea::IsIgnored(const Collider* c) const { return wr::IsIgnored(c, ignore_); }

bool PhysicsArea::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t mask,
                          QueryTriggers triggers) const {
  float len = std::min(std::max(maxDistance, 0.0f), kMaxRayLength);
  float dl = glm::length(ray.direction);
  if (len <= 0 || dl < 1e-8f) return false;
  const Vec3 dir = ray.direction / dl;
  const Vec3 end = ray.origin + dir * len;
  if (!Inside(glm::min(ray.origin, end), glm::max(ray.origin, end))) {
    // Beyond what the broadphase was asked about: the whole world answers.
    ++fallbacks_;
    for (const RaycastHit& h : Physics::RaycastAll(ray, maxDistance, mask, triggers)) {
      if (IsIgnored(h.collider)) continue;
      hit = h;
      return true;
    }
    return false;
  }
  AreaRayCallback cb;
  cb.mask = mask;
  cb.triggers = triggers;
  cb.length = len;
  cb.from = ToBt(ray.origin);
  cb.to = ToBt(end);
  for (const Candidate& c : candidates_) {
    if (!SegmentTouchesBox(ray.origin, end, c.min - Vec3(kBoundsSlack), c.max + Vec3(kBoundsSlack))) continue;
    auto* o = const_cast<btCollisionObject*>(static_cast<const btCollisionObject*>(c.object));
    cb.ignore = c.mixed ? ignore_ : nullptr;
    RayTestObject(cb.from, cb.to, *o, cb);
    if (cb.m_closestHitFraction <= 0) break;
  }
  if (!cb.best.collider) return false;
  hit = cb.best;
  return true;
}

uint32_t PhysicsArea::RaycastEach(std::span<const Ray> rays, float maxDistance, std::span<RaycastHit> hits,
                                  uint32_t mask, QueryTriggers triggers) const {
  const size_t n = std::min({rays.size(), hits.size(), kMaxRays});
  uint32_t answered = 0;
  const float len = std::min(std::max(maxDistance, 0.0f), kMaxRayLength);
  std::array<std::optional<AreaRayCallback>, kMaxRays> calls;  // only the rays asked about are made
  std::array<AreaRayCallback*, kMaxRays> cbs{};
  uint32_t open = 0;  // rays the candidates are asked about
  for (size_t i = 0; i < n; ++i) {
    const Ray& ray = rays[i];
    const float dl = glm::length(ray.direction);
    if (len <= 0 || dl < 1e-8f) continue;
    const Vec3 end = ray.origin + ray.direction / dl * len;
    if (!Inside(glm::min(ray.origin, end), glm::max(ray.origin, end))) {
      if (Raycast(ray, maxDistance, hits[i], mask, triggers)) answered |= 1u << i;  // the whole world answers it
      continue;
    }
    AreaRayCallback& cb = *(cbs[i] = &calls[i].emplace());
    cb.mask = mask;
    cb.triggers = triggers;
    cb.length = len;
    cb.from = ToBt(ray.origin);
    cb.to = ToBt(end);
    open |= 1u << i;
  }
  for (const Candidate& c : candidates_) {
    if (!open) break;
    uint32_t touching = 0;
    for (uint32_t bits = open; bits; bits &= bits - 1) {
      const int i = std::countr_zero(bits);
      if (SegmentTouchesBox(rays[i].origin, ToWr(cbs[i]->to), c.min - Vec3(kBoundsSlack), c.max + Vec3(kBoundsSlack)))
        touching |= 1u << i;
    }
    if (!touching) continue;
    auto* o = const_cast<btCollisionObject*>(static_cast<const btCollisionObject*>(c.object));
    for (uint32_t bits = touching; bits; bits &= bits - 1) cbs[std::countr_zero(bits)]->ignore = c.mixed ? ignore_ : nullptr;
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && std::popcount(touching) > 1) {
      RaysAtMesh(*o, *static_cast<const btBvhTriangleMeshShape*>(shape), touching, cbs);
    } else {
      for (uint32_t bits = touching; bits; bits &= bits - 1) {
        AreaRayCallback& cb = *cbs[std::countr_zero(bits)];
        RayTestObject(cb.from, cb.to, *o, cb);
      }
    }
    // A ray that starts in a shape has its answer (as Raycast stops there).
    for (uint32_t bits = touching; bits; bits &= bits - 1) {
      const int i = std::countr_zero(bits);
      if (cbs[i]->m_closestHitFraction <= 0) open &= ~(1u << i);
    }
  }
  for (size_t i = 0; i < n; ++i)
    if (cbs[i] && cbs[i]->best.collider) {
      hits[i] = cbs[i]->best;
      answered |= 1u << i;
    }
  return answered;
}

bool PhysicsArea::MayTouch(const Vec3& min, const Vec3& max, QueryTriggers triggers) const {
  if (!Inside(min, max)) return true;
  // Rays report hits a hair outside a shape (Bullet's edge tolerance on a
  // triangle grows with its size); the box grows so that none is ruled out.
  const Vec3 lo = min - Vec3(kMayTouchSlack), hi = max + Vec3(kMayTouchSlack);
  for (const Candidate& c : candidates_) {
    if (!BoxesTouch(lo, hi, c.min, c.max)) continue;
    const auto* o = static_cast<const btCollisionObject*>(c.object);
    if (triggers == QueryTriggers::Ignore && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
      continue;  // a trigger on its own object: every collider on it is a trigger
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      // A car's body is mostly air round its parts: ask its tree for parts near the box.
      bool near = false;
      if (!ForPartsNear(*static_cast<const btCompoundShape*>(shape), o->getWorldTransform(), ToBt(lo), ToBt(hi),
                        [&near](int) { near = true; }) ||
          near)
        return true;
      continue;
    }
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE) return true;
    // A mesh's box is mostly air: ask its tree for triangles near the box.
    struct AnyTriangle : btTriangleCallback {
      btVector3 lo, hi;
      bool found = false;
      void processTriangle(btVector3* t, int, int) override {
        if (found) return;
        btVector3 tmin = t[0], tmax = t[0];
        tmin.setMin(t[1]);
        tmin.setMin(t[2]);
        tmax.setMax(t[1]);
        tmax.setMax(t[2]);
        found = tmin.x() <= hi.x() && tmax.x() >= lo.x() && tmin.y() <= hi.y() && tmax.y() >= lo.y() &&
                tmin.z() <= hi.z() && tmax.z() >= lo.z();
      }
    } any;
    btTransformAabb(ToBt(lo), ToBt(hi), 0, o->getWorldTransform().inverse(), any.lo, any.hi);
    static_cast<const btConcaveShape*>(shape)->processAllTriangles(&any, any.lo, any.hi);
    if (any.found) return true;
  }
  return false;
}

namespace {
// The narrowing a sphere query makes before its exact test.
bool SphereLooksAt(const btCollisionObject& o, OverlapOnly only) {
  if (only == OverlapOnly::Triggers) return o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (only == OverlapOnly::MovingBodies) return !o.isStaticOrKinematicObject();
  return true;
}
}  // namespace

bool PhysicsArea::AnyNear(const Vec3& min, const Vec3& max, OverlapOnly only) const {
  if (!Inside(min, max)) return true;
  for (const Candidate& c : candidates_)
    if (BoxesTouch(min, max, c.min, c.max) && SphereLooksAt(*static_cast<const btCollisionObject*>(c.object), only))
      return true;
  return false;
}

std::vector<Collider*> PhysicsArea::OverlapSphere(const Vec3& center, float radius, uint32_t mask,
                                                  OverlapOnly only) const {
  std::vector<Collider*> out;
  if (radius <= 0) return out;
  if (!Inside(center - Vec3(radius), center + Vec3(radius))) {
    ++fallbacks_;
    for (Collider* c : Physics::OverlapSphere(center, radius, mask, only))
      if (!IsIgnored(c)) out.push_back(c);
    return out;
  }
  btSphereShape sphere(radius);
  const btTransform at = MakeTransform(center, Quat(1, 0, 0, 0));
  btVector3 pmin, pmax;
  sphere.getAabb(at, pmin, pmax);
  // The probe object is made for the first candidate that needs the exact
  // test: most spheres of a walking player have none (only moving bodies or
  // only triggers are asked for).
  std::optional<btCollisionObject> probe;
  AreaContactCallback cb;
  cb.mask = mask;
  cb.out = &out;
  for (const Candidate& c : candidates_) {
    if (!BoxesTouch(ToWr(pmin), ToWr(pmax), c.min, c.max)) continue;
    auto* o = const_cast<btCollisionObject*>(static_cast<const btCollisionObject*>(c.object));
    // The same narrowing as the whole-world overlap, before the exact test.
    if (!SphereLooksAt(*o, only)) continue;
    if (!probe) {
      probe.emplace();
      probe->setCollisionShape(&sphere);
      probe->setWorldTransform(at);
      cb.probe = &*probe;
    }
    cb.ignore = c.mixed ? ignore_ : nullptr;
    c.world->GetImpl().world.contactPairTest(&*probe, o, cb);
  }
  return out;
}

}  // namespace wr
