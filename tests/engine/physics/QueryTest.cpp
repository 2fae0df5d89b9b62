#include <cmath>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Random.h"

namespace wr::test {
namespace {

class QueryTest : public PhysicsScene {
 protected:
  // Along +Z from the origin: an "Ignore Raycast" box at z=2, a trigger at
  // z=4, a wall on layer 8 at z=6 and a body with a child collider at z=8.
  void SetUp() override {
    PhysicsScene::SetUp();
    Load([&](Scene& s) {
      Box(s, "Ignored", {0, 0, 2}, {1, 1, 1}, 0)->SetLayer(Layers::kIgnoreRaycast);
      Box(s, "Sensor", {0, 0, 4}, {1, 1, 1}, 0)->GetComponent<Collider>()->SetTrigger(true);
      Box(s, "Wall", {0, 0, 6}, {1, 1, 1}, 0)->SetLayer(8);
      GameObject* cart = s.CreateObject("Cart");
      cart->transform().SetPosition({0, 0, 8});
      cart->AddComponent<Rigidbody>()->SetKinematic(true);
      GameObject* panel = cart->CreateChild("Panel");
      panel->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
    });
  }
  Ray Forward() const { return Ray{{0, 0, 0}, {0, 0, 1}}; }
};

TEST_F(QueryTest, NearestHitHonoursMasksTriggersAndDistance) {
  struct Case {
    const char* name;
    uint32_t mask;
    QueryTriggers triggers;
    float maxDistance;
    const char* expect;  // nullptr: no hit
    float distance;
  };
  const uint32_t noWall = Layers::kDefaultRaycastMask & ~(1u << 8);
  const Case cases[] = {
      {"default hits the trigger", Layers::kDefaultRaycastMask, QueryTriggers::Collide, 100, "Sensor", 3.5f},
      {"ignoring triggers reaches the wall", Layers::kDefaultRaycastMask, QueryTriggers::Ignore, 100, "Wall", 5.5f},
      {"masking the wall reaches the body's child", noWall, QueryTriggers::Ignore, 100, "Panel", 7.5f},
      {"an all-layers mask sees Ignore Raycast", ~0u, QueryTriggers::Collide, 100, "Ignored", 1.5f},
      {"too short", Layers::kDefaultRaycastMask, QueryTriggers::Ignore, 5.4f, nullptr, 0},
      {"empty mask", 0u, QueryTriggers::Collide, 100, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    bool found = Physics::Raycast(Forward(), c.maxDistance, hit, c.mask, c.triggers);
    if (!c.expect) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.collider->Owner()->Name(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Forward(), 100, hit, noWall, QueryTriggers::Ignore));
  EXPECT_EQ(hit.rigidbody, engine.FindObject("Cart")->GetComponent<Rigidbody>());
}

TEST_F(QueryTest, RaycastAllListsEveryColliderNearestFirst) {
  auto hits = Physics::RaycastAll(Forward(), 100);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.collider->Owner()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Sensor", "Wall", "Panel"}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[1].distance, 5.5f, 1e-3f);

  auto solid = Physics::RaycastAll(Forward(), 7.0f, ~0u, QueryTriggers::Ignore);
  names.clear();
  for (auto& h : solid) names.push_back(h.collider->Owner()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Ignored", "Wall"}));
}

using OverlapTest = PhysicsScene;

TEST_F(OverlapTest, SphereOverlapMatchesBruteForce) {
  struct Ball {
    GameObject* object;
    Vec3 center;
    float radius;
  };
  std::vector<Ball> balls;
  Random rng(7);
  auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * rng.Value(); };
  Load([&](Scene& s) {
    for (int i = 0; i < 80; ++i) {
      Vec3 p{uniform(-6, 6), uniform(-6, 6), uniform(-6, 6)};
      float r = uniform(0.2f, 1.2f);
      GameObject* o = s.CreateObject("Ball" + std::to_string(i));
      o->transform().SetPosition(p);
      auto* c = o->AddComponent<SphereCollider>();
      c->SetRadius(r);
      c->SetTrigger(i % 4 == 0);
      if (i % 5 == 0) {  // some sit on kinematic bodies
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
      }
      o->SetLayer(i % 3 == 0 ? 8 : 0);
      balls.push_back({o, p, r});
    }
  });
  Steps(1);
  int compared = 0;
  for (int q = 0; q < 40; ++q) {
    Vec3 center{uniform(-6, 6), uniform(-6, 6), uniform(-6, 6)};
    float radius = uniform(0.5f, 3.0f);
    uint32_t mask = q % 2 ? ~0u : (1u << 0);
    std::set<GameObject*> expected, got;
    bool ambiguous = false;
    for (const Ball& b : balls) {
      if (!((mask >> b.object->Layer()) & 1u)) continue;
      float gap = glm::distance(center, b.center) - (radius + b.radius);
      if (std::fabs(gap) < 1e-3f) ambiguous = true;
      if (gap <= 0) expected.insert(b.object);
    }
    if (ambiguous) continue;
    for (Collider* c : Physics::OverlapSphere(center, radius, mask)) got.insert(c->Owner());
    EXPECT_EQ(got, expected) << "query " << q;
    ++compared;
  }
  EXPECT_GT(compared, 30);
}

TEST_F(OverlapTest, WorldBoundsTouchingCounts) {
  GameObject *a = nullptr, *b = nullptr, *c = nullptr;
  Load([&](Scene& s) {
    a = Box(s, "A", {0, 0, 0}, {2, 2, 2}, 0);
    b = Box(s, "B", {2, 0, 0}, {2, 2, 2}, 0);  // shares the face x=1
    c = Box(s, "C", {3.25f, 0, 0}, {0.5f, 0.5f, 0.5f}, 0);  // touches B at x=3
    GameObject* rotated = Box(s, "R", {0, 5, 0}, {2, 2, 2}, 0);
    rotated->transform().SetEulerAngles({0, 45, 0});
  });
  Bounds ba = a->GetComponent<Collider>()->WorldBounds();
  Bounds bb = b->GetComponent<Collider>()->WorldBounds();
  Bounds bc = c->GetComponent<Collider>()->WorldBounds();
  EXPECT_NEAR(ba.max.x, 1.0f, 1e-4f);
  EXPECT_TRUE(Physics::BoundsOverlap(ba, bb));
  EXPECT_FALSE(Physics::BoundsOverlap(ba, bc));
  EXPECT_TRUE(Physics::BoundsOverlap(bb, bc));
  Bounds br = engine.FindObject("R")->GetComponent<Collider>()->WorldBounds();
  EXPECT_NEAR(br.Size().x, 2.0f * std::sqrt(2.0f), 1e-3f);
}

TEST_F(OverlapTest, DebugLinesOnlyWhenEnabled) {
  Load([&](Scene& s) { Box(s, "A", {0, 0, 0}, {1, 1, 1}, 0); });
  Steps(1);
  EXPECT_TRUE(Physics::DebugLines().empty());
  Physics::SetDebugDrawEnabled(true);
  auto lines = Physics::DebugLines();
  ASSERT_GE(lines.size(), 12u);  // a box outline
  for (auto& l : lines) {
    EXPECT_LE(std::fabs(l.from.x), 0.5f + 1e-3f);
    EXPECT_LE(std::fabs(l.to.y), 0.5f + 1e-3f);
  }
}


// Everything overlaps the probe at the origin: the filter alone decides.
TEST_F(PhysicsScene, OverlapFiltersTestOnlyTriggersOrMovingBodies) {
  Load([&](Scene& s) {
    Box(s, "Floor", {0, -0.5f, 0}, {10, 1, 10}, 0);
    Box(s, "Sensor", {0.5f, 0, 0}, {1, 1, 1}, 0)->GetComponent<Collider>()->SetTrigger(true);
    Box(s, "Crate", {-0.5f, 0.5f, 0}, {1, 1, 1}, 5);
    Box(s, "Lift", {0, 0.5f, 0.5f}, {1, 1, 1}, 5)->GetComponent<Rigidbody>()->SetKinematic(true);
    GameObject* cart = Box(s, "Cart", {0, 0.5f, -0.5f}, {1, 1, 1}, 5);
    GameObject* panel = cart->CreateChild("CartPanel");
    panel->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  });
  struct Case {
    OverlapOnly only;
    std::set<std::string> expect;
  };
  const Case cases[] = {
      {OverlapOnly::All, {"Floor", "Sensor", "Crate", "Lift", "Cart", "CartPanel"}},
      {OverlapOnly::Triggers, {"Sensor"}},
      {OverlapOnly::MovingBodies, {"Crate", "Cart", "CartPanel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.only));
    std::set<std::string> got;
    for (Collider* col : Physics::OverlapSphere({0, 0.3f, 0}, 0.6f, ~0u, c.only)) got.insert(col->Owner()->Name());
    EXPECT_EQ(got, c.expect);
  }
}


// Rays meet a box where they enter it, however long the box: a stretch of
// road is a 200 m box, and the walking player stands on what a ray down
// finds. Alone, turned, and as a part of a body; the whole world and an
// area around the ray answer the same.
TEST_F(PhysicsScene, RaysMeetBoxesExactlyWhereTheyEnter) {
  struct Case {
    const char* name;
    Vec3 at, size, euler;
    bool onBody;  // a child collider of a kinematic body, beside a second part
    Ray ray;
    float length;
    Vec3 point, normal;  // the normal in the box's own frame
  };
  const Case cases[] = {
      {"Road", {100, 4.35f, 600}, {200, 0.1f, 11}, {0, 0, 0}, false, {{130.69f, 4.834f, 600.5f}, {0, -1, 0}}, 0.44f,
       {130.69f, 4.40f, 600.5f}, {0, 1, 0}},
      {"RoadFromTheSide", {100, 4.35f, 600}, {200, 0.1f, 11}, {0, 0, 0}, false, {{130, 4.38f, 590}, {0, 0, 1}}, 20,
       {130, 4.38f, 594.5f}, {0, 0, -1}},
      {"TurnedCrate", {0, 0.5f, 0}, {1, 1, 1}, {0, 30, 0}, false, {{-3, 0.5f, 0}, {1, 0, 0}}, 5,
       {-0.57735f, 0.5f, 0}, {-1, 0, 0}},
      {"CarBody", {0, 1, 10}, {1.6f, 0.6f, 4}, {0, 0, 0}, true, {{0, 3, 11}, {0, -1, 0}}, 5, {0, 1.3f, 11}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load([&](Scene& s) {
      if (!c.onBody) {
        GameObject* box = Box(s, "Target", c.at, c.size, 0);
        box->transform().SetEulerAngles(c.euler);
        return;
      }
      GameObject* car = s.CreateObject("Car");
      car->transform().SetPosition(c.at);
      car->AddComponent<Rigidbody>()->SetKinematic(true);
      car->CreateChild("Target")->AddComponent<BoxCollider>()->SetSize(c.size);
      GameObject* roof = car->CreateChild("Roof");
      roof->transform().SetLocalPosition({0, 0.6f, -1});
      roof->AddComponent<BoxCollider>()->SetSize({1.4f, 0.5f, 1.5f});
    });
    Steps(1);
    RaycastHit world;
    ASSERT_TRUE(Physics::Raycast(c.ray, c.length, world));
    EXPECT_EQ(world.collider->Owner()->Name(), "Target");
    EXPECT_LT(glm::distance(world.point, c.point), 1e-3f)
        << "hit at (" << world.point.x << ", " << world.point.y << ", " << world.point.z << ")";
    const Vec3 normal = world.collider->transform().TransformDirection(c.normal);
    EXPECT_GT(glm::dot(world.normal, normal), 0.9999f);
    EXPECT_NEAR(world.distance, glm::distance(c.ray.origin, c.point), 1e-3f);
    Bounds around;
    around.valid = true;
    const Vec3 end = c.ray.origin + glm::normalize(c.ray.direction) * c.length;
    around.min = glm::min(c.ray.origin, end) - Vec3(1);
    around.max = glm::max(c.ray.origin, end) + Vec3(1);
    RaycastHit area;
    ASSERT_TRUE(PhysicsArea(around, nullptr).Raycast(c.ray, c.length, area));
    EXPECT_EQ(area.collider, world.collider);
    EXPECT_LT(glm::distance(area.point, world.point), 1e-5f);
  }
}

// A car's body is one compound of many parts. Rays are tested only against
// the parts near them: a ray must still meet the nearest part exactly, as
// working out every part's box alone says, wherever it starts and however
// far it reaches.
TEST_F(PhysicsScene, RaysMeetTheNearestPartOfABodyOfManyParts) {
  struct Part {
    Vec3 at, size, euler;
  };
  std::vector<Part> parts;
  Random rng(5);
  for (int i = 0; i < 40; ++i)
    parts.push_back({{rng.Range(-2.0f, 2.0f), rng.Range(-0.5f, 0.8f), rng.Range(-2.5f, 2.5f)},
                     {rng.Range(0.05f, 0.6f), rng.Range(0.05f, 0.4f), rng.Range(0.1f, 0.8f)},
                     {rng.Range(0.0f, 60.0f), rng.Range(0.0f, 90.0f), rng.Range(0.0f, 30.0f)}});
  const Vec3 carAt{3, 1, -4};
  const Quat carTurn = AngleAxis(25, {0, 1, 0});
  Load([&](Scene& s) {
    GameObject* car = s.CreateObject("Car");
    car->transform().SetPositionAndRotation(carAt, carTurn);
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    for (size_t i = 0; i < parts.size(); ++i) {
      GameObject* p = car->CreateChild("Part" + std::to_string(i));
      p->transform().SetLocalPosition(parts[i].at);
      p->transform().SetLocalEulerAngles(parts[i].euler);
      p->AddComponent<BoxCollider>()->SetSize(parts[i].size);
    }
  });
  Steps(1);
  // The nearest entry of the ray into any part's box, worked out part by part.
  auto nearest = [&](const Ray& ray, float length, int& which) {
    float best = length + 1;
    which = -1;
    const Vec3 d = glm::normalize(ray.direction);
    for (size_t i = 0; i < parts.size(); ++i) {
      const Quat q = carTurn * QuatFromEuler(parts[i].euler);
      const Vec3 centre = carAt + carTurn * parts[i].at;
      const Vec3 o = glm::inverse(q) * (ray.origin - centre), dir = glm::inverse(q) * d;
      const Vec3 h = parts[i].size * 0.5f;
      float enter = 0, leave = length;
      bool inside = true, miss = false;
      for (int k = 0; k < 3 && !miss; ++k) {
        if (std::fabs(o[k]) > h[k]) inside = false;
        if (std::fabs(dir[k]) < 1e-9f) {
          miss = std::fabs(o[k]) > h[k];
          continue;
        }
        float t0 = (-h[k] - o[k]) / dir[k], t1 = (h[k] - o[k]) / dir[k];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        miss = enter > leave;
      }
      if (miss || inside || enter >= best) continue;
      best = enter;
      which = static_cast<int>(i);
    }
    return best;
  };
  int hits = 0;
  for (int n = 0; n < 600; ++n) {
    SCOPED_TRACE(n);
    const Vec3 origin = carAt + Vec3(rng.Range(-3.5f, 3.5f), rng.Range(-1.5f, 2.0f), rng.Range(-4.0f, 4.0f));
    // Mostly aimed near a part, the rest anywhere.
    const Part& aim = parts[n % parts.size()];
    Vec3 dir = n % 4 ? carAt + carTurn * aim.at - origin : Vec3(0);
    dir += Vec3(rng.Range(-0.3f, 0.3f), rng.Range(-0.3f, 0.3f), rng.Range(-0.3f, 0.3f));
    if (glm::length(dir) < 0.1f) continue;
    const float length = n % 3 ? glm::length(dir) * rng.Range(0.3f, 1.2f) : rng.Range(3.0f, 9.0f);
    int which = -1;
    const float expected = nearest(Ray{origin, dir}, length, which);
    RaycastHit hit;
    const bool found = Physics::Raycast(Ray{origin, dir}, length, hit);
    if (which < 0) {
      // Nothing ahead, or a start inside a part (answered as Bullet answers it).
      continue;
    }
    ASSERT_TRUE(found) << "missed Part" << which << " at " << expected;
    ++hits;
    EXPECT_EQ(hit.collider->Owner()->Name(), "Part" + std::to_string(which));
    EXPECT_NEAR(hit.distance, expected, 1e-3f);
  }
  EXPECT_GT(hits, 150);
}


// A collider's new values reach the physics world by the next step, whichever
// setter made them: a ray 1 m to the side of a 1 m box at the origin misses
// it before and hits it after (or the other way round).
TEST_F(PhysicsScene, ColliderSettersReshapeWhatRaysMeet) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> change;
    bool hitsAfter;
    bool ball = false;  // a ball of radius 0.5 instead of the box
  };
  const Case cases[] = {
      {"Size", [](GameObject* o) { o->GetComponent<BoxCollider>()->SetSize({3, 1, 1}); }, true},
      {"Center", [](GameObject* o) { o->GetComponent<BoxCollider>()->SetCenter({1, 0, 0}); }, true},
      {"Trigger", [](GameObject* o) { o->GetComponent<BoxCollider>()->SetTrigger(true); }, false},
      {"Radius", [](GameObject* o) { o->GetComponent<SphereCollider>()->SetRadius(1.5f); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* box = nullptr;
    Load([&](Scene& s) {
      if (!c.ball) {
        box = Box(s, "Target", {0, 0, 0}, {1, 1, 1}, 0);
        return;
      }
      box = s.CreateObject("Target");
      box->AddComponent<SphereCollider>()->SetRadius(0.5f);
    });
    Steps(1);
    const Ray side{{1, 3, 0}, {0, -1, 0}};
    const Ray middle{{0, 3, 0}, {0, -1, 0}};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(middle, 5, hit, Layers::kDefaultRaycastMask, QueryTriggers::Ignore));
    ASSERT_FALSE(Physics::Raycast(side, 5, hit, Layers::kDefaultRaycastMask, QueryTriggers::Ignore));
    c.change(box);
    Steps(1);
    const Ray& probe = c.hitsAfter ? side : middle;
    EXPECT_EQ(Physics::Raycast(probe, 5, hit, Layers::kDefaultRaycastMask, QueryTriggers::Ignore), c.hitsAfter);
  }
}


// After a long quiet spell (nothing about any collider changed for a second)
// each kind of change still reaches the physics world at the next step: a
// part moved within its body, a scale set, a collider added. A ray down at
// x = 2 misses the scene before and finds the change after.
TEST_F(PhysicsScene, ChangesAfterAQuietSpellReachThePhysicsWorld) {
  struct Case {
    const char* name;
    float z;  // where the ray goes down: by the car (0) or by the post (5)
    std::function<void(Scene&, GameObject* car, GameObject* post)> change;
  };
  const Case cases[] = {
      {"PartMovedWithinItsBody", 0,
       [](Scene&, GameObject* car, GameObject*) { car->FindChild("Bumper")->transform().SetLocalPosition({2, 0, 0}); }},
      {"ScaleSet", 5, [](Scene&, GameObject*, GameObject* post) { post->transform().SetLocalScale({10, 1, 1}); }},
      {"ColliderAdded", 5,
       [](Scene& s, GameObject*, GameObject*) {
         GameObject* crate = s.CreateObject("Crate");
         crate->transform().SetPosition({2, 0, 5});
         crate->AddComponent<BoxCollider>();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* car = nullptr;
    GameObject* post = nullptr;
    Scene* scene = nullptr;
    Load([&](Scene& s) {
      scene = &s;
      car = s.CreateObject("Car");
      car->transform().SetPosition({0, 0, 0});
      auto* body = car->AddComponent<Rigidbody>();
      body->SetKinematic(true);
      car->CreateChild("Shell")->AddComponent<BoxCollider>()->SetSize({1, 1, 1});
      car->CreateChild("Bumper")->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
      post = Box(s, "Post", {0, 0, 5}, {0.5f, 1, 0.5f}, 0);
    });
    Steps(50);
    const Ray down{{2, 3, c.z}, {0, -1, 0}};
    RaycastHit hit;
    ASSERT_FALSE(Physics::Raycast(down, 5, hit));
    c.change(*scene, car, post);
    Steps(1);
    EXPECT_TRUE(Physics::Raycast(down, 5, hit));
  }
}

}  // namespace
}  // namespace wr::test
