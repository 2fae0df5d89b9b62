/*
 * Checks how the player moves between walking, driving and riding as a passenger, and what follows
 * from it: HUD panels, the quick-enter button, door closing, the fuel display, the wrap of the
 * endless road and the odometer. ModeFixture builds a small scene, wires it by hand into a
 * GameModeManager, runs a first frame and then records the manager's events in vectors. The tests
 * act through direct calls such as SeatCar and ExitCar or through key presses and frames, then
 * read the scene objects back. WrapFixture adds the two anchors and the wrap distance. The last
 * test does without a fixture because its stored value must exist before the scene loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/components/Camera.h"
#include "engine/ui/UiBuild.h"
#include "game/core/GameModeManager.h"
#include "game/core/MultiSeat.h"
#include "game/core/UI_Manager.h"
#include "game/interaction/InterectableObjects.h"
#include "packages/gauges/RollingCounter.h"
#include "packages/vehicle/VehicleCamera.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

using wr::Vec2;
using wr::Vec3;

// The tolerance applies to each axis separately, and EXPECT rather than ASSERT lets one failing
// call report every axis that is off.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The play scene reduced to what the mode controller touches: a player, a car
// turned 90 degrees (so that "left" is not world -X), the three HUD panels.
class ModeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([this](wr::Scene& s) {
      wr::GameObject* hudObj = s.CreateObject("HUD");
      hud = hudObj->AddComponent<UI_Manager>();
      onFoot = s.CreateObject("PlayerPanel");
      driving = s.CreateObject("CarController");
      passenger = s.CreateObject("PassengerPanel");
      engineKey = driving->CreateChild("StartEngine");
      hud->playerControllPanel = onFoot;
      hud->carControllPanel = driving;
      hud->carControllNotRider = passenger;
      hud->StaertEngin = engineKey;

      player = s.CreateObject("Player");
      player->transform().SetPosition(Vec3(0, 1, 0));
      carObj = s.CreateObject("Car");
      // With this yaw the car's Right() is world (0, 0, -1); the seat and exit positions checked
      // below depend on it.
      carObj->transform().SetPositionAndRotation(Vec3(10, 0, 5), wr::QuatFromEuler(Vec3(0, 90, 0)));
      car = carObj->AddComponent<wr::VehicleController>();
      car->maxEngineTorque = 200;
      car->fuelTank = 20;
      car->fuelCapacity = 40;

      wr::GameObject* counterObj = s.CreateObject("Odometer");
      counter = counterObj->AddComponent<wr::RollingCounter>();

      modes = s.CreateObject("GameModeManager")->AddComponent<GameModeManager>();
      modes->player = player;
      // Both player references name the same object, so whichever of them the manager hides, moves
      // or reparents, the tests have one object to look at.
      modes->player_controller = player;
      modes->odometr = counter;
      // A plain object stands in for the quick-enter button so that no HUD widget is built.
      quick = s.CreateObject("QuickEnterCar");
      modes->quickEnterButton = quick;
    });
    world.Frame();
    // The listeners are added after the first frame, so the vectors hold just the events raised by
    // the test body.
    modes->m_SeatCarEvent.Add([this](wr::VehicleController* c) { seated.push_back(c); });
    modes->m_ExitCarEvent.Add([this](wr::VehicleController* c) { exited.push_back(c); });
    modes->m_StartOrKillEngineCarEvent.Add([this](wr::VehicleController* c) { engineKeyed.push_back(c); });
  }

  // Lists the visible panels in a fixed order, each name followed by a space. Comparing with
  // "drive " therefore also proves that the other two are hidden, and an empty string means that
  // none is shown.
  std::string Panels() const {
    std::string s;
    if (onFoot->ActiveSelf()) s += "foot ";
    if (driving->ActiveSelf()) s += "drive ";
    if (passenger->ActiveSelf()) s += "passenger ";
    return s;
  }

  // Keeps the two lists the same length, so that index i names the same seat in both. Anchors sit
  // 0.8 apart along the car's local x: -0.4 for seat 0, 0.4 for seat 1. The new table entries
  // start out free.
  MultiSeat* AddSeats(int count) {
    auto* seats = carObj->AddComponent<MultiSeat>();
    for (int i = 0; i < count; ++i) {
      wr::GameObject* anchor = carObj->CreateChild("Seat" + std::to_string(i));
      anchor->transform().SetLocalPosition(Vec3(-0.4f + 0.8f * i, 0.7f, 0.2f));
      seats->positionSeat.push_back(anchor);
      seats->placeIsBusy.emplace_back();
    }
    return seats;
  }

  test::GameTestWorld world;
  // The raw pointers are set in SetUp to objects that the scene creates; the fixture does not
  // delete them.
  UI_Manager* hud = nullptr;
  wr::GameObject *onFoot = nullptr, *driving = nullptr, *passenger = nullptr, *engineKey = nullptr;
  wr::GameObject *player = nullptr, *carObj = nullptr, *quick = nullptr;
  wr::VehicleController* car = nullptr;
  wr::RollingCounter* counter = nullptr;
  GameModeManager* modes = nullptr;
  // One entry per event, holding the car it was raised with, so a test can check both how often an
  // event came and for which car.
  std::vector<wr::VehicleController*> seated, exited, engineKeyed;
};

TEST_F(ModeFixture, SeatingWithoutSeatTablePutsPlayerHalfAMetreAboveCarAndShowsDriving) {
  modes->SeatCar(car);
  EXPECT_EQ(modes->myCar.Get(), car);
  EXPECT_FALSE(player->ActiveSelf());
  EXPECT_EQ(player->Parent(), carObj);
  // The local position is compared, so the expected offset does not depend on where the car stands
  // or how it is turned.
  ExpectNear(player->transform().LocalPosition(), Vec3(0, 0.5f, 0));
  EXPECT_TRUE(car->canControl);
  EXPECT_EQ(Panels(), "drive ");
  EXPECT_EQ(seated, std::vector<wr::VehicleController*>{car});

  // Only one car at a time: a second seat request changes nothing.
  modes->SeatCar(car);
  EXPECT_EQ(seated.size(), 1u);
}

// Index 0 is the driver's seat and index 1 a passenger seat. The player gets the first free one,
// and the seat index then decides which panel is shown.
TEST_F(ModeFixture, SeatTableDecidesPoseAndPanel) {
  struct Case {
    const char* name;
    bool firstSeatTaken;
    std::string panels;
    int seatIndex;
  };
  for (const Case& c : {Case{"driver seat free", false, "drive ", 0}, Case{"driver seat taken", true, "passenger ", 1}}) {
    SCOPED_TRACE(c.name);
    MultiSeat* seats = AddSeats(2);
    if (c.firstSeatTaken) {
      seats->placeIsBusy[0].requests = {true, true};
      // Any occupant id other than 0 will do here, since 0 is the player's; the checks after the
      // exit use it to prove that this occupant was not released by mistake.
      seats->placeIsBusy[0].placeholder = 7;
      // Refresh derives placeStatus from the two requests: a seat counts as taken once both are
      // set. Changing the requests without it would leave the old status in place.
      seats->placeIsBusy[0].Refresh();
    }
    modes->SeatCar(car);
    ASSERT_EQ(modes->myCar.Get(), car);
    wr::GameObject* anchor = seats->positionSeat[c.seatIndex].Get();
    // World positions are compared because the anchor turns with the car. Seat 0 at local (-0.4,
    // 0.7, 0.2) on the car at (10, 0, 5) ends up at (10.2, 0.7, 5.4).
    ExpectNear(player->transform().Position(), anchor->transform().Position());
    EXPECT_EQ(Panels(), c.panels);
    // requests[1] is the seat half of the pair and requests[0] the camera half; seating the player
    // has to set the seat half.
    EXPECT_TRUE(seats->placeIsBusy[c.seatIndex].requests[1]);
    modes->ExitCar();
    // The exit frees the player's seat (id 0) and leaves the other occupant alone.
    EXPECT_FALSE(seats->placeIsBusy[c.seatIndex].requests[1]);
    EXPECT_EQ(seats->placeIsBusy[0].placeholder, c.firstSeatTaken ? 7 : 0);
    EXPECT_EQ(seats->placeIsBusy[0].placeStatus, !c.firstSeatTaken);
    // The loop below still reads the list through seats, so it relies on the removal waiting for
    // the next frame. That frame also matters to the next pass, which adds a new seat table to the
    // same car.
    wr::GameObject::Destroy(seats);
    for (auto& a : seats->positionSeat) wr::GameObject::Destroy(a.Get());
    world.Frame();
  }
}

TEST_F(ModeFixture, FullCarCannotBeEntered) {
  MultiSeat* seats = AddSeats(1);
  seats->placeIsBusy[0].requests = {true, true};
  seats->placeIsBusy[0].Refresh();
  modes->SeatCar(car);
  // A refusal must not leave a half-made change: no current car, the player still visible, the car
  // without control and no event raised.
  EXPECT_FALSE(modes->myCar);
  EXPECT_TRUE(player->ActiveSelf());
  EXPECT_FALSE(car->canControl);
  EXPECT_TRUE(seated.empty());
}

TEST_F(ModeFixture, ExitPlacesPlayerOnCarsLeftAndRestoresOnFootState) {
  modes->SeatCar(car);
  modes->ExitCar();
  // The car faces +X after its 90 degree turn, so its left is world +Z.
  Vec3 expected = carObj->transform().Position() - 1.5f * carObj->transform().Right() + Vec3(0, 0.3f, 0);
  ExpectNear(player->transform().Position(), expected);
  // The literal guards the formula above, which uses the same Right() as a wrong result might.
  // Subtracting 1.5 times (0, 0, -1) adds 1.5 to z, so 5 becomes 6.5, and the height is the 0.3
  // lift.
  ExpectNear(expected, Vec3(10, 0.3f, 6.5f));
  // The player must be detached again, or it would go on moving with the car.
  EXPECT_EQ(player->Parent(), nullptr);
  EXPECT_TRUE(player->ActiveSelf());
  EXPECT_FALSE(car->canControl);
  EXPECT_FALSE(modes->myCar);
  EXPECT_EQ(Panels(), "foot ");
  EXPECT_EQ(exited, std::vector<wr::VehicleController*>{car});
}

TEST_F(ModeFixture, KeysFAndIActOnlyWhileSeated) {
  // The same two keys are pressed on foot first, so that the later checks show being seated is
  // what makes them work.
  world.Press("F");
  world.Press("I");
  EXPECT_TRUE(player->ActiveSelf());
  EXPECT_TRUE(exited.empty());
  EXPECT_TRUE(engineKeyed.empty());
  EXPECT_FALSE(car->engineRunning);

  modes->SeatCar(car);
  // The key works as a toggle: the first press starts the engine, the second stops it. No Frame
  // call follows, so Press itself has to carry the key through to the manager.
  world.Press("I");
  EXPECT_TRUE(car->engineRunning);
  EXPECT_EQ(engineKeyed, std::vector<wr::VehicleController*>{car});
  world.Press("I");
  EXPECT_FALSE(car->engineRunning);

  world.Press("F");
  EXPECT_TRUE(player->ActiveSelf());
  EXPECT_EQ(exited.size(), 1u);
  EXPECT_FALSE(modes->myCar);
}

TEST_F(ModeFixture, SwitchUIInterfaceShowsExactlyOnePanelSet) {
  struct Case {
    SwitchUIType type;
    std::string panels;
  };
  for (const Case& c : {Case{SwitchUIType::CarControll, "drive "}, Case{SwitchUIType::CarControllNotRuler, "passenger "},
                        Case{SwitchUIType::Player, "foot "}}) {
    // The call is static and is given no HUD, so it has to find the scene's UI_Manager by itself.
    // Each case starts from the panel that the previous one left visible, which tests the hiding
    // as well as the showing.
    GameModeManager::SwitchUIInterface(c.type);
    EXPECT_EQ(Panels(), c.panels) << static_cast<int>(c.type);
  }
  // A missing panel is skipped; the others still switch.
  hud->carControllNotRider.Reset();
  // The loop ended with the player panel visible, so an empty result shows that this panel was
  // still switched off.
  GameModeManager::SwitchUIInterface(SwitchUIType::CarControllNotRuler);
  EXPECT_EQ(Panels(), "");  // the passenger panel stays hidden as it was
}

// The button appears when the aimed door belongs to an active car with room and the player is not
// seated yet. Each hidden case breaks one of these conditions and leaves the others met where it
// can.
TEST_F(ModeFixture, QuickEnterButtonFollowsTheAimedDoor) {
  // The hand reports only car doors (InterectableObjects::IsVehicleDoor); the
  // player modes then decide from the door's car.
  wr::GameObject* door = carObj->CreateChild("FL_Door");
  wr::GameObject* garageDoor = world.engine.Scenes().ActiveScene()->CreateObject("GarageDoor");
  world.Frame();

  struct Case {
    const char* name;
    wr::GameObject* aimed;
    bool carActive;
    bool carFull;
    bool seatedFirst;
    bool shown;
  };
  const Case cases[] = {
      {"nothing aimed", nullptr, true, false, false, false},
      {"side door", door, true, false, false, true},
      {"door without a car", garageDoor, true, false, false, false},
      {"inactive car", door, false, false, false, false},
      {"full car", door, true, true, false, false},
      {"already driving", door, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MultiSeat* seats = nullptr;
    if (c.carFull) {
      // Only this case adds a seat table. A car without one counts as having room, as the "side
      // door" case shows.
      seats = AddSeats(1);
      seats->placeIsBusy[0].requests = {true, true};
      seats->placeIsBusy[0].Refresh();
    }
    wr::VehicleController* other = nullptr;
    if (c.seatedFirst) {
      other = world.engine.Scenes().ActiveScene()->CreateObject("OtherCar")->AddComponent<wr::VehicleController>();
      // The player sits in a different car, so the aimed one stays free and being seated is the
      // sole reason for the button to hide.
      modes->SeatCar(other);
    }
    carObj->SetActive(c.carActive);
    modes->SetQuickEnterTarget(c.aimed);
    // The target is judged during a frame, so the button and nearbyCar are read after it.
    world.Frame();
    EXPECT_EQ(quick->ActiveSelf(), c.shown);
    EXPECT_EQ(modes->nearbyCar.Get(), c.shown ? car : nullptr);

    carObj->SetActive(true);
    if (other) {
      // The seated player is a child of the other car, so it has to be taken out before that car
      // is destroyed.
      modes->ExitCar();
      wr::GameObject::Destroy(&other->gameObject());
    }
    if (seats) wr::GameObject::Destroy(seats);
    world.Frame();
  }

  modes->SetQuickEnterTarget(door);
  world.Frame();
  // EnterNearbyCar takes no car; it uses the one found for the aimed door, which is why a frame
  // has to run after the target is set.
  modes->EnterNearbyCar();
  EXPECT_EQ(modes->myCar.Get(), car);
}

TEST_F(ModeFixture, QuickEnterButtonIsBuiltBesideTheTakeButton) {
  wr::Scene& s = *world.engine.Scenes().ActiveScene();
  wr::GameObject* panel = s.CreateObject("Panel");
  panel->AddComponent<wr::RectTransform>();
  wr::RectTransform* take = wr::ui_build::CreateRect(*panel, "GetItem", Vec2(1, 0), Vec2(1, 0), Vec2(0.5f),
                                                      Vec2(-300, 200), Vec2(150, 150));
  hud->getItem = &take->gameObject();
  modes->quickEnterButton.Reset();
  world.Frame();

  wr::GameObject* built = modes->quickEnterButton.Get();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->Name(), "QuickEnterCar");
  EXPECT_EQ(built->Parent(), panel);
  auto* rect = built->GetComponent<wr::RectTransform>();
  ASSERT_NE(rect, nullptr);
  // The new button sits 220 to the left of the take button at the same height: -300 - 220 = -520.
  // With both 150 wide, that leaves a gap of 70.
  EXPECT_EQ(rect->AnchoredPosition(), Vec2(-520, 200));
  EXPECT_EQ(rect->SizeDelta(), Vec2(150, 150));
  EXPECT_NE(built->FindChild("EnterCarIcon"), nullptr);
  EXPECT_FALSE(built->ActiveSelf());  // nothing aimed

  // Its click enters the aimed car.
  wr::GameObject* doorObj = carObj->CreateChild("door_left");
  // This door is called door_left where the test above uses FL_Door; both names are accepted as
  // doors of a car.
  modes->SetQuickEnterTarget(doorObj);
  world.Frame();
  ASSERT_TRUE(built->ActiveSelf());
  built->GetComponent<wr::Button>()->onClick.Invoke();
  EXPECT_EQ(modes->myCar.Get(), car);
}

TEST_F(ModeFixture, SeatingClosesTheCarsOpenSideDoorsAfterTheirSwing) {
  wr::GameObject* doorObj = carObj->CreateChild("FL_Door");
  auto* door = doorObj->AddComponent<InterectableObjects>();
  door->axisRotation = AnimationAxisDoor::y;
  world.Frame();
  door->OpenAnimation();
  world.Frames(5);  // still swinging open
  // Guards the setup: had the swing already ended, the test would no longer cover a close request
  // that has to wait for it.
  ASSERT_LT(door->openTime, 1.0f);

  modes->SeatCar(car);
  // Long enough for the rest of the opening swing and the whole closing swing after it.
  world.Frames(200);
  EXPECT_FALSE(door->open);
  EXPECT_GE(door->openTime, 1.0f);
  // DeltaAngle takes the shortest way round, so an angle read back as 359.995 counts as 0.005 away
  // from 0 and not as nearly a full turn.
  EXPECT_NEAR(wr::DeltaAngle(doorObj->transform().LocalEulerAngles().y, 0), 0, 0.01f);
}

TEST_F(ModeFixture, DrivingHudShowsTruncatedFuelPercentAndHidesKeyWithoutEngine) {
  wr::Scene& s = *world.engine.Scenes().ActiveScene();
  auto* slider = s.CreateObject("Fuel")->AddComponent<wr::Slider>();
  auto* label = s.CreateObject("FuelText")->AddComponent<wr::Text>();
  hud->fuel = {slider};
  hud->fuelText = {label};
  wr::GameObject* start = s.CreateObject("Start");
  wr::GameObject* end = s.CreateObject("End");
  // Anchors this far out keep the car, at x = 10, well between them, so the wrap half of
  // UpdateWrapAndDrivingHud moves nothing here.
  start->transform().SetPosition(Vec3(-1000, 0, 0));
  end->transform().SetPosition(Vec3(1000, 0, 0));
  modes->startEndlees = start;
  modes->endEndlees = end;
  modes->SeatCar(car);

  struct Case {
    float tank, capacity, torque;
    std::string text;
    bool key;
  };
  // 39.96 of 40 is 99.9 percent and must read "99%", so that "100%" is kept for a full tank. A
  // capacity of 0 must give "0%" and not a division by zero. The key follows the torque alone: it
  // stays visible in that last case.
  for (const Case& c : {Case{39.96f, 40, 200, "99%", true}, Case{20, 40, 0, "50%", false}, Case{5, 0, 150, "0%", true}}) {
    car->fuelTank = c.tank;
    car->fuelCapacity = c.capacity;
    car->maxEngineTorque = c.torque;
    modes->UpdateWrapAndDrivingHud();
    EXPECT_EQ(label->GetText(), c.text) << c.tank << "/" << c.capacity;
    EXPECT_EQ(engineKey->ActiveSelf(), c.key);
  }
}

class WrapFixture : public ModeFixture {
 protected:
  void SetUp() override {
    ModeFixture::SetUp();
    wr::Scene& s = *world.engine.Scenes().ActiveScene();
    start = s.CreateObject("startEndlees");
    end = s.CreateObject("endEndlees");
    start->transform().SetPosition(Vec3(-500, 0, 0));
    end->transform().SetPosition(Vec3(500, 0, 0));
    modes->startEndlees = start;
    modes->endEndlees = end;
    // The distance is shorter than the 1000 between the anchors, so a shifted object lands inside
    // them: just past 500 becomes about -300, which is 200 short of the other anchor, and the wrap
    // does not trigger again.
    modes->distEndlees = 800;
  }
  wr::GameObject *start = nullptr, *end = nullptr;
};

TEST_F(WrapFixture, WalkingPastTheEndShiftsPlayerBackWithoutOdometerJump) {
  player->transform().SetPosition(Vec3(499, 1, 0));
  world.Frame();
  // The move from the start to x = 499 is far above the odometer's step limit and adds nothing;
  // the frame makes 499 the place from which the next step is measured.
  float before = counter->Raw();
  player->transform().SetPosition(Vec3(501, 1, 0));  // 2 m walked in one frame
  world.Frame();
  ExpectNear(player->transform().Position(), Vec3(-299, 1, 0));
  // Extra frames give a wrongly counted shift time to show up in the total.
  world.Frames(3);
  // The 2 m count (0.02 hm); the 800 m shift does not.
  EXPECT_NEAR(counter->Raw() - before, 0.02f, 1e-4f);
  // Inside the anchors nothing moves; a zero distance disables the wrap.
  world.Frame();
  ExpectNear(player->transform().Position(), Vec3(-299, 1, 0));
  modes->distEndlees = 0;
  // This is past the start anchor at -500, so with the distance still at 800 the player would be
  // moved to x = 200.
  player->transform().SetPosition(Vec3(-600, 1, 0));
  world.Frame();
  ExpectNear(player->transform().Position(), Vec3(-600, 1, 0));
}

TEST_F(WrapFixture, DrivingPastTheStartShiftsCarSeatedPlayerAndChaseCamera) {
  wr::Scene& s = *world.engine.Scenes().ActiveScene();
  wr::GameObject* camObj = s.CreateObject("VehicleCamera");
  camObj->CreateChild("Camera")->AddComponent<wr::Camera>();
  auto* chase = camObj->AddComponent<wr::VehicleCamera>();
  modes->vehicleCamera = chase;
  wr::GameObject* otherCar = s.CreateObject("Parked");
  // Also beyond the start anchor, but nobody drives it; it must stay where it is when the driven
  // car is shifted.
  otherCar->transform().SetPosition(Vec3(-505, 0, 3));
  world.Frame();

  modes->SeatCar(car);
  EXPECT_TRUE(camObj->ActiveSelf());
  EXPECT_TRUE(chase->rendering);
  // Let the chase camera settle behind the car just inside the start anchor.
  carObj->transform().SetPosition(Vec3(-499, 0, 5));
  world.Frame();
  carObj->transform().SetPosition(Vec3(-501, 0, 5));
  Vec3 camBefore = camObj->transform().Position();
  // Called directly instead of through a frame, so that the camera does not follow the car at the
  // same time and its change in x is the bare shift. The car goes from -501 to -501 + 800 = 299,
  // taking the seated player along.
  modes->UpdateWrapAndDrivingHud();
  ExpectNear(carObj->transform().Position(), Vec3(299, 0, 5));
  EXPECT_NEAR(camObj->transform().Position().x - camBefore.x, 800, 1e-3f);
  ExpectNear(player->transform().Position(), Vec3(299, 0.5f, 5));
  ExpectNear(otherCar->transform().Position(), Vec3(-505, 0, 3));
  // A frame later the chase camera is still just behind the car, not easing
  // back across the wrap distance from the place it remembered.
  world.Frame();
  EXPECT_LT(glm::length(camObj->transform().Position() - carObj->transform().Position()), 20.0f);

  modes->ExitCar();
  EXPECT_FALSE(camObj->ActiveSelf());
  EXPECT_FALSE(chase->rendering);
}

// Loose active items closer than three radii to the player move by the given x offset; those at
// that distance or beyond are hidden where they stand. Carried and inactive items are left alone.
TEST_F(WrapFixture, ItemShiftMovesNearLooseItemsAndHidesFarOnes) {
  wr::Scene& s = *world.engine.Scenes().ActiveScene();
  player->transform().SetPosition(Vec3(0, 1, 0));
  struct Case {
    const char* name;
    Vec3 pos;
    bool parented;
    bool inactive;
    Vec3 expected;
    bool activeAfter;
  };
  // Three radii make 150, measured from the player at (0, 1, 0). At 149 an item still moves, to
  // 149 - 800 = -651, while one at exactly 150 is already hidden.
  const float radius = 50;
  const Case cases[] = {
      {"near", Vec3(100, 1, 0), false, false, Vec3(-700, 1, 0), true},
      {"just inside 3 radii", Vec3(149, 1, 0), false, false, Vec3(-651, 1, 0), true},
      {"at 3 radii", Vec3(0, 1, 150), false, false, Vec3(0, 1, 150), false},
      {"carried", Vec3(1, 1, 0), true, false, Vec3(1, 1, 0), true},
      {"inactive", Vec3(2, 1, 0), false, true, Vec3(2, 1, 0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wr::GameObject* item = s.CreateObject(c.name);
    item->transform().SetPosition(c.pos);
    // The second argument keeps the world position, so the item stays at (1, 1, 0) although its
    // new parent is at (0, 1, 0).
    if (c.parented) item->SetParent(player, true);
    if (c.inactive) item->SetActive(false);
    modes->ShiftNearbyItem(item, -800, radius);
    ExpectNear(item->transform().Position(), c.expected);
    EXPECT_EQ(item->ActiveSelf(), c.activeAfter);
  }
}

TEST_F(ModeFixture, OdometerCountsStepsBelowTwentyMetres) {
  struct Case {
    Vec3 move;
    float addedHm;
  };
  // The counter works in units of 100 m and adds the straight length of a step: (3, 0, 4) is 5 m,
  // or 0.05. The limit is exclusive, so 19.9 m counts and exactly 20 m does not.
  for (const Case& c : {Case{Vec3(3, 0, 4), 0.05f}, Case{Vec3(0, 30, 0), 0.0f}, Case{Vec3(19.9f, 0, 0), 0.199f},
                        Case{Vec3(0, 0, 20), 0.0f}}) {
    float before = counter->Raw();
    player->transform().Translate(c.move);
    world.Frame(0.02f);  // exactly one physics step
    EXPECT_NEAR(counter->Raw() - before, c.addedHm, 1e-4f) << c.move.x << "," << c.move.y << "," << c.move.z;
  }
  // Driving counts too: the seated player moves with the car.
  modes->SeatCar(car);
  // Uses up the jump from the player's last place into the seat, so that the reading below is a
  // clean starting point.
  world.Frame(0.02f);
  float before = counter->Raw();
  carObj->transform().Translate(Vec3(5, 0, 0));
  world.Frame(0.02f);
  EXPECT_NEAR(counter->Raw() - before, 0.05f, 1e-4f);
}

// Small steps on a long-driven car: at 20,000 km a float total can no longer
// take a 0.4 m step at all, and long before that it rounds every step.
TEST_F(ModeFixture, OdometerKeepsEveryStepOnALongDrivenCar) {
  // At 200000 neighbouring floats lie about 0.0156 apart, so adding a 0.004 step to a float would
  // change nothing. At 20000 each step would round to about 0.0039, and 5000 of them would give
  // 19.53 instead of 20, outside the tolerance.
  for (float startHm : {0.0f, 20000.0f, 200000.0f}) {
    SCOPED_TRACE(startHm);
    // The value is set from outside, so the manager has to take it up as its new total and count
    // on from there.
    counter->SetRaw(startHm);
    world.Frame(0.02f);
    for (int i = 0; i < 5000; ++i) {
      // Path length is counted, not displacement: the player ends where it began, yet all 5000
      // steps must add up.
      player->transform().Translate(Vec3(i % 2 ? 0.4f : -0.4f, 0, 0));  // back and forth, 0.4 m per step
      world.Frame(0.02f);
    }
    // 5000 x 0.4 m = 2 km = 20 hm; the float key shows it to its own precision.
    EXPECT_NEAR(counter->Raw(), startHm + 20.0f, 0.05f);
  }
}

TEST(GameModeManagerStart, RestoresOdometerFromStore) {
  test::GameTestWorld world;
  // Stored before the scene loads, because the manager reads it while starting up.
  world.prefs->SetFloat("odometr", 123.4f);
  wr::RollingCounter* counter = nullptr;
  world.Load([&](wr::Scene& s) {
    counter = s.CreateObject("Odometer")->AddComponent<wr::RollingCounter>();
    auto* modes = s.CreateObject("Modes")->AddComponent<GameModeManager>();
    modes->odometr = counter;
  });
  world.Frame();
  EXPECT_FLOAT_EQ(counter->Raw(), 123.4f);
}

}  // namespace
}  // namespace game
