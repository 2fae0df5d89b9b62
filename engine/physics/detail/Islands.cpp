#include <new>

#include "engine/physics/detail/Bullet.h"

namespace wr::physics_detail {

// Bullet joins two bodies in one island as soon as their bounds overlap, so
// a garage floor strewn with items is one island of hundreds, kept awake as
// long as any one of them still rocks or rolls. Here bodies share an island
// only where they touch (a contact point or a joint): a settled heap falls
// asleep while a tomato still rolls at its foot, and wakes as a whole when
// something reaches it.
void ContactIslands::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) {
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  const int n = objects.size();
  initUnionFind(n);
  for (int i = 0; i < n; ++i) {
    btCollisionObject* o = objects[i];
    o->setIslandTag(i);
    o->setCompanionId(-1);
    o->setHitFraction(1);
  }
  btUnionFind& sets = getUnionFind();
  const int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    if (a && b && a->mergesSimulationIslands() && b->mergesSimulationIslands())
      sets.unite(a->getIslandTag(), b->getIslandTag());
  }
}

void ContactIslands::storeIslandActivationState(btCollisionWorld* world) {
  btCollisionObjectArray& objects = world->getCollisionObjectArray();
  btUnionFind& sets = getUnionFind();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!o->isStaticOrKinematicObject()) {
      o->setIslandTag(sets.find(i));
      o->setCompanionId(-1);
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
    // Which object each set element stands for, whichever way Bullet's own
    // island sort was built.
    sets.getElement(i).m_sz = i;
  }
}

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // The base made its own manager with Bullet's allocator and frees whatever
  // it holds the same way.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = new (btAlignedAlloc(sizeof(ContactIslands), 16)) ContactIslands();
  m_ownsIslandManager = true;
}

}  // namespace wr::physics_detail
