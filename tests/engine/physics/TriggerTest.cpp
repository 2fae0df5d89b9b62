#include <map>

#include "PhysicsFixture.h"

namespace wr::test {
namespace {

// Counts the trigger entries its object is told about, by the other collider's object name.
class EntryLog : public Component {
 public:
  std::map<std::string, int> entries;
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    ++entries[other.Owner()->Name()];
    if (onEnter) onEnter(other);
  }
  int Total() const {
    int n = 0;
    for (auto& [k, v] : entries) n += v;
    return n;
  }
};

class TriggerTest : public PhysicsScene {
 protected:
  // A static trigger zone at the origin and a kinematic probe waiting outside it.
  void BuildZone(bool probeIsTrigger = false) {
    Load([&](Scene& s) {
      zone = Box(s, "Zone", {0, 0, 0}, {2, 2, 2}, 0);
      zone->GetComponent<Collider>()->SetTrigger(true);
      zoneLog = zone->AddComponent<EntryLog>();
      probe = s.CreateObject("Probe");
      probe->transform().SetPosition({5, 0, 0});
      auto* rb = probe->AddComponent<Rigidbody>();
      rb->SetKinematic(true);
      GameObject* part = probe->CreateChild("Part");
      auto* c = part->AddComponent<SphereCollider>();
      c->SetRadius(0.3f);
      c->SetTrigger(probeIsTrigger);
      partLog = part->AddComponent<EntryLog>();
      probeLog = probe->AddComponent<EntryLog>();
    });
  }
  void MoveProbeInside() {
    probe->transform().SetPosition({0, 0, 0});
    Steps(3);
  }
  GameObject* zone = nullptr;
  GameObject* probe = nullptr;
  EntryLog* zoneLog = nullptr;
  EntryLog* partLog = nullptr;
  EntryLog* probeLog = nullptr;
};

TEST_F(TriggerTest, EntryIsReportedOnceToBothSidesAndTheBody) {
  BuildZone();
  Steps(3);
  EXPECT_EQ(zoneLog->Total(), 0);
  MoveProbeInside();
  Steps(20);
  EXPECT_EQ(zoneLog->entries["Part"], 1);
  EXPECT_EQ(zoneLog->Total(), 1);
  EXPECT_EQ(partLog->entries["Zone"], 1);
  EXPECT_EQ(probeLog->entries["Zone"], 1) << "the body owning the child collider is told too";
  // Leaving and coming back is a new entry.
  probe->transform().SetPosition({5, 0, 0});
  Steps(3);
  MoveProbeInside();
  EXPECT_EQ(zoneLog->entries["Part"], 2);
}

TEST_F(TriggerTest, ReactivatingInsideTheZoneIsAFreshEntry) {
  BuildZone();
  MoveProbeInside();
  ASSERT_EQ(zoneLog->entries["Part"], 1);
  struct Case {
    const char* name;
    int framesInactive;
  };
  // Zero frames: off and on again between two steps must still count.
  for (Case c : {Case{"across frames", 3}, Case{"within one frame", 0}}) {
    SCOPED_TRACE(c.name);
    int before = zoneLog->entries["Part"];
    probe->SetActive(false);
    Steps(c.framesInactive);
    probe->SetActive(true);
    Steps(3);
    EXPECT_EQ(zoneLog->entries["Part"], before + 1);
  }
}

TEST_F(TriggerTest, TriggerCarriedIntoAnotherTriggerIsReported) {
  BuildZone(/*probeIsTrigger=*/true);
  MoveProbeInside();
  EXPECT_EQ(zoneLog->entries["Part"], 1);
  EXPECT_EQ(partLog->entries["Zone"], 1);
}

TEST_F(TriggerTest, SwitchingToTriggerAtRunTimeStopsCollisionAndReportsEntry) {
  GameObject* ball = nullptr;
  EntryLog* floorLog = nullptr;
  Load([&](Scene& s) {
    GameObject* floor = Box(s, "Floor", {0, -0.5f, 0}, {10, 1, 10}, 0);
    floorLog = floor->AddComponent<EntryLog>();
    Box(s, "Deep", {0, -20.5f, 0}, {10, 1, 10}, 0);
    ball = s.CreateObject("Ball");
    ball->transform().SetPosition({0, 0.5f, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
  });
  Steps(30);
  ASSERT_NEAR(ball->transform().Position().y, 0.5f, 0.05f);
  EXPECT_EQ(floorLog->Total(), 0) << "solid contacts are not trigger entries";
  ball->GetComponent<Collider>()->SetTrigger(true);
  Steps(40);
  EXPECT_LT(ball->transform().Position().y, -1.0f) << "a trigger does not hold the ball up";
  EXPECT_EQ(floorLog->entries["Ball"], 1);
}

TEST_F(TriggerTest, HandlerMayDestroyAndDeactivateObjects) {
  BuildZone();
  zoneLog->onEnter = [&](Collider& other) {
    GameObject::Destroy(other.Owner());
    zone->SetActive(false);
  };
  MoveProbeInside();
  Steps(5);
  EXPECT_EQ(zoneLog->Total(), 1);
  EXPECT_EQ(engine.FindObject("Part"), nullptr);
  zone->SetActive(true);
  Steps(5);
  EXPECT_EQ(zoneLog->Total(), 1) << "nothing left inside";
}

TEST_F(TriggerTest, TwoStaticThingsNeverReport) {
  EntryLog* log = nullptr;
  Load([&](Scene& s) {
    GameObject* zone = Box(s, "Zone", {0, 0, 0}, {2, 2, 2}, 0);
    zone->GetComponent<Collider>()->SetTrigger(true);
    log = zone->AddComponent<EntryLog>();
    Box(s, "Wall", {0, 0, 0}, {1, 1, 1}, 0);
    GameObject* other = Box(s, "OtherZone", {0.5f, 0, 0}, {1, 1, 1}, 0);
    other->GetComponent<Collider>()->SetTrigger(true);
  });
  Steps(10);
  EXPECT_EQ(log->Total(), 0);
}

// A body that starts a step inside a thin trigger and is stopped by a wall
// within that same step (the shape sweep puts it back at the impact) has
// entered the trigger, although it is out of it by the time the step ends:
// a panel pushed into a door opening and out against the car body at once.
TEST_F(TriggerTest, BodyStoppedByTheSweepInTheStepItLeavesATriggerStillEntersIt) {
  struct Case {
    const char* name;
    float speed;  // m/s along +X, towards the wall
  };
  const Case cases[] = {
      {"slow: leaves the trigger over several steps", 3.0f},
      {"fast: out of the trigger and into the wall within one step", 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine fresh;
    InstallPhysics(fresh);
    EntryLog* log = nullptr;
    GameObject* plate = nullptr;
    fresh.Scenes().RegisterScene("Opening", [&](Scene& s) {
      GameObject* opening = Box(s, "Opening", {0, 1, 0}, {0.3f, 1, 1}, 0);
      opening->GetComponent<Collider>()->SetTrigger(true);
      log = opening->AddComponent<EntryLog>();
      Box(s, "Wall", {0.45f, 1, 0}, {0.05f, 4, 4}, 0);
      plate = Box(s, "Plate", {0, 1, 0}, {0.1f, 0.6f, 0.6f}, 10);
      auto* rb = plate->GetComponent<Rigidbody>();
      rb->SetUseGravity(false);
      rb->SetVelocity({c.speed, 0, 0});
    });
    fresh.Scenes().LoadSceneImmediate("Opening");
    for (int i = 0; i < 30; ++i) fresh.RunFrame(kStep);
    EXPECT_LT(plate->transform().Position().x, 0.45f) << "the plate went through the wall";
    EXPECT_EQ(log->entries["Plate"], 1);
  }
}

TEST_F(TriggerTest, LayerMatrixFiltersTriggerEntries) {
  BuildZone();
  engine.GetLayers().SetLayersCollide(0, 9, false);
  probe->SetLayerRecursive(9);
  MoveProbeInside();
  EXPECT_EQ(zoneLog->Total(), 0);
}

}  // namespace
}  // namespace wr::test
