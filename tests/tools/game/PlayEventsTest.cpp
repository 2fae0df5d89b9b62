// The gameplay events fire once each, in play order, while a player plays:
// the trackers that subscribe later see exactly these moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameEvents.h"
#include "game/tutorial/TutorialDirector.h"
#include "game/core/EatItem.h"
#include "game/interaction/CarDetail.h"
#include "packages/vehicle/VehicleController.h"
#include "tests/tools/game/PlaySceneRunner.h"

using namespace wr;
using namespace wr::playtest;

namespace {

class PlayEvents : public wr::playtest::test::PlaySceneRunner {
 protected:
  void SetUp() override {
    PlaySceneRunner::SetUp();
    // A new run lays the starter car's panels out around it; set-up clears
    // them off the walkways once they have settled, so the walks below are
    // about the parts and the car, not about finding a way round the panels.
    Play({"frames 10", "wait 3", "teleport #Door_FR_Panel 8 4.8 626", "teleport #Trunk_Panel 8 4.8 629",
          "teleport #Hood_Panel 8 4.8 632", "wait 1"});
    game::GameEvents& hub = game::GameEvents::Of(runner->App()->GetEngine());
    auto name = [](wr::GameObject* o) { return o ? o->Name() : std::string("none"); };
    hub.grabbed.Add([this, name](wr::GameObject* o) { log.push_back("grabbed " + name(o)); });
    hub.partMounting.Add([this, name](wr::GameObject* o) { log.push_back("mounting " + name(o)); });
    hub.partMounted.Add([this](game::CarDetail* d, wr::VehicleController* car) {
      log.push_back("mounted " + d->Owner()->Name() + " on " + (car ? car->Owner()->Name() : "none"));
    });
    hub.partRemoved.Add([this](game::CarDetail* d) { log.push_back("removed " + d->Owner()->Name()); });
    hub.fuelPoured.Add([this](float litres) { log.push_back(litres > 0 ? "poured" : "poured nothing"); });
    hub.refuelled.Add([this] { log.push_back("refuelled"); });
    hub.consumed.Add([this](game::EatItem* item, float before, float after) {
      log.push_back("consumed " + item->Owner()->Name() + (after > before ? " and drank" : ""));
    });
    hub.carEntered.Add([this](wr::VehicleController* car) { log.push_back("entered " + car->Owner()->Name()); });
    hub.carLeft.Add([this](wr::VehicleController* car) { log.push_back("left " + car->Owner()->Name()); });
    hub.saveRequested.Add([this](game::SavePoint p, bool flush) {
      log.push_back(std::string("save ") + (p == game::SavePoint::LeftCar ? "left car" : "other") +
                    (flush ? " flushed" : ""));
    });
  }
  // Takes what was logged since the last call.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
};

TEST_F(PlayEvents, DrinkGrabMountRefuelAndTheCarFireInPlayOrder) {
  // A drink: taken, then consumed out of the hand (which lets go of it).
  Play({"set @EatManager EatManager.currentDehydration 30", "walkto 17.5 630", "walkto #EatWater", "face #EatWater", "key Q", "frames 5",
        "key G", "frames 3", "expect inactive #EatWater"});
  EXPECT_EQ(Take(), (std::vector<std::string>{"grabbed EatWater", "consumed EatWater and drank"}));

  // Carry the engine into the engine bay: the hand lets go before it mounts.
  Play({"walkto 13.6 630.8", "walkto 17.5 630", "walkto 19 636", "walkto #engine_1", "face #engine_1", "key Q", "frames 5"});
  EXPECT_EQ(Take(), (std::vector<std::string>{"grabbed engine_1"}));
  Play({"walkto 18.8 630.3", "walkto 16.2 629.6", "face #1_j_car/EnginePoint", "walkto #1_j_car/EnginePoint", "face #1_j_car/EnginePoint",
        "frames 30"});
  EXPECT_EQ(Take(), (std::vector<std::string>{"mounting engine_1", "mounted engine_1 on 1_j_car"}));

  // One litre into a tank with room: mounted on the neck, then ten portions
  // and one refuelling, then the empty can is removed.
  // The garage's shelf can is the first pooled object of its item entry.
  Play({"set @SpawnItemsManager.itemToSpawn[10].poolPrefabs[0] FuelTankItem.currentVolume 1",
        "set #1_j_car VehicleController.fuelTank 30", "walkto 18 637.6",
        "walkto @SpawnItemsManager.itemToSpawn[10].poolPrefabs[0]", "face @SpawnItemsManager.itemToSpawn[10].poolPrefabs[0]",
        "key Q", "frames 5", "walkto #1_j_car/FuelNeck", "face #1_j_car/FuelNeck",
        "until @SpawnItemsManager.itemToSpawn[10].poolPrefabs[0] FuelTankItem.isFueling == true timeout 3",
        "until @SpawnItemsManager.itemToSpawn[10].poolPrefabs[0] FuelTankItem.isFueling == false timeout 5", "frames 10"});
  std::vector<std::string> refuel = Take();
  ASSERT_GE(refuel.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(refuel.begin(), refuel.begin() + 5),
            (std::vector<std::string>{"grabbed fuel10", "mounting fuel10", "mounted fuel10 on 1_j_car", "poured",
                                      "refuelled"}));
  EXPECT_EQ(std::count(refuel.begin(), refuel.end(), "poured"), 10);
  EXPECT_EQ(std::count(refuel.begin(), refuel.end(), "refuelled"), 1);
  EXPECT_EQ(refuel.back(), "removed fuel10") << "the empty can takes itself off the neck";

  // Sitting in and getting out: entering, leaving, then the leave's save point.
  // The left front door back into its opening first (a new run has it off).
  Play({"teleport #Door_FL_Panel 15.83 4.72 633.5",
        "until #1_j_car/Door_FL/Door_FL_Panel Transform.localPosition ~= (0,0,0) timeout 2"});
  Take();
  Play({"walkto 17.3 634.0", "aim #1_j_car/Door_FL", "click #QuickEnterCar", "frames 10"});
  EXPECT_EQ(Take(), (std::vector<std::string>{"entered 1_j_car"}));
  Play({"key F", "frames 5"});
  EXPECT_EQ(Take(), (std::vector<std::string>{"left 1_j_car", "save left car flushed"}));
}

}  // namespace
