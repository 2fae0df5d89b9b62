// The playtest console on the real play scene: a reference field only takes
// an object of its own type. Pointing the car camera at the survival object
// once made entering a car call camera methods on the wrong object.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "tests/tools/game/PlaySceneRunner.h"

using namespace wr;
using namespace wr::playtest;

namespace {

class PlaySceneConsole : public wr::playtest::test::PlaySceneRunner {
 protected:
  void SetUp() override {
    PlaySceneRunner::SetUp();
    ASSERT_EQ(runner->RunLine("frames 3").kind, Outcome::Done);
  }
};

TEST_F(PlaySceneConsole, ReferenceFieldsRefuseTargetsOfAnotherType) {
  const std::string before = runner->RunLine("get @GameModeManager GameModeManager.vehicleCamera").message;
  ASSERT_NE(before.find("(VehicleCamera)"), std::string::npos) << "get names the type it points at: " << before;

  struct Case {
    const char* value;
    std::vector<const char*> named;  // the message names the field's type and the target's
  };
  const Case refused[] = {
      {"&#EatManager", {"VehicleCamera", "GameObject", "EatManager"}},
      {"&#EatManager:EatManager", {"VehicleCamera", "EatManager"}},
  };
  for (const Case& c : refused) {
    Outcome o = runner->RunLine(std::string("set @GameModeManager GameModeManager.vehicleCamera ") + c.value);
    EXPECT_EQ(o.kind, Outcome::Failed) << c.value;
    for (const char* name : c.named) EXPECT_NE(o.message.find(name), std::string::npos) << c.value << ": " << o.message;
    EXPECT_EQ(runner->RunLine("get @GameModeManager GameModeManager.vehicleCamera").message, before)
        << "a refused set leaves the field as it was";
  }
  // Entering a car still goes through the real camera afterwards.
  EXPECT_EQ(runner->RunLine("expect @GameModeManager GameModeManager.vehicleCamera == &VehicleCamera").kind,
            Outcome::Passed);

  // The hand is held as the hand's base type: the grab controller fits, through the registry's base chain.
  EXPECT_EQ(runner->RunLine("set @GameModeManager GameModeManager.dragController "
                            "&#FirstPersonCharacter:DraggableRigidbodyController")
                .kind,
            Outcome::Done);
  Outcome hand = runner->RunLine("get @GameModeManager GameModeManager.dragController");
  EXPECT_NE(hand.message.find("(DraggableRigidbodyController)"), std::string::npos) << hand.message;
}

}  // namespace
