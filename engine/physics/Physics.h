#pragma once
// Game-facing physics API: component registration, installation into an
// engine, and scene queries. No Bullet types appear here.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Layers.h"

namespace wr {

class Engine;
class Scene;
class Collider;
class Rigidbody;
class PhysicsWorld;
class GameObject;

// Registers Rigidbody, the colliders, the joints and WheelCollider with the type registry.
void RegisterPhysicsLibrary();
// Registers the types and adds the physics system to the engine (once).
void InstallPhysics(Engine& engine);

enum class QueryTriggers : uint8_t { Collide, Ignore };
// Which colliders an overlap query tests at all. Narrowing it skips the
// exact shape test (the costly part next to a triangle-mesh terrain) for
// everything else: a ladder probe asks for triggers, a push probe for moving bodies.
enum class OverlapOnly : uint8_t {
  All,
  Triggers,
  MovingBodies,  // colliders of bodies that are neither static nor kinematic
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
};

struct DebugLine {
  Vec3 from{0};
  Vec3 to{0};
  Color color;
};

// Queries over the worlds of the loaded scenes (active and persistent).
// Masks are 32-bit layer masks; triggers are hit unless asked otherwise.
class Physics {
 public:
  static bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                      uint32_t layerMask = Layers::kDefaultRaycastMask,
                      QueryTriggers triggers = QueryTriggers::Collide);
  static bool Raycast(const Ray& ray, float maxDistance = 1e9f, uint32_t layerMask = Layers::kDefaultRaycastMask,
                      QueryTriggers triggers = QueryTriggers::Collide);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = 1e9f,
                                            uint32_t layerMask = Layers::kDefaultRaycastMask,
                                            QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders touching or inside the sphere, triggers included.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = ~0u,
                                              OverlapOnly only = OverlapOnly::All);
  // Axis-aligned overlap of two world bounds; touching counts.
  static bool BoundsOverlap(const Bounds& a, const Bounds& b);

  static Vec3 Gravity();
  static void SetGravity(const Vec3& g);

  // Collider outlines for the renderer; empty while debug drawing is off (the default).
  static void SetDebugDrawEnabled(bool enabled);
  static bool DebugDrawEnabled();
  static std::vector<DebugLine> DebugLines();

  // The world of a scene, created on first use; nullptr for the template store.
  static PhysicsWorld* WorldOf(Scene& scene);
};

// Many small queries about one part of the world, asked together (a walking
// player's probes in one fixed step): the broadphase is asked once for the
// colliders whose bounds touch `area`, and each ray or sphere is then tested
// against those alone. Colliders of `ignore` and of its children are never
// reported, and where their object holds nothing else it is not tested at
// all, so a probe starting inside its own capsule costs nothing for it.
// The answers are those of the whole-world queries with `ignore`'s colliders
// left out; a query reaching outside the area is put to the whole world.
// Valid until the world changes (a step, a body added or moved by game code).
class PhysicsArea {
 public:
  PhysicsArea(const Bounds& area, const GameObject* ignore);

  // Nearest hit along the ray within maxDistance.
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, uint32_t layerMask = Layers::kDefaultRaycastMask,
               QueryTriggers triggers = QueryTriggers::Collide) const;
  // Several rays at once (the feet's probes of a walking player): hits[i]
  // is what Raycast answers for rays[i], and bit i of the result says it hit.
  // A triangle mesh is walked once for all the rays that reach it.
  static constexpr size_t kMaxRays = 32;
  uint32_t RaycastEach(std::span<const Ray> rays, float maxDistance, std::span<RaycastHit> hits,
                       uint32_t layerMask = Layers::kDefaultRaycastMask,
                       QueryTriggers triggers = QueryTriggers::Collide) const;
  // Colliders touching or inside the sphere, as Physics::OverlapSphere finds them.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t layerMask = ~0u,
                                       OverlapOnly only = OverlapOnly::All) const;

  // Whether a collider OverlapSphere(..., only) looks at may reach into the
  // box: false means every such sphere inside the box finds nothing. A box
  // reaching outside the area gets true.
  bool AnyNear(const Vec3& min, const Vec3& max, OverlapOnly only) const;

  // Whether anything in the area but `ignore` may reach into the box (a
  // triangle mesh is asked for its triangles there). False means every ray
  // and sphere inside the box finds nothing, so a probe may be left out;
  // true promises nothing. A box reaching outside the area gets true.
  bool MayTouch(const Vec3& min, const Vec3& max, QueryTriggers triggers = QueryTriggers::Collide) const;

  // Candidates found in the area (tests and tools).
  size_t CandidateCount() const { return candidates_.size(); }
  // Queries answered by the whole world because they left the area.
  size_t Fallbacks() const { return fallbacks_; }

  struct Candidate {
    PhysicsWorld* world = nullptr;
    const void* object = nullptr;  // the world's collision object
    Vec3 min{0}, max{0};           // its broadphase bounds
    bool mixed = false;            // holds colliders of `ignore` next to others: filter per hit
  };

 private:
  bool Inside(const Vec3& min, const Vec3& max) const;
  bool IsIgnored(const Collider* c) const;

  Bounds area_;
  const GameObject* ignore_;
  std::vector<Candidate> candidates_;
  mutable size_t fallbacks_ = 0;
};

}  // namespace wr
