// Every car of the fleet on a long flat road, assembled the way a player
// leaves it (engine and four disks carried into their mounting points), then
// driven at full throttle, braked from 60 km/h, turned at full lock, held at
// a steady 60 km/h and thrown into a full-lock bend at 60 km/h. One frame is one 0.02 s physics
// step. Each case prints its figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/DraggableRigidbody.h"
#include "game/interaction/InterectableObjects.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/content/ContentTestWorld.h"

namespace content::test {
namespace {

constexpr float kStep = 0.02f;
constexpr float kKmh = 3.6f;
constexpr float kG = 9.81f;
const char* const kWheelNames[] = {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"};

struct Range {
  float lo, hi;
};

struct HandlingCase {
  const char* car;
  const char* engine;
  const char* disk;
  Range zeroToSixty;  // s
  Range topSpeed;     // km/h after up to 60 s at full throttle
  Range braking;      // m from 60 km/h to a standstill
  Range grip;         // g, the most the tyres hold in a full-lock bend at 60 km/h
  Range circle;       // m, diameter of the outer front wheel's path at full lock and walking pace
};

std::ostream& operator<<(std::ostream& os, const HandlingCase& c) {
  return os << c.car << " " << c.engine << " " << c.disk;
}

// engine_1 on 0_disk: small and medium saloons, the hot rod, the heavier
// pickup and Volga, the truck and the bus.
constexpr Range kSaloonSixty{7, 10}, kSaloonTop{120, 140}, kCarBrake{15, 25}, kGrip0{0.6f, 1.05f},
    kCarCircle{9, 12};
const HandlingCase kCases[] = {
    {"1_j_car", "engine_1", "0_disk", kSaloonSixty, kSaloonTop, kCarBrake, kGrip0, kCarCircle},
    {"2_k_car", "engine_1", "0_disk", kSaloonSixty, kSaloonTop, kCarBrake, kGrip0, kCarCircle},
    {"3_mc2_car 1", "engine_1", "0_disk", kSaloonSixty, kSaloonTop, kCarBrake, kGrip0, kCarCircle},
    {"4_HotRod", "engine_1", "0_disk", {5, 6}, {150, 170}, kCarBrake, kGrip0, kCarCircle},
    {"5_mc_car", "engine_1", "0_disk", kSaloonSixty, kSaloonTop, kCarBrake, kGrip0, kCarCircle},
    {"6_Pickup", "engine_1", "0_disk", {9, 12}, {110, 135}, kCarBrake, kGrip0, kCarCircle},
    {"Volga", "engine_1", "0_disk", {9, 12}, {115, 140}, kCarBrake, kGrip0, kCarCircle},
    {"7_Gaz", "engine_1", "0_disk", {15, 20}, {90, 100}, {25, 35}, {0.5f, 0.9f}, {12.5f, 15.5f}},
    {"Ikarus260", "engine_1", "0_disk", {20, 30}, {80, 90}, {25, 35}, {0.5f, 0.9f}, {20, 26}},
    // The best engine on the best disks: three engine levels each take some
    // 15-20 % off the 0-60 time (x0.51..0.61 of the class's range) and add up
    // to some 10 % of top speed (x1.2..1.4); a saloon stays above 4.5 s and
    // below 180 km/h. The disks add grip and a little braking, not a new
    // class of car.
    {"1_j_car", "engine_4", "3_disk", {4.5f, 6.1f}, {144, 180}, {13, 22}, {0.8f, 1.3f}, kCarCircle},
    {"5_mc_car", "engine_4", "3_disk", {4.5f, 6.1f}, {144, 180}, {13, 22}, {0.8f, 1.3f}, kCarCircle},
    {"6_Pickup", "engine_4", "3_disk", {4.6f, 7.3f}, {132, 180}, {13, 22}, {0.8f, 1.3f}, kCarCircle},
    {"7_Gaz", "engine_4", "3_disk", {7.7f, 12.2f}, {108, 140}, {20, 32}, {0.6f, 1.1f}, {12.5f, 15.5f}},
};

class Handling : public ::testing::TestWithParam<HandlingCase> {
 protected:
  void SetUp() override {
    // Flat asphalt, 2 km wide and 8 km long: a grid of 100 m triangle cells
    // like the game's terrain (rays against big boxes hit less exactly, and
    // miss the top of a box kilometres long).
    wr::GameObject* ground = w.scene->CreateObject("Road");
    auto mesh = std::make_shared<wr::CollisionMesh>();
    const int nx = 20, nz = 80;
    for (int j = 0; j <= nz; ++j)
      for (int i = 0; i <= nx; ++i) mesh->vertices.emplace_back(-1050 + 100 * i, 0, -1050 + 100 * j);
    for (int j = 0; j < nz; ++j)
      for (int i = 0; i < nx; ++i) {
        uint32_t a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
        for (uint32_t idx : {a, c, b, b, c, d}) mesh->indices.push_back(idx);
      }
    ground->AddComponent<wr::MeshCollider>()->SetMesh(mesh);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.Frame(kStep);
  }
  float Seconds() const { return static_cast<float>(frames_) * kStep; }
  void Step() {
    w.Frame(kStep);
    ++frames_;
  }
  void Pedal(float v) { w.input->SetVirtualAxis("Vertical", v, 0); }
  void Steer(float v) { w.input->SetVirtualAxis("Horizontal", v, 0); }
  float Kmh() const { return vc->ForwardSpeed() * kKmh; }
  // Pedal that holds a road speed.
  void Hold(float kmh) { Pedal(std::clamp((kmh - Kmh()) * 0.4f, -1.0f, 1.0f)); }

  wr::GameObject* Slot(const std::string& path) {
    wr::GameObject* o = car;
    for (size_t start = 0; o;) {
      size_t slash = path.find('/', start);
      o = o->FindChild(path.substr(start, slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return o;
  }

  // A part carried into its mounting point: held parts are triggers without
  // gravity, and the point's trigger entry mounts them.
  void Carry(const std::string& item, const std::string& slotPath) {
    wr::GameObject* slot = Slot(slotPath);
    ASSERT_NE(slot, nullptr) << slotPath;
    wr::GameObject* part = SpawnItem(item, slot->transform().Position() + wr::Vec3(0, 0, 0.02f));
    ASSERT_NE(part, nullptr) << item;
    Frames(1);
    part->GetComponent<game::DraggableRigidbody>()->SetCollidersTrigger(true);
    part->GetComponent<wr::Rigidbody>()->SetUseGravity(false);
    Frames(10);
    auto* io = slot->GetComponent<game::InterectableObjects>();
    ASSERT_EQ(io->nowDetail.Get(), part->GetComponent<game::CarDetail>()) << item << " did not mount on " << slotPath;
  }

  void Assemble(const HandlingCase& c) { Assemble(c.car, c.engine, c.disk); }
  void Assemble(const std::string& id, const std::string& engine, const std::string& disk) {
    car = w.Spawn("Cars/" + id, {0, 0.3f, 0});
    ASSERT_NE(car, nullptr) << id;
    vc = car->GetComponent<wr::VehicleController>();
    body = car->GetComponent<wr::Rigidbody>();
    Frames(60);  // the shell settles
    Carry(engine, car_parts::kEnginePoint);
    for (const char* wheel : kWheelNames)
      Carry(disk, std::string(car_parts::kWheels) + "/" + wheel + "/" + car_parts::kWheelPoint);
    Frames(200);  // four seconds on its wheels, parked
  }

  wr::WheelCollider* Wheel(const char* name) {
    wr::GameObject* o = Slot(std::string(car_parts::kWheels) + "/" + name);
    return o ? o->GetComponent<wr::WheelCollider>() : nullptr;
  }

  // Lowest point of the shell's solid colliders above the road.
  float ShellClearance() {
    float lowest = 1e9f;
    for (wr::Collider* col : car->GetComponentsInChildren<wr::Collider>(false))
      if (col->Enabled() && !col->IsTrigger() && col->Owner()->GetComponentInParent<wr::Rigidbody>(true) == body)
        lowest = std::min(lowest, col->WorldBounds().min.y);
    return lowest;
  }

  // Seated, engine on, full throttle on the straight for up to 60 s: the
  // time to 60 km/h (-1 if never) and the top speed reached.
  float FullThrottle(float& top) {
    vc->canControl = true;
    vc->StartEngine();
    Pedal(1);
    float sixty = -1, lastCheck = 0, lastTop = 0;
    top = 0;
    frames_ = 0;
    while (Seconds() < 60) {
      Step();
      top = std::max(top, Kmh());
      if (sixty < 0 && Kmh() >= 60) sixty = Seconds();
      // Past 20 s, stop once the car gains less than 0.3 km/h in 5 s.
      if (Seconds() - lastCheck >= 5) {
        if (Seconds() > 20 && top - lastTop < 0.3f) break;
        lastCheck = Seconds();
        lastTop = top;
      }
    }
    return sixty;
  }

  ContentTestWorld w;
  wr::GameObject* car = nullptr;
  wr::VehicleController* vc = nullptr;
  wr::Rigidbody* body = nullptr;
  int frames_ = 0;
};

TEST_P(Handling, AssembledCarDrivesWithinItsClass) {
  const HandlingCase& c = GetParam();
  Assemble(c);
  if (HasFatalFailure()) return;

  // At rest: level, on four wheels, the shell clear of the road.
  wr::Vec3 fwd = car->transform().Forward(), right = car->transform().Right();
  float pitch = std::asin(std::clamp(fwd.y, -1.0f, 1.0f)) * 57.2958f;
  float roll = std::asin(std::clamp(right.y, -1.0f, 1.0f)) * 57.2958f;
  EXPECT_LT(std::fabs(pitch), 1.5f) << c << ": nose " << (pitch > 0 ? "up" : "down");
  EXPECT_LT(std::fabs(roll), 1.0f) << c;
  for (const char* name : kWheelNames) {
    wr::WheelCollider* wc = Wheel(name);
    ASSERT_NE(wc, nullptr);
    EXPECT_TRUE(wc->IsGrounded()) << c << " " << name;
  }
  float clearance = ShellClearance();
  EXPECT_GT(clearance, 0.08f) << c << ": the shell rests on the road";

  // Seated, engine on, full throttle on the straight.
  float top = 0;
  float sixty = FullThrottle(top);
  ASSERT_TRUE(vc->engineRunning);
  // Straight on: the heading wanders by less than a degree over the run.
  EXPECT_GT(car->transform().Forward().z, std::cos(1.0f / 57.2958f)) << c << ": pulls to one side";
  EXPECT_GT(car->transform().Up().y, 0.98f) << c;

  // Braking from 60 km/h to a standstill.
  Pedal(-0.4f);
  for (int i = 0; i < 3000 && Kmh() > 60; ++i) Step();
  wr::Vec3 from = body->Position();
  Pedal(-1);
  float braking = -1;
  for (int i = 0; i < 1500; ++i) {
    Step();
    if (vc->ForwardSpeed() < 0.3f) {
      braking = glm::length(body->Position() - from);
      break;
    }
  }
  Pedal(0);
  Frames(50);

  // Turning circle at walking pace, full lock to the right: the outer (left
  // front) wheel's path, over one full turn after the car has settled into it.
  wr::WheelCollider* outer = Wheel("Wheel_FL");
  Steer(1);
  for (int i = 0; i < 250; ++i) {
    Hold(8);
    Step();
  }
  wr::Vec3 lo(1e9f), hi(-1e9f);
  float turned = 0;
  for (int i = 0; i < 3000 && turned < 6.2832f; ++i) {
    Hold(8);
    Step();
    turned += std::fabs(body->AngularVelocity().y) * kStep;
    wr::Vec3 p;
    wr::Quat q;
    outer->GetWorldPose(p, q);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  float circle = turned >= 6.2832f ? 0.5f * ((hi.x - lo.x) + (hi.z - lo.z)) : -1;

  // Full lock at 60 km/h: straighten, get up to speed, then turn in and keep
  // the pedal on it. Grip is the most side acceleration held over 0.5 s.
  Steer(0);
  for (int i = 0; i < 2500 && Kmh() < 60; ++i) {
    Pedal(1);
    Step();
  }
  // A steady cruise at 60 km/h: the body rides flat, without wobble.
  float maxRoll = 0, pitchLo = 90, pitchHi = -90, yLo = 1e9f, yHi = -1e9f;
  for (int i = 0; i < 250; ++i) {
    Hold(60);
    Step();
    if (i < 100) continue;  // settle on the throttle first
    wr::Vec3 f = car->transform().Forward(), r = car->transform().Right();
    float p = std::asin(std::clamp(f.y, -1.0f, 1.0f)) * 57.2958f;
    maxRoll = std::max(maxRoll, std::fabs(std::asin(std::clamp(r.y, -1.0f, 1.0f)) * 57.2958f));
    pitchLo = std::min(pitchLo, p);
    pitchHi = std::max(pitchHi, p);
    yLo = std::min(yLo, body->Position().y);
    yHi = std::max(yHi, body->Position().y);
  }
  EXPECT_LT(maxRoll, 0.25f) << c << ": rolls on the straight";
  EXPECT_LT(pitchHi - pitchLo, 0.5f) << c << ": pitches on the straight";
  EXPECT_LT(yHi - yLo, 0.05f) << c << ": bounces on the straight";

  Steer(1);
  // The tyres' pull on the car, sideways and along, from the change of its
  // velocity over 0.5 s windows.
  float grip = 0, lowestUp = 1;
  wr::Vec3 windowStart = body->Velocity();
  for (int i = 1; i <= 200; ++i) {
    Hold(60);
    Step();
    lowestUp = std::min(lowestUp, car->transform().Up().y);
    if (i % 25 == 0) {
      wr::Vec3 dv = body->Velocity() - windowStart;
      dv.y = 0;
      grip = std::max(grip, glm::length(dv) / (25 * kStep) / kG);
      windowStart = body->Velocity();
    }
  }
  Steer(0);
  Pedal(0);

  std::printf("[handling] %-12s %-8s %-6s  0-60 %5.1f s  top %5.1f km/h  brake %5.1f m  grip %4.2f g  "
              "circle %5.1f m  pitch %+.2f deg  clearance %.2f m  most roll in the bend %4.1f deg  "
              "cruise roll %.2f deg, pitch swing %.2f deg, heave %.3f m\n",
              c.car, c.engine, c.disk, sixty, top, braking, grip, circle, pitch, clearance,
              std::acos(std::clamp(lowestUp, -1.0f, 1.0f)) * 57.2958f, maxRoll, pitchHi - pitchLo, yHi - yLo);
  EXPECT_GE(sixty, c.zeroToSixty.lo) << c;
  EXPECT_LE(sixty, c.zeroToSixty.hi) << c;
  EXPECT_GE(top, c.topSpeed.lo) << c;
  EXPECT_LE(top, c.topSpeed.hi) << c;
  EXPECT_GE(braking, c.braking.lo) << c;
  EXPECT_LE(braking, c.braking.hi) << c;
  EXPECT_GE(grip, c.grip.lo) << c;
  EXPECT_LE(grip, c.grip.hi) << c;
  EXPECT_GE(circle, c.circle.lo) << c;
  EXPECT_LE(circle, c.circle.hi) << c;
  if (std::string(c.car) != "7_Gaz" && std::string(c.car) != "Ikarus260") {
    // Up to some 25 degrees of body roll; a wheel lifting is a tip.
    EXPECT_GT(lowestUp, 0.9f) << c << ": a car at 60 km/h full lock slides, it does not tip";
  }
}


// Every engine level on the starter car, on plain disks: each one takes a
// real slice off the 0-60 time and adds some top speed, none a new class.
TEST_F(Handling, EachEngineLevelIsAStepNotALeap) {
  const char* engines[] = {"engine_1", "engine_2", "engine_3", "engine_4"};
  float sixty[4], top[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      w.engine.Scenes().UnloadAll();
      w.scene = &w.Load([](wr::Scene&) {});
      SetUp();
    }
    Assemble("1_j_car", engines[i], "0_disk");
    if (HasFatalFailure()) return;
    sixty[i] = FullThrottle(top[i]);
    std::printf("[levels] 1_j_car %s 0_disk  0-60 %4.1f s  top %5.1f km/h\n", engines[i], sixty[i], top[i]);
    ASSERT_GT(sixty[i], 0) << engines[i];
  }
  for (int i = 1; i < 4; ++i) {
    float quicker = 1 - sixty[i] / sixty[i - 1];
    float faster = top[i] / top[i - 1] - 1;
    EXPECT_GE(quicker, 0.10f) << engines[i] << " over " << engines[i - 1];
    EXPECT_LE(quicker, 0.22f) << engines[i] << " over " << engines[i - 1];
    EXPECT_GE(faster, 0.04f) << engines[i] << " over " << engines[i - 1];
    EXPECT_LE(faster, 0.14f) << engines[i] << " over " << engines[i - 1];
  }
}

// The steepest ground a player reaches off the road is a 16 % grade; every
// car pulls up a longer and steeper one (18 %) from a standing start on the
// weakest engine.
class Climbing : public Handling {};

TEST_P(Climbing, PullsUpAnEighteenPercentGradeOnEngineOne) {
  const char* id = GetParam().car;
  const float grade = std::atan(0.18f), length = 300, z0 = 30;
  wr::GameObject* ramp = w.scene->CreateObject("Ramp");
  ramp->transform().SetRotation(wr::AngleAxis(-grade * 57.2958f, wr::Vec3(1, 0, 0)));
  ramp->transform().SetPosition({0, -0.5f * std::cos(grade) + 0.5f * length * std::sin(grade),
                                 z0 + 0.5f * std::sin(grade) + 0.5f * length * std::cos(grade)});
  ramp->AddComponent<wr::BoxCollider>()->SetSize({40, 1, length});
  Assemble(id, "engine_1", "0_disk");
  if (HasFatalFailure()) return;
  vc->canControl = true;
  vc->StartEngine();
  Pedal(1);
  // 200 m up the slope: far past where the run-up carries the car.
  const float target = z0 + 200 * std::cos(grade);
  float speedAtTarget = -1;
  for (int i = 0; i < 6000; ++i) {
    Step();
    if (body->Position().z >= target) {
      speedAtTarget = Kmh();
      break;
    }
  }
  std::printf("[climb] %-12s reached %.0f m up the ramp, %.1f km/h there, height %.1f m\n", id,
              (body->Position().z - z0) / std::cos(grade), speedAtTarget, body->Position().y);
  EXPECT_GT(speedAtTarget, 5.0f) << id << " stalled on the slope";
  EXPECT_GT(body->Position().y, 30.0f) << id;
}


INSTANTIATE_TEST_SUITE_P(Fleet, Handling, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = std::string(info.param.car) + "_" + info.param.engine + "_" + info.param.disk;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// The engine_1 cases of the table: each car once.
INSTANTIATE_TEST_SUITE_P(Fleet, Climbing, ::testing::ValuesIn(kCases, kCases + 9), [](const auto& info) {
  std::string name = info.param.car;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

}  // namespace
}  // namespace content::test
