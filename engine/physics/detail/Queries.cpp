/*
 * Answers ray, sphere and debug-line requests on the physics world. The three collider queries
 * first run any pending Resolve, so they test against shapes and bodies as last changed. Both ray
 * queries share RunRay, which walks the world with a RayCallback that turns Bullet's hits into
 * colliders and filters them. The sphere query puts a temporary object through Bullet's contact
 * test instead.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/WorldParts.h"

namespace wr {

using namespace physics_detail;

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
  uint32_t mask = ~0u;
  QueryTriggers triggers = QueryTriggers::Collide;
  bool collectAll = false;
  float length = 0;
  btVector3 from, to;
  std::vector<RaycastHit> hits;

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ResolveCollider(r.m_collisionObject, child);
    // A refused hit leaves the closest fraction alone, so an ignored collider does not hide what
    // lies behind it.
    if (!c || !QueryAccepts(*c, mask, triggers)) return m_closestHitFraction;
    const RaycastHit h = MakeRaycastHit(r, normalInWorld, *c, from, to, length);
    m_collisionObject = r.m_collisionObject;
    if (collectAll) {
      // The fraction is not shortened here, so hits beyond this one are still reported.
      hits.push_back(h);
      return m_closestHitFraction;
    }
    hits.assign(1, h);
    // Shortens the ray to this hit, so farther objects drop out.
    m_closestHitFraction = r.m_hitFraction;
    return r.m_hitFraction;
  }
};

bool RunRay(btDiscreteDynamicsWorld& world, const Ray& ray, float maxDistance, RayCallback& cb) {
  float len = std::min(std::max(maxDistance, 0.0f), kMaxRayLength);
  float dl = glm::length(ray.direction);
  if (len <= 0 || dl < 1e-8f) return false;
  // With unit length, distances are in world units whatever the length of the direction: direction
  // (0, 0, 2) with maxDistance 10 ends 10 away, and a hit at fraction 0.25 has distance 2.5.
  Vec3 dir = ray.direction / dl;
  cb.length = len;
  cb.from = ToBt(ray.origin);
  cb.to = ToBt(ray.origin + dir * len);
  RayTestWorld(world, cb.from, cb.to, cb);
  return !cb.hits.empty();
}

}  // namespace

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t mask, QueryTriggers t) {
  if (dirty_) {
    // Cleared before Resolve, so a mark set during the pass survives for the next query.
    dirty_ = false;
    WorldParts::Resolve(*this);
  }
  RayCallback cb;
  cb.mask = mask;
  cb.triggers = t;
  // On a miss the caller's hit keeps its old contents.
  if (!RunRay(impl_->world, ray, maxDistance, cb)) return false;
  hit = cb.hits.front();
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t mask, QueryTriggers t) {
  if (dirty_) {
    dirty_ = false;
    WorldParts::Resolve(*this);
  }
  RayCallback cb;
  cb.mask = mask;
  cb.triggers = t;
  cb.collectAll = true;
  RunRay(impl_->world, ray, maxDistance, cb);
  // One hit per collider, the nearest (a mesh reports every triangle it crosses).
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  std::vector<RaycastHit> out;
  // The list is sorted, so the first hit kept for a collider is its nearest: A at 5, B at 3 and A
  // at 2 give A at 2, then B at 3.
  for (const RaycastHit& h : cb.hits)
    if (std::none_of(out.begin(), out.end(), [&](const RaycastHit& o) { return o.collider == h.collider; }))
      out.push_back(h);
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t mask, OverlapOnly only) {
  if (dirty_) {
    dirty_ = false;
    WorldParts::Resolve(*this);
  }
  std::vector<Collider*> out;
  if (radius <= 0) return out;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(MakeTransform(center, Quat(1, 0, 0, 0)));
  struct Callback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    uint32_t mask = ~0u;
    OverlapOnly only = OverlapOnly::All;
    std::vector<Collider*>* out = nullptr;
    // Before the exact test: triggers have no contact response; moving
    // bodies are the objects that are neither static nor kinematic.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      if (!ContactResultCallback::needsCollision(proxy)) return false;
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (!o || o == probe || only == OverlapOnly::All) return true;
      if (only == OverlapOnly::Triggers) return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
      // Triggers riding on a body are kinematic objects, so this leaves them out too.
      return !o->isStaticOrKinematicObject();
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // The probe can be on either side of the pair; the child index must come from the other
      // side.
      bool firstIsProbe = w0->getCollisionObject() == probe;
      const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
      Collider* c = ResolveCollider(other, firstIsProbe ? index1 : index0);
      // One collider can report several contact points but is listed once.
      if (c && QueryAccepts(*c, mask, QueryTriggers::Collide) && std::find(out->begin(), out->end(), c) == out->end())
        out->push_back(c);
      return 0;
    }
  } cb;
  cb.probe = &probe;
  cb.mask = mask;
  cb.only = only;
  cb.out = &out;
  impl_->world.contactTest(&probe, cb);
  return out;
}

std::vector<DebugLine> PhysicsWorld::DebugLines() {
  impl_->lines.lines.clear();
  impl_->world.debugDrawWorld();
  std::vector<DebugLine> out;
  // The swap hands the lines over without copying and leaves the world's list empty.
  out.swap(impl_->lines.lines);
  return out;
}

}  // namespace wr
