#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuild.h"
#include "game/core/SceneNames.h"
#include "game/settings/PauseGuards.h"
#include "tests/game/GameTestWorld.h"
#include "tests/packages/vehicle/VehicleFixture.h"

namespace game {
namespace {

// A demo car driven up to speed; the guard holders below pause it.
class PauseGuardDriving : public wr::test::VehicleScene {
 protected:
  void SetUp() override {
    VehicleScene::SetUp();
    GamePauseVehicleGuard::Reset();
    Load();
    Drive();
    Pedal(1);
    Steps(150);
    ASSERT_GT(Forward(), 5.0f);
  }
  void TearDown() override { GamePauseVehicleGuard::Reset(); }
};

// Two screens open one after the other and close in either order: the car
// freezes once and moves on only after the second close, with the motion it
// had before the first.
TEST_F(PauseGuardDriving, NestedHoldersFreezeOnceAndReleaseAfterTheLast) {
  for (bool closeFirstOpenedFirst : {true, false}) {
    SCOPED_TRACE(closeFirstOpenedFirst);
    Steps(20);
    wr::Vec3 velocity = body->Velocity();
    wr::Vec3 spin = body->AngularVelocity();
    GamePauseVehicleGuard::Acquire();
    wr::Vec3 at = Pos();
    Steps(50);
    GamePauseVehicleGuard::Acquire();  // the second screen: nothing new to record
    ASSERT_EQ(GamePauseVehicleGuard::Frozen().size(), 1u);
    Steps(50);
    GamePauseVehicleGuard::Release();
    Steps(50);
    EXPECT_LT(glm::length(Pos() - at), 1e-3f) << "the car moved while a screen still held it";
    EXPECT_TRUE(body->IsKinematic());
    GamePauseVehicleGuard::Release();
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_LT(glm::length(body->Velocity() - velocity), 1e-3f);
    EXPECT_LT(glm::length(body->AngularVelocity() - spin), 1e-3f);
    EXPECT_EQ(GamePauseVehicleGuard::Owners(), 0);
    Steps(25);
    EXPECT_GT(glm::length(Pos() - at), 1.0f) << "the car did not go on after the last close";
  }
}

TEST_F(PauseGuardDriving, AReleaseWithoutAHolderChangesNothing) {
  GamePauseVehicleGuard::Release();
  EXPECT_EQ(GamePauseVehicleGuard::Owners(), 0);
  GamePauseVehicleGuard::Acquire();
  GamePauseVehicleGuard::Release();
  wr::Vec3 velocity = body->Velocity();
  GamePauseVehicleGuard::Release();
  EXPECT_EQ(GamePauseVehicleGuard::Owners(), 0);
  EXPECT_FALSE(body->IsKinematic());
  EXPECT_EQ(body->Velocity(), velocity);
}

// A car that was parked kinematic or switched off when the pause began is
// left exactly as it was; one destroyed while frozen is skipped.
TEST_F(PauseGuardDriving, KinematicInactiveAndDestroyedCarsAreLeftAlone) {
  wr::Scene& scene = *engine.Scenes().ActiveScene();
  wr::GameObject* parked = wr::BuildDemoCar(scene, "Parked", {8, 0.6f, 0});
  parked->GetComponent<wr::Rigidbody>()->SetKinematic(true);
  wr::GameObject* off = wr::BuildDemoCar(scene, "Off", {-8, 0.6f, 0});
  off->SetActive(false);
  wr::GameObject* doomed = wr::BuildDemoCar(scene, "Doomed", {0, 0.6f, 12});
  Steps(2);
  GamePauseVehicleGuard::Acquire();
  EXPECT_EQ(GamePauseVehicleGuard::Frozen().size(), 2u);  // the driven car and the doomed one
  wr::GameObject::Destroy(doomed);
  Steps(2);
  GamePauseVehicleGuard::Release();
  EXPECT_TRUE(parked->GetComponent<wr::Rigidbody>()->IsKinematic());
  EXPECT_FALSE(off->ActiveSelf());
  EXPECT_FALSE(body->IsKinematic());
}

// --- The menu backdrop

class MenuBackdrop : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load(
        [this](wr::Scene& s) {
          wr::Canvas* canvas = wr::ui_build::CreateCanvas(s, "Canvas");
          settings = wr::ui_build::CreateRect(canvas->gameObject(), "Settings");
          inventory = wr::ui_build::CreateRect(canvas->gameObject(), "Inventory");
          settings->gameObject().SetActive(false);
          inventory->gameObject().SetActive(false);
        },
        scenes::kMenu);
    MenuModalBackdrop::Install(*world.engine.Scenes().ActiveScene(), wr::LoadSceneMode::Single);
    world.Frame();
    backdrop = settings->gameObject().Parent()->FindChild("MenuModalBackdrop");
    ASSERT_NE(backdrop, nullptr);
  }
  bool S() const { return settings->gameObject().ActiveSelf(); }
  bool I() const { return inventory->gameObject().ActiveSelf(); }
  // The backdrop shows and lies right under the served panel.
  void ExpectServing(wr::RectTransform* panel) {
    EXPECT_TRUE(backdrop->ActiveSelf());
    EXPECT_EQ(panel->gameObject().SiblingIndex(), backdrop->SiblingIndex() + 1);
  }

  test::GameTestWorld world;
  wr::RectTransform* settings = nullptr;
  wr::RectTransform* inventory = nullptr;
  wr::GameObject* backdrop = nullptr;
};

TEST_F(MenuBackdrop, PanelsExcludeEachOtherAndTheBackdropFollows) {
  EXPECT_FALSE(backdrop->ActiveSelf());
  settings->gameObject().SetActive(true);
  world.Frame();
  ExpectServing(settings);

  inventory->gameObject().SetActive(true);  // opened over the settings
  world.Frame();
  EXPECT_FALSE(S());
  EXPECT_TRUE(I());
  ExpectServing(inventory);

  settings->gameObject().SetActive(true);  // opened over the inventory
  world.Frame();
  EXPECT_TRUE(S());
  EXPECT_FALSE(I());
  ExpectServing(settings);

  settings->gameObject().SetActive(false);
  world.Frame();
  EXPECT_FALSE(backdrop->ActiveSelf());

  settings->gameObject().SetActive(true);  // both in one frame: settings win
  inventory->gameObject().SetActive(true);
  world.Frame();
  EXPECT_TRUE(S());
  EXPECT_FALSE(I());
  ExpectServing(settings);
}

TEST(MenuBackdropInstall, MissingPanelsAreLoggedAndTheMenuRunsOn) {
  test::GameTestWorld world;
  wr::LogCapture log;
  world.Load([](wr::Scene& s) { wr::ui_build::CreateCanvas(s, "Canvas"); }, scenes::kMenu);
  MenuModalBackdrop::Install(*world.engine.Scenes().ActiveScene(), wr::LoadSceneMode::Single);
  world.Frames(2);
  EXPECT_TRUE(log.Contains(wr::LogLevel::Error, "Menu modal backdrop: Settings or Inventory panel is missing."));
}

}  // namespace
}  // namespace game
