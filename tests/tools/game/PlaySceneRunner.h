#pragma once
// The playtest runner on the real game, headless, started in the play scene
// with a data folder of its own, the first-run tutorial behind the player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "game/tutorial/TutorialDirector.h"
#include "tools/playtest/ScriptRunner.h"

namespace wr::playtest::test {

class PlaySceneRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    game::TutorialDirector::SkipInThisProcess = true;
    std::string pattern = (std::filesystem::temp_directory_path() / "wr-play-scene-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    data = pattern;
    AppConfig config;
    config.platform.mode = PlatformConfig::Headless;
    config.dataFolder = data;
    config.firstScene = "GameLong";
    config.fixedFrameTime = 1.0f / 60.0f;
    runner = std::make_unique<ScriptRunner>(config, game::RegisterGameContent, out);
    ASSERT_TRUE(runner->Start());
  }
  void TearDown() override {
    runner.reset();
    game::TutorialDirector::SkipInThisProcess = false;
    std::filesystem::remove_all(data);
    Log::SetConsoleEnabled(true);
  }
  // Plays lines that must all succeed.
  void Play(std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
      Outcome o = runner->RunLine(line);
      ASSERT_NE(o.kind, Outcome::Failed) << line << ": " << o.message;
    }
  }

  std::filesystem::path data;
  std::ostringstream out;
  std::unique_ptr<ScriptRunner> runner;
};

}  // namespace wr::playtest::test
