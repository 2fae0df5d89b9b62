/*
 * Drives the physics worlds of the loaded scenes from the engine's phases and answers scene
 * queries by asking each world in turn and merging the results. Worlds are created lazily by
 * WorldOf, while gravity, the debug flag and the queue of orphaned components live in the system
 * and so outlast any one world. A world being destroyed hands over its components' handles, and
 * they register again at the next frame begin or simulate, whichever comes first.
 */
#include <algorithm>

#include "engine/core/FixedList.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/WorldParts.h"
#include "engine/scene/Engine.h"

namespace wr {

namespace {

// Steps the worlds of the loaded scenes at the engine's fixed step, delivers
// trigger entries in the Triggers phase and places interpolated bodies for rendering.
class PhysicsSystem : public EngineSystem {
 public:
  int Order() const override { return -100; }

  void OnFrameBegin() override { ReRegisterOrphans(); }

  void OnSimulate(float fixedDt) override {
    // Repeated before stepping so that components orphaned since the frame began take part in this
    // step.
    ReRegisterOrphans();
    for (PhysicsWorld* w : Worlds()) w->Step(fixedDt);
  }

  void OnTriggers() override {
    for (PhysicsWorld* w : Worlds()) w->DeliverTriggers();
  }

  void OnRender() override {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return;
    const TimeState& t = e->Time();
    // Fraction of a fixed step left in the accumulator: 0.005 s over a 0.02 s step gives 0.25, so
    // bodies are drawn a quarter of the way from the previous pose to the current one. With no
    // fixed step, 1 shows the current pose.
    float alpha = t.fixedDeltaTime > 0 ? static_cast<float>(t.fixedAccumulator / t.fixedDeltaTime) : 1.0f;
    for (PhysicsWorld* w : Worlds()) w->ApplyInterpolation(alpha);
  }

  void ReRegisterOrphans() {
    if (orphans.empty()) return;
    // The queue is emptied before any OnEnable runs, so a handle queued meanwhile waits for the
    // next pass instead of changing the list being walked.
    auto list = std::move(orphans);
    orphans.clear();
    for (auto& h : list) {
      Component* c = h.Get();
      // Dead handles and inactive or disabled components are dropped here, not queued again.
      if (!c || !c->IsActiveAndEnabled()) continue;
      // OnEnable registers with the world of the scene the object is in now.
      c->OnEnable();
    }
  }

  // The worlds of the loaded scenes, without a heap list: every query and
  // step goes through here.
  using WorldList = FixedList<PhysicsWorld*, 2>;
  // Looks worlds up without creating them: a scene that has none is skipped, and with no current
  // engine the list is empty, so queries find nothing.
  static WorldList Worlds() {
    WorldList out;
    if (Engine* e = Engine::CurrentOrNull())
      for (Scene* s : e->Scenes().LoadedScenes())
        if (PhysicsWorld* w = s->Extension<PhysicsWorld>()) out.push_back(w);
    return out;
  }

  std::vector<Handle<Component>> orphans;
  Vec3 gravity{0, -9.81f, 0};
  bool debugDraw = false;
};

// Null without a current engine or before InstallPhysics; callers must check.
PhysicsSystem* System() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->System<PhysicsSystem>() : nullptr;
}

}  // namespace

// Called from the PhysicsWorld destructor. Without a system the handles are dropped and nothing
// registers those components again.
void physics_detail::WorldParts::QueueOrphans(std::vector<Handle<Component>>& orphans) {
  if (PhysicsSystem* s = System())
    for (auto& h : orphans) s->orphans.push_back(h);
}

void RegisterPhysicsLibrary() {
  auto& r = TypeRegistry::Get();
  r.Register<Rigidbody, Component>("Rigidbody");
  r.Register<Collider, Component>("Collider");
  r.Register<BoxCollider, Collider>("BoxCollider");
  r.Register<SphereCollider, Collider>("SphereCollider");
  r.Register<CapsuleCollider, Collider>("CapsuleCollider");
  r.Register<MeshCollider, Collider>("MeshCollider");
  r.Register<WheelCollider, Component>("WheelCollider");
  r.Register<Joint, Component>("Joint");
  r.Register<ConfigurableJoint, Joint>("ConfigurableJoint");
  r.Register<HingeJoint, Joint>("HingeJoint");
}

void InstallPhysics(Engine& engine) {
  RegisterPhysicsLibrary();
  // A repeated call registers the types again but keeps the existing system, with its gravity and
  // orphans.
  if (!engine.System<PhysicsSystem>()) engine.AddSystem(std::make_unique<PhysicsSystem>());
}

PhysicsWorld* Physics::WorldOf(Scene& scene) {
  if (scene.Kind() == SceneKind::TemplateStore) return nullptr;
  if (auto* w = scene.Extension<PhysicsWorld>()) return w;
  auto* w = scene.AddExtension(std::make_unique<PhysicsWorld>(scene));
  // A new world starts with the default gravity from its constructor, so a value set earlier
  // through SetGravity has to be copied in here.
  if (PhysicsSystem* s = System()) w->SetGravity(s->gravity);
  return w;
}

namespace {
PhysicsSystem::WorldList QueryWorlds() { return PhysicsSystem::Worlds(); }
}  // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t mask, QueryTriggers triggers) {
  bool found = false;
  for (PhysicsWorld* w : QueryWorlds()) {
    RaycastHit h;
    // Each world searches the full distance and the nearest hit wins: 7 m in the first and 4 m in
    // the second gives 4 m. The found test comes first because the caller's hit may hold an old
    // distance; on a miss it is left untouched.
    if (w->Raycast(ray, maxDistance, h, mask, triggers) && (!found || h.distance < hit.distance)) {
      hit = h;
      found = true;
    }
  }
  return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t mask, QueryTriggers triggers) {
  RaycastHit hit;
  return Raycast(ray, maxDistance, hit, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t mask, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  for (PhysicsWorld* w : QueryWorlds()) {
    auto hits = w->RaycastAll(ray, maxDistance, mask, triggers);
    out.insert(out.end(), hits.begin(), hits.end());
  }
  // Hits were appended world by world, so they need one sort across worlds; equal distances keep
  // the order they were gathered in.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t mask, OverlapOnly only) {
  std::vector<Collider*> out;
  for (PhysicsWorld* w : QueryWorlds()) {
    auto found = w->OverlapSphere(center, radius, mask, only);
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

PhysicsArea::PhysicsArea(const Bounds& area, const GameObject* ignore) : area_(area), ignore_(ignore) {
  if (!area_.valid) return;
  candidates_.reserve(16);  // a player's surroundings: a floor, walls, a car, a few items
  for (PhysicsWorld* w : QueryWorlds()) w->GatherArea(area_.min, area_.max, ignore_, candidates_);
}

bool Physics::BoundsOverlap(const Bounds& a, const Bounds& b) { return a.valid && b.valid && a.Intersects(b); }

Vec3 Physics::Gravity() {
  PhysicsSystem* s = System();
  return s ? s->gravity : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& g) {
  PhysicsSystem* s = System();
  if (!s) {
    Log::Warning("Physics: SetGravity before InstallPhysics is ignored");
    return;
  }
  // Kept for worlds created later; the loop then updates the existing ones, which also wakes their
  // non-kinematic bodies that use gravity.
  s->gravity = g;
  for (PhysicsWorld* w : QueryWorlds()) w->SetGravity(g);
}

void Physics::SetDebugDrawEnabled(bool enabled) {
  if (PhysicsSystem* s = System()) s->debugDraw = enabled;
}

bool Physics::DebugDrawEnabled() {
  PhysicsSystem* s = System();
  return s && s->debugDraw;
}

std::vector<DebugLine> Physics::DebugLines() {
  std::vector<DebugLine> out;
  if (!DebugDrawEnabled()) return out;
  for (PhysicsWorld* w : QueryWorlds()) {
    auto lines = w->DebugLines();
    out.insert(out.end(), lines.begin(), lines.end());
  }
  return out;
}

}  // namespace wr
