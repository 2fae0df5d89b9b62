#include <new>

#include "engine/physics/detail/Bullet.h"

namespace wr::physics_detail {

namespace {
// The triangle as a flat hull with its two faces and three edges. Bullet
// builds the same hull for every triangle a faced shape touches and then
// searches 2,000 times for a box inside it (a triangle has none: it is
// flat), which cost more than all the rest of the step in a garage strewn
// with packs and cans. The inner box and sphere only let the axis search
// skip axes early; a point at the middle is as true of a triangle and
// skips nothing.
void TriangleHull(const btTriangleShape& tri, btConvexPolyhedron& hull) {
  const btVector3* v = tri.m_vertices1;
  hull.m_vertices.resize(0);
  hull.m_faces.resize(0);
  hull.m_uniqueEdges.resize(0);
  for (int i = 0; i < 3; ++i) hull.m_vertices.push_back(v[i]);
  btVector3 edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  for (btVector3& e : edges) {
    e.safeNormalize();
    hull.m_uniqueEdges.push_back(e);
  }
  btVector3 normal = edges[0].cross(edges[1]);
  normal.safeNormalize();
  for (int side = 0; side < 2; ++side) {
    const btVector3 n = side == 0 ? normal : -normal;
    btFace face;
    face.m_indices.push_back(0);
    face.m_indices.push_back(side == 0 ? 1 : 2);
    face.m_indices.push_back(side == 0 ? 2 : 1);
    face.m_plane[0] = n.x();
    face.m_plane[1] = n.y();
    face.m_plane[2] = n.z();
    face.m_plane[3] = -v[0].dot(n);
    hull.m_faces.push_back(face);
  }
  hull.m_localCenter = (v[0] + v[1] + v[2]) / 3;
  hull.m_extents.setValue(0, 0, 0);
  hull.m_radius = 0;
  hull.mC = hull.m_localCenter;
  hull.mE.setValue(0, 0, 0);
}
}  // namespace

void FaceTriangleAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& info, btManifoldResult* result) {
  const btCollisionShape* shape0 = body0->getCollisionShape();
  const btCollisionShape* shape1 = body1->getCollisionShape();
  const btConvexPolyhedron* faces =
      shape0->isPolyhedral() ? static_cast<const btPolyhedralConvexShape*>(shape0)->getConvexPolyhedron() : nullptr;
  auto* manifold = const_cast<btPersistentManifold*>(getManifold());
  // Only a faced shape against a triangle of a mesh, whose manifold the
  // mesh pair owns; everything else as Bullet does it.
  if (!info.m_enableSatConvex || !faces || !manifold || shape1->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE) {
    btConvexConvexAlgorithm::processCollision(body0, body1, info, result);
    return;
  }
  result->setPersistentManifold(manifold);
  const auto& tri = *static_cast<const btTriangleShape*>(shape1);
  thread_local btConvexPolyhedron hull;
  thread_local btVertexArray corners, clipped;
  TriangleHull(tri, hull);
  const btTransform& to0 = body0->getWorldTransform();
  const btTransform& to1 = body1->getWorldTransform();
  corners.resize(0);
  clipped.resize(0);
  for (int i = 0; i < 3; ++i) corners.push_back(to1 * tri.m_vertices1[i]);
  const btScalar threshold = manifold->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
  btVector3 normal;
  if (btPolyhedralContactClipping::findSeparatingAxis(*faces, hull, to0, to1, normal, *result))
    btPolyhedralContactClipping::clipFaceAgainstHull(normal, *faces, to0, corners, clipped, -1e30f - threshold, threshold,
                                                     *result);
}

FaceTriangleAlgorithm::CreateFunc::CreateFunc(const btConvexConvexAlgorithm::CreateFunc& plain)
    : btConvexConvexAlgorithm::CreateFunc(plain.m_pdSolver) {
  m_numPerturbationIterations = plain.m_numPerturbationIterations;
  m_minimumPointsPerturbationThreshold = plain.m_minimumPointsPerturbationThreshold;
}

btCollisionAlgorithm* FaceTriangleAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                  const btCollisionObjectWrapper* body0,
                                                                                  const btCollisionObjectWrapper* body1) {
  static_assert(sizeof(FaceTriangleAlgorithm) == sizeof(btConvexConvexAlgorithm),
                "the dispatcher's pool holds algorithms of Bullet's own sizes");
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(FaceTriangleAlgorithm));
  return new (mem) FaceTriangleAlgorithm(ci.m_manifold, ci, body0, body1, m_pdSolver, m_numPerturbationIterations,
                                         m_minimumPointsPerturbationThreshold);
}

}  // namespace wr::physics_detail
