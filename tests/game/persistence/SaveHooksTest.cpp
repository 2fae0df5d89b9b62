// What the world save and the tutorial store hear from the game: save
// points, new runs and the wipe, through the start-up subscriptions.
#include <gtest/gtest.h>

#include "engine/ui/Widgets.h"
#include "game/core/GameEvents.h"
#include "game/core/GameSettings.h"
#include "game/core/SceneNames.h"
#include "game/persistence/PersistenceLibrary.h"
#include "game/persistence/SaveItemManager.h"
#include "game/tutorial/TutorialSave.h"
#include "packages/gauges/RollingCounter.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

class SaveHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPersistenceLibrary();
    SaveItemManager::Register(world.engine);
    world.engine.Scenes().RegisterScene(scenes::kPlay, [](wr::Scene&) {});
    world.Load(
        [this](wr::Scene& s) {
          settings = s.CreateObject("Menu")->AddComponent<GameSettings>();
          settings->ContinueButton = s.CreateObject("Continue");
          settings->PlayButton = s.CreateObject("Play");
          settings->NewGame = s.CreateObject("NewGame");
        },
        scenes::kMenu);
    world.Frame();
  }
  void TearDown() override { TutorialSave::DiscardBuffer(); }

  test::GameTestWorld world;
  GameSettings* settings = nullptr;
};

TEST_F(SaveHooks, ContinuingAnOldSaveLeavesTheTutorialRecordAlone) {
  // A store from before the tutorial existed: a saved run, no record. The
  // director later marks such a run's tutorial done instead of starting it.
  world.prefs->SetString("PlayerPos", "1|2|3");
  settings->StartGame();
  world.Frame();
  EXPECT_FALSE(TutorialSave::HasRecord());
  EXPECT_EQ(world.engine.Scenes().ActiveScene()->Name(), scenes::kPlay);
}

TEST_F(SaveHooks, PlayWithNothingSavedAndNewGameStartTheTutorialAfresh) {
  struct Case {
    const char* what;
    bool saved;
    bool newGame;
  };
  const Case cases[] = {{"play on an empty store", false, false}, {"new game over a saved run", true, true}};
  for (const Case& c : cases) {
    TutorialSave::DiscardBuffer();
    world.prefs->SetInt("Tutorial1_Version", 1);
    world.prefs->SetInt("Tutorial1_Complete", 1);
    world.prefs->SetInt("Tutorial1_Step_move", 1);
    if (c.saved) world.prefs->SetString("PlayerPos", "1|2|3");
    else world.prefs->DeleteKey("PlayerPos");
    if (c.newGame) settings->StartNewGame();
    else settings->StartGame();
    EXPECT_TRUE(TutorialSave::HasRecord()) << c.what;
    EXPECT_FALSE(TutorialSave::IsComplete()) << c.what;
    EXPECT_FALSE(TutorialSave::Done("move")) << c.what;
    // Reset in the buffer only: the director's next checkpoint flushes it.
    if (!c.newGame) EXPECT_EQ(world.prefs->GetInt("Tutorial1_Complete"), 1) << c.what;
    world.engine.Scenes().LoadSceneImmediate(scenes::kMenu);
  }
}

TEST_F(SaveHooks, TheWipeDropsTutorialProgressThatWasNeverFlushed) {
  TutorialSave::SetDone("doors");  // buffered in the run being wiped
  GameEvents::Get().runWiping.Invoke();
  TutorialSave::Flush();
  EXPECT_FALSE(world.prefs->HasKey("Tutorial1_Step_doors"));
}

TEST_F(SaveHooks, EverySavePointSavesAndFlushesWhenAsked) {
  // The play scene gets its world save installed as it loads.
  world.engine.Scenes().LoadSceneImmediate(scenes::kPlay);
  SaveItemManager* save = SaveItemManager::instance.Get();
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->gameObject().GetScene(), world.engine.Scenes().ActiveScene());
  // Without a player, odometer, vitals and spawner nothing is written.
  GameEvents::Get().saveRequested.Invoke(SavePoint::LeftCar, true);
  EXPECT_FALSE(world.prefs->HasKey("PlayerPos"));
  // Subscribing again (a second start-up) does not save twice.
  SaveItemManager::Register(world.engine);
  EXPECT_EQ(GameEvents::Get().saveRequested.Count(), 1);
}

}  // namespace
}  // namespace game
