#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/detail/Bullet.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace wr::physics_detail {

namespace {
// The entry of the segment a..b (box frame) into the box of half size h:
// the fraction along the segment and the face's outward axis. False when
// it misses.
bool EnterBox(const btVector3& a, const btVector3& b, const btVector3& h, btScalar& fraction, btVector3& normal) {
  btScalar enter = 0, leave = 1;
  int axis = -1;
  btScalar side = 0;
  const btVector3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (a[i] < -h[i] || a[i] > h[i]) return false;
      continue;
    }
    btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
    btScalar s = -1;  // entering through the -h face
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > enter) {
      enter = t0;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;  // the start is inside
  fraction = enter;
  normal.setZero();
  normal[axis] = side;
  return true;
}

// Hits of one child of a compound, handed on with the child's index.
struct ChildHits : btCollisionWorld::RayResultCallback {
  ChildHits(btCollisionWorld::RayResultCallback& u, int i) : user(u), index(i) {
    m_closestHitFraction = u.m_closestHitFraction;
    m_flags = u.m_flags;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = index;
    btCollisionWorld::LocalRayResult child(r.m_collisionObject, &info, r.m_hitNormalLocal, r.m_hitFraction);
    const btScalar f = user.addSingleResult(child, normalInWorld);
    m_closestHitFraction = user.m_closestHitFraction;
    return f;
  }
  btCollisionWorld::RayResultCallback& user;
  int index;
};

// A box at `pose`: true when the ray starts outside it (then any hit has
// been reported), false when it starts inside.
bool RayAtBox(const btVector3& from, const btVector3& to, const btCollisionObject& object, const btBoxShape& box,
              const btTransform& pose, const btCollisionWorld::LocalShapeInfo* info,
              btCollisionWorld::RayResultCallback& cb) {
  const btTransform inverse = pose.inverse();
  const btVector3 a = inverse * from, b = inverse * to;
  const btVector3 half = box.getHalfExtentsWithMargin();
  if (std::fabs(a.x()) <= half.x() && std::fabs(a.y()) <= half.y() && std::fabs(a.z()) <= half.z()) return false;
  btScalar fraction;
  btVector3 normal;
  if (EnterBox(a, b, half, fraction, normal) && fraction <= cb.m_closestHitFraction) {
    btCollisionWorld::LocalRayResult hit(&object, const_cast<btCollisionWorld::LocalShapeInfo*>(info),
                                         pose.getBasis() * normal, fraction);
    cb.addSingleResult(hit, true);
  }
  return true;
}

// The children of a compound whose bounds the segment's box reaches, in
// child order (the order every child used to be tested in, so that ties fall
// the same way). A car's body has a few dozen parts; a short probe of the
// walking player beside it reaches two or three.
class ChildrenNear {
 public:
  void Find(const btCompoundShape& compound, const btTransform& pose, const btVector3& from, const btVector3& to) {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    const btVector3 slack(kSlack, kSlack, kSlack);
    int found = 0;
    const bool tree = ForPartsNear(compound, pose, lo - slack, hi + slack, [&](int child) {
      if (found < kMax) found_[found] = child;
      ++found;
    });
    if (!tree || found > kMax) return;  // every child, in order
    count_ = found;
    std::sort(found_.begin(), found_.begin() + count_);
  }
  int Count(const btCompoundShape& compound) const { return count_ < 0 ? compound.getNumChildShapes() : count_; }
  int Child(int k) const { return count_ < 0 ? k : found_[k]; }

 private:
  static constexpr int kMax = 64;
  static constexpr btScalar kSlack = 1e-3f;  // metres: rounding never drops a child the segment touches
  std::array<int, kMax> found_;
  int count_ = -1;  // every child
};
}  // namespace

// Bullet casts a ray at a box as at any convex shape, by a point swept
// towards it, which stops short by up to a few centimetres on a long box (a
// 200 m stretch of road: the walking player stood 5 cm above it). A box,
// alone or in a compound, is met exactly where the ray enters it; a ray
// starting inside one is answered as Bullet answers it.
void RayTestObject(const btVector3& from, const btVector3& to, const btCollisionObject& object,
                   btCollisionWorld::RayResultCallback& cb) {
  const btCollisionShape* shape = object.getCollisionShape();
  const btTransform& pose = object.getWorldTransform();
  btTransform rayFrom = btTransform::getIdentity(), rayTo = btTransform::getIdentity();
  rayFrom.setOrigin(from);
  rayTo.setOrigin(to);
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    if (!RayAtBox(from, to, object, *static_cast<const btBoxShape*>(shape), pose, nullptr, cb))
      btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(&object), shape, pose, cb);
    return;
  }
  if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    const auto& compound = *static_cast<const btCompoundShape*>(shape);
    btCollisionObjectWrapper whole(nullptr, shape, &object, pose, -1, -1);
    ChildrenNear near;
    near.Find(compound, pose, from, to);
    for (int k = 0; k < near.Count(compound); ++k) {
      const int i = near.Child(k);
      if (cb.m_closestHitFraction == 0) return;
      const btCollisionShape* child = compound.getChildShape(i);
      const btTransform childPose = pose * compound.getChildTransform(i);
      btCollisionWorld::LocalShapeInfo info;
      info.m_shapePart = -1;
      info.m_triangleIndex = i;
      if (child->getShapeType() == BOX_SHAPE_PROXYTYPE &&
          RayAtBox(from, to, object, *static_cast<const btBoxShape*>(child), childPose, &info, cb))
        continue;
      ChildHits hits(cb, i);
      btCollisionObjectWrapper part(&whole, child, &object, childPose, -1, i);
      btCollisionWorld::rayTestSingleInternal(rayFrom, rayTo, &part, hits);
    }
    return;
  }
  btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(&object), shape, pose, cb);
}

bool QueryAccepts(const Collider& c, uint32_t mask, QueryTriggers triggers) {
  if (triggers == QueryTriggers::Ignore && c.IsTrigger()) return false;
  return (mask >> c.Owner()->Layer()) & 1u;
}

RaycastHit MakeRaycastHit(const btCollisionWorld::LocalRayResult& r, bool normalInWorld, Collider& c,
                          const btVector3& from, const btVector3& to, float length) {
  const btVector3 n =
      normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  RaycastHit h;
  h.collider = &c;
  h.rigidbody = c.AttachedRigidbody();
  h.distance = r.m_hitFraction * length;
  h.point = ToWr(from.lerp(to, r.m_hitFraction));
  h.normal = ToWr(n.length2() > 0 ? n.normalized() : n);
  return h;
}

void RayTestWorld(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb) {
  // As btCollisionWorld::rayTest walks its broadphase, with our test per object.
  struct Walk : btBroadphaseRayCallback {
    Walk(const btVector3& f, const btVector3& t, btCollisionWorld::RayResultCallback& r) : from(f), to(t), result(r) {
      btVector3 d = (t - f).normalized();
      for (int i = 0; i < 3; ++i) {
        m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
        m_signs[i] = m_rayDirectionInverse[i] < 0;
      }
      m_lambda_max = d.dot(t - f);
    }
    bool process(const btBroadphaseProxy* proxy) override {
      if (result.m_closestHitFraction == 0) return false;
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (result.needsCollision(const_cast<btCollisionObject*>(o)->getBroadphaseHandle())) RayTestObject(from, to, *o, result);
      return true;
    }
    btVector3 from, to;
    btCollisionWorld::RayResultCallback& result;
  } walk(from, to, cb);
  world.getBroadphase()->rayTest(from, to, walk);
}

}  // namespace wr::physics_detail
