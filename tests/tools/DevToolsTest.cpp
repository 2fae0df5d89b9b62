/*
 * Checks the developer keys by sending script lines to a playtest runner that hosts a tiny game,
 * then reading the result from the engine. The fixture starts a new runner for each test and
 * fetches the tools from its engine, so nothing may use them before Start has succeeded. The tests
 * cover the free camera, the overlay text and the keys that change the engine's time scale.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/app/DevTools.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/components/Camera.h"
#include "tests/tools/PlaytestScene.h"
#include "tools/playtest/ScriptRunner.h"

using namespace wr;

namespace {

// The developer keys on the tiny game, pressed through the real input path.
class DevToolsKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    runner = std::make_unique<playtest::ScriptRunner>(
        playtest_test::TinyConfig(::testing::TempDir() + "/wr-devtools"),
        [](Application& app) { playtest_test::TinyContent(app); }, out);
    ASSERT_TRUE(runner->Start());
    // The application installs the developer tools itself, as in the game.
    tools = runner->App()->GetEngine().System<DevTools>();
    ASSERT_NE(tools, nullptr);
  }
  void TearDown() override { Log::SetConsoleEnabled(true); }
  // A failed ASSERT here leaves only this helper; the calling test runs on.
  void Press(const std::string& key) { ASSERT_EQ(runner->RunLine("press " + key).kind, playtest::Outcome::Done); }
  Engine& Eng() { return runner->App()->GetEngine(); }

  // Declared before the runner, which is handed this stream, so that it is destroyed after it.
  std::ostringstream out;
  std::unique_ptr<playtest::ScriptRunner> runner;
  DevTools* tools = nullptr;
};

TEST_F(DevToolsKeys, FlyCameraStartsAtTheViewAndMovesOnRealTime) {
  Camera* main = Camera::Main();
  Press("F1");
  ASSERT_TRUE(tools->FlyCameraActive());
  GameObject* fly = tools->FlyCamera();
  EXPECT_LT(glm::length(fly->transform().Position() - main->transform().Position()), 1e-4f);
  EXPECT_EQ(Camera::Main(), main);  // game code keeps its own camera
  // Flying works while the game is paused.
  Eng().Time().timeScale = 0;
  Vec3 before = fly->transform().Position();
  // Real time drives the flight: at a time scale of 0, scaled time would leave the camera where it
  // was.
  ASSERT_EQ(runner->RunLine("press W 1").kind, playtest::Outcome::Done);
  EXPECT_NEAR(glm::length(fly->transform().Position() - before), 6.0f, 0.3f);
  Press("F1");
  EXPECT_FALSE(tools->FlyCameraActive());
  EXPECT_EQ(runner->RunLine("expect missing #DevFlyCamera").kind, playtest::Outcome::Passed);
}

TEST_F(DevToolsKeys, OverlayAndTimeKeys) {
  Press("F3");
  EXPECT_TRUE(tools->OverlayVisible());
  EXPECT_NE(tools->OverlayText().find("fps"), std::string::npos) << tools->OverlayText();
  EXPECT_NE(tools->OverlayText().find("draw calls"), std::string::npos);
  Press("F3");
  EXPECT_FALSE(tools->OverlayVisible());

  // Half speed rather than 1, so that a resume which merely reset the scale to 1 would fail.
  Eng().Time().timeScale = 0.5f;
  Press("F5");
  EXPECT_EQ(Eng().Time().timeScale, 0);
  Press("F5");
  EXPECT_EQ(Eng().Time().timeScale, 0.5f);  // resumes at the scale it had
  Eng().Time().timeScale = 1;
  // Starting from 1, three presses go round the whole cycle and end at 1 again.
  for (float expected : {0.25f, 4.0f, 1.0f}) {
    Press("F6");
    EXPECT_EQ(Eng().Time().timeScale, expected);
  }
}

}  // namespace
