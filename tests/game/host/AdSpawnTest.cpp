// Rewarded drops placed by the real spawn manager on a flat plain.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/UiBuild.h"
#include "game/core/EatItem.h"
#include "game/host/AdMapController.h"
#include "game/host/Constant.h"
#include "game/host/CustomAdBridge.h"
#include "tests/game/world/WorldFixture.h"

namespace game {
namespace {

// Unlike the fake-placer tests, nothing is assigned to the controller's placer here, so rewards go
// through the scene's own SpawnItemsManager.
class AdSpawn : public test::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    CustomAdBridge::Reset();
    AdMapController::TutorialCompleteGate = [] { return true; };
    // Registered before Build so that the template exists when the scene is made. The EatItem
    // component is what the supplies test searches for.
    world.engine.GetResources().RegisterTemplate("Items/water", [](wr::GameObject& r) {
      Loose(r);
      r.AddComponent<EatItem>();
    });
    // The player at the origin looking along +Z (forward), right is +X.
    Build([this](wr::Scene& s, SpawnItemsManager& m) {
      m.itemToSpawn = {Entry("apple", 3, 6), Entry("water", 1, 4)};
      // Water is the only entry in this list, so a supplies reward can be counted as drinks
      // without depending on a random pick.
      m.itemToSpawnEat = {Entry("water", 1, 0)};
      s.CreateObject("Constant")->AddComponent<Constant>();
      wr::Canvas* canvas = wr::ui_build::CreateCanvas(s, "Canvas");
      ads = s.CreateObject("AdMapController")->AddComponent<AdMapController>();
      ads->dropAdButton = &wr::ui_build::CreateButton(canvas->gameObject(), "AdDrop", "")->gameObject();
    });
    Step(3);
  }
  void TearDown() override {
    AdMapController::TutorialCompleteGate = nullptr;
    CustomAdBridge::Reset();
  }
  AdMapController* ads = nullptr;
};

TEST_F(AdSpawn, RandomDropLaysFourItemsInARowTwoMetresAhead) {
  ASSERT_EQ(ActiveInPools(), 0);
  ads->ConfirmRandomReward();  // the offer's 确认: paid at once on the desktop
  std::vector<wr::Vec3> placed;
  for (const SpawnItemsPrefab& e : manager->itemToSpawn)
    for (const auto& h : e.poolPrefabs)
      if (h && h->ActiveSelf()) placed.push_back(h->transform().Position());
  ASSERT_EQ(placed.size(), 4u);
  // The pools are grouped by item type, not by place in the row, so the positions are sorted along
  // X, the player's right, to match index i.
  std::sort(placed.begin(), placed.end(), [](const wr::Vec3& a, const wr::Vec3& b) { return a.x < b.x; });
  const wr::Vec3 eye = player->transform().Position();
  for (size_t i = 0; i < placed.size(); ++i) {
    wr::Vec3 d = placed[i] - eye;
    EXPECT_NEAR(glm::dot(d, player->transform().Forward()), 2.0f, 1e-3f) << i;
    EXPECT_NEAR(d.y, 1.4f, 1e-3f) << i;
    // The row is centred on the player with 0.85 m between neighbours: the offsets are -1.275,
    // -0.425, 0.425 and 1.275.
    EXPECT_NEAR(glm::dot(d, player->transform().Right()), (static_cast<float>(i) - 1.5f) * 0.85f, 1e-3f) << i;
  }
}

TEST_F(AdSpawn, TimedSuppliesPlaceThreeDrinksThroughTheSpawnManager) {
  Step(1);
  ads->ShowTimedReward(TimedReward::Supplies);
  ASSERT_EQ(ads->selectedReward, TimedReward::Supplies);
  ads->ConfirmRandomReward();
  int drinks = 0;
  for (EatItem* item : world.engine.FindObjectsOfType<EatItem>(false)) {
    wr::Vec3 d = item->gameObject().transform().Position() - player->transform().Position();
    // Counting only items 2 m ahead leaves out any EatItem that stands elsewhere in the world.
    if (std::abs(glm::dot(d, player->transform().Forward()) - 2.0f) < 0.01f) ++drinks;
  }
  EXPECT_EQ(drinks, 3);
  // An empty queue means that all three were placed at the first attempt and none waits for a
  // retry.
  EXPECT_TRUE(ads->pendingGrants.empty());
  EXPECT_FALSE(ads->suppliesAvailable);
}

}  // namespace
}  // namespace game
