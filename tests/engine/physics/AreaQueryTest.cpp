#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Random.h"

namespace wr::test {
namespace {

// A walker standing at the origin among things: its own capsule on a
// kinematic body with a hand body under it, a wall, a trigger, a loose crate,
// a cart whose one body carries a panel and a seat, and a tall post far
// outside the areas below.
class AreaQuery : public PhysicsScene {
 protected:
  void SetUp() override {
    PhysicsScene::SetUp();
    Load([&](Scene& s) {
      Ground(s);
      walker = s.CreateObject("Walker");
      auto* body = walker->AddComponent<Rigidbody>();
      body->SetKinematic(true);
      auto* capsule = walker->AddComponent<CapsuleCollider>();
      capsule->SetRadius(0.35f);
      capsule->SetHeight(1.8f);
      capsule->SetCenter({0, 0.9f, 0});
      GameObject* hand = walker->CreateChild("Hand");
      hand->transform().SetLocalPosition({0, 1.5f, -0.3f});
      hand->AddComponent<Rigidbody>()->SetKinematic(true);
      hand->AddComponent<SphereCollider>()->SetRadius(0.1f);

      Box(s, "Wall", {1.5f, 1, 0}, {1, 2, 4}, 0);
      Box(s, "Sensor", {0, 1, -1.5f}, {1, 2, 1}, 0)->GetComponent<Collider>()->SetTrigger(true);
      Box(s, "Crate", {-1.2f, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 5);

      // One collision object with two colliders: ignoring the seat must not hide the panel.
      GameObject* cart = s.CreateObject("Cart");
      cart->transform().SetPosition({0, 1, 1.5f});
      cart->AddComponent<Rigidbody>()->SetKinematic(true);
      GameObject* panel = cart->CreateChild("Panel");
      panel->transform().SetLocalPosition({0, 0, 0.4f});
      panel->AddComponent<BoxCollider>()->SetSize({1, 1, 0.2f});
      GameObject* seat = cart->CreateChild("Seat");
      seat->AddComponent<BoxCollider>()->SetSize({1, 1, 0.2f});
      seatObject = seat;

      Box(s, "FarPost", {0, 2.5f, 8}, {0.5f, 5, 0.5f}, 0);
    });
    Steps(1);
  }

  // The area the walker's probes use: two metres about it.
  static Bounds Around() {
    Bounds b;
    b.valid = true;
    b.min = {-2, -0.5f, -2};
    b.max = {2, 2.5f, 2.5f};
    return b;
  }

  // What the whole world says, with the ignored object's colliders skipped.
  const char* WorldRay(const Ray& ray, float length, QueryTriggers t, const GameObject* ignore) {
    for (const RaycastHit& h : Physics::RaycastAll(ray, length, Layers::kDefaultRaycastMask, t))
      if (!h.collider->Owner()->IsChildOf(ignore)) return h.collider->Owner()->Name().c_str();
    return nullptr;
  }

  GameObject* walker = nullptr;
  GameObject* seatObject = nullptr;
};

TEST_F(AreaQuery, RaysFindTheNearestOtherColliderAsTheWholeWorldDoes) {
  PhysicsArea byWalker(Around(), walker);
  PhysicsArea bySeat(Around(), seatObject);
  struct Case {
    const char* name;
    const PhysicsArea& area;
    Vec3 origin, dir;
    float length;
    QueryTriggers triggers;
    const char* expect;  // nullptr: no hit
    float distance;
    bool fallback;  // reaches outside the area
  };
  const Case cases[] = {
      {"from inside the own capsule to the wall", byWalker, {0, 0.9f, 0}, {1, 0, 0}, 1.5f, QueryTriggers::Ignore, "Wall", 1.0f, false},
      {"down through the own capsule to the ground", byWalker, {0, 1.5f, 0}, {0, -1, 0}, 2, QueryTriggers::Ignore, "Ground", 1.5f, false},
      {"through the own hand to a trigger", byWalker, {0, 1.5f, 0}, {0, 0, -1}, 1.2f, QueryTriggers::Collide, "Sensor", 1.0f, false},
      {"triggers ignored", byWalker, {0, 1.5f, 0}, {0, 0, -1}, 1.2f, QueryTriggers::Ignore, nullptr, 0, false},
      {"to a loose body", byWalker, {0, 0.25f, 0}, {-1, 0, 0}, 2, QueryTriggers::Ignore, "Crate", 0.95f, false},
      {"too short", byWalker, {0, 0.9f, 0}, {1, 0, 0}, 0.9f, QueryTriggers::Ignore, nullptr, 0, false},
      {"the seat first", byWalker, {0, 1, 1.0f}, {0, 0, 1}, 1.4f, QueryTriggers::Ignore, "Seat", 0.4f, false},
      {"past the ignored seat to the panel on its body", bySeat, {0, 1, 1.0f}, {0, 0, 1}, 1.4f, QueryTriggers::Ignore, "Panel", 0.8f, false},
      {"leaving the area, the nearest is still near", byWalker, {0, 1, 0}, {0, 0, 1}, 10, QueryTriggers::Ignore, "Seat", 1.4f, true},
      {"leaving the area, past everything near", byWalker, {-0.2f, 2.2f, 0}, {0, 0, 1}, 10, QueryTriggers::Ignore, "FarPost", 7.75f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ray ray{c.origin, c.dir};
    const size_t fallbacksBefore = c.area.Fallbacks();
    RaycastHit hit;
    const bool found = c.area.Raycast(ray, c.length, hit, Layers::kDefaultRaycastMask, c.triggers);
    EXPECT_EQ(c.area.Fallbacks() - fallbacksBefore, c.fallback ? 1u : 0u);
    const char* world = WorldRay(ray, c.length, c.triggers, &c.area == &byWalker ? walker : seatObject);
    if (!c.expect) {
      EXPECT_FALSE(found);
      EXPECT_EQ(world, nullptr);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->Owner()->Name(), c.expect);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(hit.collider->Owner()->Name(), world);
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
  }
}

TEST_F(AreaQuery, ObjectsHoldingOnlyIgnoredCollidersAreNotCandidates) {
  Bounds b = Around();
  const size_t all = PhysicsArea(b, nullptr).CandidateCount();
  // The walker's body and its hand's body drop out.
  EXPECT_EQ(PhysicsArea(b, walker).CandidateCount(), all - 2);
  // The cart's body stays: its panel is not the seat's.
  EXPECT_EQ(PhysicsArea(b, seatObject).CandidateCount(), all);
  // An area with nothing in it but the walker.
  Bounds air;
  air.valid = true;
  air.min = {-0.3f, 0.5f, -0.3f};
  air.max = {0.3f, 1.2f, 0.3f};
  PhysicsArea empty(air, walker);
  EXPECT_EQ(empty.CandidateCount(), 0u);
  RaycastHit hit;
  EXPECT_FALSE(empty.Raycast(Ray{{0, 0.9f, 0}, {1, 0, 0}}, 0.25f, hit));
}

TEST_F(AreaQuery, SpheresMatchTheWholeWorldOverlapLessTheIgnoredObject) {
  PhysicsArea area(Around(), walker);
  struct Case {
    const char* name;
    Vec3 center;
    float radius;
    OverlapOnly only;
    std::set<std::string> expect;
    bool fallback;
  };
  const Case cases[] = {
      {"about the walker", {0, 0.9f, 0}, 1.3f, OverlapOnly::All, {"Ground", "Wall", "Sensor", "Crate"}, false},
      {"triggers only", {0, 0.9f, 0}, 1.3f, OverlapOnly::Triggers, {"Sensor"}, false},
      {"moving bodies only", {0, 0.9f, 0}, 1.3f, OverlapOnly::MovingBodies, {"Crate"}, false},
      {"in the air by the capsule", {0, 1.2f, 0}, 0.5f, OverlapOnly::All, {}, false},
      {"reaching the far post", {0, 1, 5}, 2.9f, OverlapOnly::All, {"Ground", "FarPost"}, true},
  };
  size_t fallbacks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<std::string> got, world;
    for (Collider* col : area.OverlapSphere(c.center, c.radius, ~0u, c.only)) got.insert(col->Owner()->Name());
    for (Collider* col : Physics::OverlapSphere(c.center, c.radius, ~0u, c.only))
      if (!col->Owner()->IsChildOf(walker)) world.insert(col->Owner()->Name());
    fallbacks += c.fallback;
    EXPECT_EQ(area.Fallbacks(), fallbacks);
    EXPECT_EQ(got, c.expect);
    EXPECT_EQ(got, world);
  }
}

TEST_F(AreaQuery, MayTouchRulesOutOnlyBoxesNothingReaches) {
  // A shed of triangles over the walker: a roof and one side wall. Its box
  // covers the whole area; only its triangles may rule a box in.
  auto shed = std::make_shared<CollisionMesh>();
  shed->vertices = {{-3, 2.4f, -3}, {3, 2.4f, -3}, {3, 2.4f, 3}, {-3, 2.4f, 3},
                    {-1.9f, 0, -3}, {-1.9f, 0, 3}, {-1.9f, 2.4f, 3}, {-1.9f, 2.4f, -3}};
  shed->indices = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7};
  engine.Scenes().ActiveScene()->CreateObject("Shed")->AddComponent<MeshCollider>()->SetMesh(shed);
  Steps(1);
  PhysicsArea area(Around(), walker);
  struct Case {
    const char* name;
    Vec3 min, max;
    QueryTriggers triggers;
    bool expect;
  };
  const Case cases[] = {
      {"air inside the own capsule", {-0.3f, 0.8f, -0.3f}, {0.3f, 1.0f, 0.3f}, QueryTriggers::Collide, false},
      {"a few centimetres from the shed's wall", {-1.85f, 1.6f, -0.2f}, {-1.7f, 1.8f, 0.2f}, QueryTriggers::Collide, false},
      {"across the shed's wall", {-1.92f, 1.6f, -0.2f}, {-1.7f, 1.8f, 0.2f}, QueryTriggers::Collide, true},
      {"under the roof", {-0.2f, 2.3f, -0.2f}, {0.2f, 2.45f, 0.2f}, QueryTriggers::Collide, true},
      {"at the face of a box", {0.8f, 0.8f, -0.2f}, {1.05f, 1.0f, 0.2f}, QueryTriggers::Collide, true},
      // The cart's seat (z 1.4..1.6) and panel (z 1.8..2.0) are one body.
      {"between two parts of one body", {-0.2f, 0.9f, 1.67f}, {0.2f, 1.1f, 1.73f}, QueryTriggers::Collide, false},
      {"at a part of one body", {-0.2f, 0.9f, 1.67f}, {0.2f, 1.1f, 1.83f}, QueryTriggers::Collide, true},
      {"in a trigger, triggers ignored", {-0.2f, 1.0f, -1.6f}, {0.2f, 1.2f, -1.4f}, QueryTriggers::Ignore, false},
      {"in a trigger", {-0.2f, 1.0f, -1.6f}, {0.2f, 1.2f, -1.4f}, QueryTriggers::Collide, true},
      {"reaching outside the area", {-0.3f, 0.8f, -0.3f}, {0.3f, 1.0f, 3.0f}, QueryTriggers::Collide, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(area.MayTouch(c.min, c.max, c.triggers), c.expect);
  }
}

// Random rays and spheres among random rotated shapes: the area gives the
// whole world's answers wherever they start and however far they reach.
TEST_F(AreaQuery, RandomProbesAgreeWithTheWholeWorld) {
  Random rng(7);
  Scene& s = *engine.Scenes().ActiveScene();
  for (int i = 0; i < 40; ++i) {
    Vec3 p(rng.Range(-3.0f, 3.0f), rng.Range(0.0f, 2.5f), rng.Range(-3.0f, 3.0f));
    GameObject* o = s.CreateObject("Thing" + std::to_string(i));
    o->transform().SetPositionAndRotation(p, QuatFromEuler({rng.Range(0.0f, 90.0f), rng.Range(0.0f, 90.0f), 0}));
    switch (i % 3) {
      case 0: o->AddComponent<BoxCollider>()->SetSize({rng.Range(0.1f, 0.6f), rng.Range(0.1f, 0.6f), 0.3f}); break;
      case 1: o->AddComponent<SphereCollider>()->SetRadius(rng.Range(0.05f, 0.3f)); break;
      default: o->AddComponent<CapsuleCollider>()->SetRadius(0.1f); break;
    }
    if (i % 4 == 0) o->AddComponent<Rigidbody>()->SetKinematic(true);
    if (i % 7 == 0) o->GetComponent<Collider>()->SetTrigger(true);
  }
  Steps(1);
  PhysicsArea area(Around(), walker);
  int hits = 0, ruledOut = 0, spheresRuledOut = 0;
  for (int i = 0; i < 400; ++i) {
    SCOPED_TRACE(i);
    Vec3 origin(rng.Range(-1.5f, 1.5f), rng.Range(0.0f, 2.0f), rng.Range(-1.5f, 1.5f));
    Vec3 dir(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f));
    if (glm::length(dir) < 0.1f) continue;
    float length = i % 5 == 0 ? rng.Range(2.0f, 6.0f) : rng.Range(0.1f, 0.5f);
    QueryTriggers t = i % 2 ? QueryTriggers::Ignore : QueryTriggers::Collide;
    RaycastHit hit;
    bool found = area.Raycast(Ray{origin, dir}, length, hit, Layers::kDefaultRaycastMask, t);
    const char* world = WorldRay(Ray{origin, dir}, length, t, walker);
    ASSERT_EQ(found, world != nullptr);
    // A box that nothing may touch holds no hit.
    const Vec3 end = origin + glm::normalize(dir) * length;
    if (!area.MayTouch(glm::min(origin, end), glm::max(origin, end), t)) {
      ++ruledOut;
      EXPECT_FALSE(found);
    }
    if (!found) continue;
    ++hits;
    EXPECT_EQ(hit.collider->Owner()->Name(), world);

    std::set<Collider*> got, whole;
    float radius = rng.Range(0.05f, 0.8f);
    for (Collider* c : area.OverlapSphere(origin, radius)) got.insert(c);
    for (Collider* c : Physics::OverlapSphere(origin, radius))
      if (!c->Owner()->IsChildOf(walker)) whole.insert(c);
    EXPECT_EQ(got, whole);
    // A sphere whose box nothing of its kind reaches finds nothing of it.
    for (OverlapOnly only : {OverlapOnly::All, OverlapOnly::Triggers, OverlapOnly::MovingBodies}) {
      if (area.AnyNear(origin - Vec3(radius), origin + Vec3(radius), only)) continue;
      ++spheresRuledOut;
      EXPECT_TRUE(area.OverlapSphere(origin, radius, ~0u, only).empty()) << static_cast<int>(only);
    }
  }
  // Dense enough for the check to mean something, and mostly answered inside the area.
  EXPECT_GT(hits, 60);
  EXPECT_LT(area.Fallbacks(), 200u);
  EXPECT_GT(ruledOut, 20);
  EXPECT_GT(spheresRuledOut, 20);
}

// The walking player's feet probe the ground with a fan of rays at once: on
// a bumpy mesh floor, among shapes and outside the area, every ray of a
// bundle must be answered exactly as it is alone.
TEST_F(AreaQuery, ABundleOfRaysAnswersEachRayAsItIsAnsweredAlone) {
  auto floor = std::make_shared<CollisionMesh>();
  constexpr int kCells = 12;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x) {
      const float px = -3 + 6.0f * x / kCells, pz = -3 + 6.0f * z / kCells;
      floor->vertices.push_back({px, 0.05f + 0.08f * std::sin(px * 2.3f) * std::cos(pz * 1.7f), pz});
    }
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      const uint32_t a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
      floor->indices.insert(floor->indices.end(), {a, c, b, b, c, d});
    }
  Scene& s = *engine.Scenes().ActiveScene();
  s.CreateObject("Floor")->AddComponent<MeshCollider>()->SetMesh(floor);
  Random rng(11);
  for (int i = 0; i < 12; ++i) {
    GameObject* o = s.CreateObject("Thing" + std::to_string(i));
    o->transform().SetPositionAndRotation({rng.Range(-2.0f, 2.0f), rng.Range(0.0f, 1.0f), rng.Range(-2.0f, 2.0f)},
                                          QuatFromEuler({rng.Range(0.0f, 90.0f), rng.Range(0.0f, 90.0f), 0}));
    if (i % 2) o->AddComponent<BoxCollider>()->SetSize({0.3f, 0.2f, 0.4f});
    else o->AddComponent<SphereCollider>()->SetRadius(0.15f);
    if (i % 5 == 0) o->GetComponent<Collider>()->SetTrigger(true);
  }
  Steps(1);
  PhysicsArea area(Around(), walker);
  int hits = 0, meshHits = 0;
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    std::vector<Ray> rays;
    float length;
    if (round % 2 == 0) {
      // The feet's fan: parallel rays straight down round a point.
      const Vec3 feet(rng.Range(-1.8f, 1.8f), rng.Range(0.0f, 0.6f), rng.Range(-1.8f, 1.8f));
      for (Vec2 o : {Vec2(0), Vec2(0.2f, 0), Vec2(-0.2f, 0), Vec2(0, 0.2f), Vec2(0, -0.2f)})
        rays.push_back(Ray{feet + Vec3(o.x, 0.3f, o.y), Vec3(0, -1, 0)});
      length = rng.Range(0.2f, 1.2f);
    } else {
      // Any directions, now and then one leaving the area or with no direction.
      const int n = 2 + round % 7;
      for (int i = 0; i < n; ++i) {
        Vec3 dir(rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 0.3f), rng.Range(-1.0f, 1.0f));
        if (i == 3) dir = Vec3(0);
        rays.push_back(Ray{{rng.Range(-1.5f, 1.5f), rng.Range(0.0f, 1.5f), rng.Range(-1.5f, 1.5f)}, dir});
      }
      length = round % 5 == 1 ? rng.Range(2.0f, 5.0f) : rng.Range(0.2f, 1.5f);
    }
    const QueryTriggers t = round % 3 ? QueryTriggers::Ignore : QueryTriggers::Collide;
    std::vector<RaycastHit> got(rays.size());
    const uint32_t answered = area.RaycastEach(rays, length, got, Layers::kDefaultRaycastMask, t);
    for (size_t i = 0; i < rays.size(); ++i) {
      SCOPED_TRACE(i);
      RaycastHit alone;
      const bool found = area.Raycast(rays[i], length, alone, Layers::kDefaultRaycastMask, t);
      ASSERT_EQ(((answered >> i) & 1u) != 0, found);
      if (!found) continue;
      ++hits;
      meshHits += alone.collider->Owner()->Name() == "Floor";
      EXPECT_EQ(got[i].collider, alone.collider);
      EXPECT_EQ(got[i].distance, alone.distance);
      EXPECT_EQ(got[i].point, alone.point);
      EXPECT_EQ(got[i].normal, alone.normal);
    }
  }
  EXPECT_GT(meshHits, 200);
  EXPECT_GT(hits - meshHits, 30);
}

// A mesh lying just above a floor box is what a ray down meets first, in
// whichever order the area happens to hold the two: a floor met first must
// not leave out a mesh nearer than it. Made in either order at a few places,
// the floor standing or on a body.
TEST_F(AreaQuery, ABundleMeetsAMeshLyingJustAboveAFloor) {
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const bool meshFirst = round % 2 == 0;
    const Vec3 at(-0.2f + 0.04f * round, 0, -0.8f + 0.02f * round);  // clear of the scene's own things
    Scene& s = *engine.Scenes().ActiveScene();
    auto plate = std::make_shared<CollisionMesh>();
    plate->vertices = {{-1, 0.23f, -1}, {1, 0.23f, -1}, {-1, 0.23f, 1}, {1, 0.23f, 1}};
    for (Vec3& v : plate->vertices) v += at;
    plate->indices = {0, 2, 1, 1, 2, 3};
    GameObject* mesh = nullptr;
    GameObject* slab = nullptr;
    auto makeMesh = [&] { (mesh = s.CreateObject("Plate"))->AddComponent<MeshCollider>()->SetMesh(plate); };
    if (meshFirst) makeMesh();
    slab = Box(s, "Slab", at + Vec3(0.2f * (round % 3), 0.1f, 0), {3, 0.2f, 3}, 0);
    // Half the floors are on a body held in place, which the area meets before anything standing.
    if (round % 4 < 2) slab->AddComponent<Rigidbody>()->SetKinematic(true);
    if (!meshFirst) makeMesh();
    Steps(10);  // (standing things settle into the broadphase's fixed set)
    PhysicsArea area(Around(), walker);
    std::array<Ray, 5> rays;
    for (int i = 0; i < 5; ++i) rays[i] = Ray{at + Vec3(-0.4f + 0.2f * i, 1, 0), {0, -1, 0}};
    std::array<RaycastHit, 5> hits;
    const uint32_t found = area.RaycastEach(rays, 1.2f, hits, Layers::kDefaultRaycastMask, QueryTriggers::Ignore);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE((found >> i) & 1u);
      EXPECT_EQ(hits[i].collider->Owner(), mesh);
      EXPECT_NEAR(hits[i].distance, 0.77f, 1e-5f);
    }
    EXPECT_EQ(area.Fallbacks(), 0u) << "every ray stays inside the area";
    GameObject::Destroy(mesh);
    GameObject::Destroy(slab);
    Steps(1);
  }
}
}  // namespace
}  // namespace wr::test
