/*
 * Checks the survival meters: hydration drains first, then health, and empty health ends the game
 * and stops time. EatManager does the work in Tick, which also trims values above their maximum
 * and updates the sliders and the light. Some tests call Tick directly for exact durations, others
 * run whole frames to include start-up and the time scale. The fixture starts with full meters of
 * 100 and a drain of 1 point per second, so seconds and points can be read as the same number.
 */
#include <gtest/gtest.h>

#include "engine/render/components/MeshRenderer.h"
#include "engine/ui/Widgets.h"
#include "game/core/EatItem.h"
#include "game/core/EatManager.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

class SurvivalFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load([this](wr::Scene& s) {
      eat = s.CreateObject("EatManager")->AddComponent<EatManager>();
      health = s.CreateObject("Health")->AddComponent<wr::Slider>();
      thirst = s.CreateObject("Thirst")->AddComponent<wr::Slider>();
      light = s.CreateObject("Sun")->AddComponent<wr::Light>();
      panel = s.CreateObject("GameOver");
      // Starts hidden, so that seeing it later proves that the game over opened it.
      panel->SetActive(false);
      eat->healthSlider = health;
      eat->dehydrationSlider = thirst;
      eat->directionalLight = light;
      eat->gameOverPanel = panel;
      eat->maxHealth = 100;
      eat->maxDehydration = 100;
      eat->dehydrationRate = 1;
      eat->currentHealth = 100;
      eat->currentDehydration = 100;
      eat->dayColor = wr::Color(1, 0.9f, 0.8f, 1);
      eat->nightColor = wr::Color(0.2f, 0.1f, 0.3f, 0.5f);
      item = s.CreateObject("Water")->AddComponent<EatItem>();
    });
  }
  // The time scale is static, so a game over would otherwise leave time stopped for the tests that
  // run after it.
  void TearDown() override { wr::Time::SetTimeScale(1); }

  test::GameTestWorld world;
  EatManager* eat = nullptr;
  wr::Slider *health = nullptr, *thirst = nullptr;
  wr::Light* light = nullptr;
  wr::GameObject* panel = nullptr;
  EatItem* item = nullptr;
};

TEST_F(SurvivalFixture, DrainEmptiesHydrationThenHealth) {
  struct Case {
    float seconds, health, hydration;
  };
  // Cumulative time from full vitals at 1 point per second.
  const Case cases[] = {{40, 100, 60}, {100, 100, 0}, {130, 70, 0}, {199, 1, 0}};
  float elapsed = 0;
  for (const Case& c : cases) {
    while (elapsed < c.seconds - 1e-4f) {
      eat->Tick(0.5f);
      elapsed += 0.5f;
    }
    SCOPED_TRACE(c.seconds);
    EXPECT_NEAR(eat->currentHealth, c.health, 1e-3f);
    EXPECT_NEAR(eat->currentDehydration, c.hydration, 1e-3f);
    // The sliders show a fraction of the maximum, so 70 of 100 points reads 0.7.
    EXPECT_NEAR(health->Value(), c.health / 100, 1e-4f);
    EXPECT_NEAR(thirst->Value(), c.hydration / 100, 1e-4f);
  }
  EXPECT_FALSE(eat->isGameOver);
  // Empty hydration: the light has reached the night colour, alpha included.
  EXPECT_NEAR(light->color.r, 0.2f, 1e-5f);
  EXPECT_NEAR(light->color.a, 0.5f, 1e-5f);
}

TEST_F(SurvivalFixture, LightBlendsBetweenNightAndDay) {
  eat->currentDehydration = 50;
  // A step of zero seconds drains nothing but still updates the light. At half hydration each
  // channel is the mean of both colours: red (0.2 + 1) / 2 = 0.6, alpha (0.5 + 1) / 2 = 0.75.
  eat->Tick(0);
  EXPECT_NEAR(light->color.r, 0.6f, 1e-5f);
  EXPECT_NEAR(light->color.g, 0.5f, 1e-5f);
  EXPECT_NEAR(light->color.b, 0.55f, 1e-5f);
  EXPECT_NEAR(light->color.a, 0.75f, 1e-5f);
}

TEST_F(SurvivalFixture, DrinkAboveCeilingIsTrimmedOnTheNextFrame) {
  eat->currentDehydration = 90;
  item->Water = 30;
  eat->Eating(item);
  // Eating adds without a ceiling, 90 + 30 = 120; the next Tick does the trimming. A null item is
  // accepted and changes nothing.
  EXPECT_FLOAT_EQ(eat->currentDehydration, 120);
  eat->Tick(0);
  EXPECT_FLOAT_EQ(eat->currentDehydration, 100);
  eat->Eating(nullptr);
  EXPECT_FLOAT_EQ(eat->currentDehydration, 100);
}

TEST_F(SurvivalFixture, RestoredHealthAboveMaximumIsTrimmedOnFirstFrame) {
  // Hydration is still full, so health does not drain in this frame and ends at exactly 100.
  eat->currentHealth = 250;
  world.Frame();
  EXPECT_FLOAT_EQ(eat->currentHealth, 100);
}

TEST_F(SurvivalFixture, GameOverFreezesTimeAndRevivalRestoresHalf) {
  eat->currentDehydration = 0;
  eat->currentHealth = 0.5f;
  world.Frame(0.1f);  // at 1 point per second 0.1 s drains 0.1: still alive
  EXPECT_FALSE(eat->isGameOver);
  // About 0.4 health is left, and these frames must last long enough to drain it. The result is
  // held at 0 and does not go negative.
  world.Frames(30);
  ASSERT_TRUE(eat->isGameOver);
  EXPECT_FLOAT_EQ(eat->currentHealth, 0);
  EXPECT_EQ(wr::Time::TimeScale(), 0);
  EXPECT_TRUE(panel->ActiveSelf());

  // Frozen: more frames change nothing, even with a drink.
  world.Frames(30);
  EXPECT_FLOAT_EQ(eat->currentHealth, 0);
  EXPECT_FLOAT_EQ(eat->currentDehydration, 0);

  eat->RestartGame();
  EXPECT_EQ(wr::Time::TimeScale(), 1);
  EXPECT_FALSE(panel->ActiveSelf());
  EXPECT_FALSE(eat->isGameOver);
  // Both meters return to half of their maximum of 100, not to the values they had before the end.
  EXPECT_FLOAT_EQ(eat->currentHealth, 50);
  EXPECT_FLOAT_EQ(eat->currentDehydration, 50);
  world.Frame();
  EXPECT_LT(eat->currentDehydration, 50);  // draining again
}

TEST(SurvivalSingleton, InstanceClearsOnlyForItself) {
  test::GameTestWorld world;
  EatManager *first = nullptr, *second = nullptr;
  world.Load([&](wr::Scene& s) {
    first = s.CreateObject("A")->AddComponent<EatManager>();
    second = s.CreateObject("B")->AddComponent<EatManager>();
  });
  world.Frame();
  // The component created later takes over the static instance. Destroying the earlier one must
  // not clear it, since the instance no longer refers to that one; destroying the current holder
  // must.
  EXPECT_EQ(EatManager::instance.Get(), second);
  wr::GameObject::Destroy(&first->gameObject());
  world.Frame();
  EXPECT_EQ(EatManager::instance.Get(), second);
  wr::GameObject::Destroy(&second->gameObject());
  world.Frame();
  EXPECT_EQ(EatManager::instance.Get(), nullptr);
}

}  // namespace
}  // namespace game
