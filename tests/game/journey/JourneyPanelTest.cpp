/*
 * Checks which sprite the mission panel's RewardIcon picks for a mission's reward. The fixture
 * loads a scene, adds the panel and hands it four placeholder sprites, so comparing pointers shows
 * which was chosen. One test adds an achievement catalogue first; the other asserts that there is
 * none, since the catalogue is reached through a static instance and not through the panel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "game/achievements/AchievementSystem.h"
#include "game/journey/JourneyMissionData.h"
#include "game/journey/JourneyMissionUI.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

std::shared_ptr<wr::Sprite> Sprite() {
  return wr::Sprite::FromTexture(std::make_shared<wr::Texture>(4, 4, wr::TextureFormat::RGBA8));
}

// The icon beside each reward in the mission list, with and without the
// vehicle catalogue's car pictures in the scene.
class JourneyRewardIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    assets->fuel = Sprite();
    assets->water = Sprite();
    assets->random = Sprite();
    assets->car = Sprite();
    scene = &world.Load([](wr::Scene&) {}, "GameLong");
    ui = scene->CreateObject("JourneyMissionUI")->AddComponent<JourneyMissionUI>();
    ui->assets = assets;
  }
  // The catalogue, as the achievements keep it: a K-type picture, an MC
  // entry without one.
  void AddCatalogue() {
    // Under a parent, so that it stays in this scene and goes with it.
    auto* a = scene->CreateObject("Catalogue")->CreateChild("Achievements")->AddComponent<AchievementSystem>();
    AchievementSystem::Achievement k;
    k.nameAchievement = "2_k_car";
    k.iconAchievement = picture;
    AchievementSystem::Achievement mc;
    mc.nameAchievement = "5_mc_car";
    // The entry without a picture stands first, so the K-type picture is found only if the lookup
    // goes by name and not by position.
    a->Achievemnts = {mc, k};
  }
  // Mission numbers count from 1 and the table from 0, so Row(3) is All()[2]; 0 would read before
  // the start.
  static const JourneyMissionDefinition& Row(int number) { return JourneyMissionData::All()[number - 1]; }

  test::GameTestWorld world;
  std::shared_ptr<JourneyMissionAssets> assets = std::make_shared<JourneyMissionAssets>();
  std::shared_ptr<wr::Sprite> picture = Sprite();
  wr::Scene* scene = nullptr;
  JourneyMissionUI* ui = nullptr;
};

TEST_F(JourneyRewardIcons, EachRewardKindHasItsIconAndACarShellItsCataloguePicture) {
  AddCatalogue();
  ASSERT_NE(AchievementSystem::instance.Get(), nullptr);
  const std::shared_ptr<wr::Sprite> fuel = assets->fuel, water = assets->water, random = assets->random,
                                    car = assets->car;
  // Rows 6 and 9 expect the same sprite for different reasons: one entry has no picture, the other
  // does not exist.
  const struct {
    int row;
    std::shared_ptr<wr::Sprite> icon;
    const char* what;
  } cases[] = {
      {1, water, "01 water"},
      {2, fuel, "02 5 L can"},
      {10, fuel, "10 10 L can"},
      {5, random, "05 random supplies"},
      {3, picture, "03 K-type shell: its catalogue picture"},
      {6, car, "06 MC shell: catalogue entry without a picture"},
      {9, car, "09 pickup shell: no catalogue entry"},
  };
  for (const auto& c : cases) EXPECT_EQ(ui->RewardIcon(Row(c.row)), c.icon) << c.what;
}

TEST_F(JourneyRewardIcons, WithoutTheCatalogueACarShellShowsThePlainCarIcon) {
  ASSERT_EQ(AchievementSystem::instance.Get(), nullptr);
  EXPECT_EQ(ui->RewardIcon(Row(3)), assets->car);
  // With no assets there is nothing left to fall back on, so a car shell and water alike must give
  // null and not crash.
  ui->assets = nullptr;
  EXPECT_EQ(ui->RewardIcon(Row(3)), nullptr);
  EXPECT_EQ(ui->RewardIcon(Row(1)), nullptr);
}

}  // namespace
}  // namespace game
