// What one sweep of the Chinese-only text pass costs in the real play scene,
// with the whole HUD built and the mission list open: the incremental sweep
// the game runs (texts unchanged since their last visit are skipped) and a
// full sweep (every text looked up again), median and worst of many runs.
//
//   bench_chinese_sweep [--runs N]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/Game.h"
#include "engine/scene/Engine.h"
#include "game/hud/ChineseOnlyUI.h"
#include "tools/playtest/ScriptRunner.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Worst(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  int runs = 500;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  wr::AppConfig config;
  config.platform.mode = wr::PlatformConfig::Headless;
  config.fixedFrameTime = 1 / 60.0f;
  config.dataFolder = std::filesystem::temp_directory_path() / ("wr-sweep-bench-" + std::to_string(::getpid()));
  std::ostringstream log;
  wr::playtest::ScriptRunner runner(config, game::RegisterGameContent, log);
  if (!runner.Start()) {
    std::cerr << log.str();
    return 1;
  }
  for (const char* line : {"scene Menu", "frames 3", "click Canvas/StartGame/Image/PlayButton", "scene GameLong",
                           "frames 30", "click Canvas/JourneyMissionUI/MissionCard", "frames 10"}) {
    auto o = runner.RunLine(line);
    if (o.kind == wr::playtest::Outcome::Failed) {
      std::cerr << "bench_chinese_sweep: '" << line << "' failed: " << o.message << "\n";
      return 1;
    }
  }
  game::ChineseOnlyUI* sweep = game::ChineseOnlyUI::instance.Get();
  if (!sweep) {
    std::cerr << "bench_chinese_sweep: no Chinese UI component\n";
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  auto time = [&](bool full) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
      if (full) sweep->ForgetVisits();
      auto t0 = Clock::now();
      sweep->ApplyToScenes();
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return ms;
  };
  std::vector<double> full = time(true);
  std::vector<double> incremental = time(false);
  std::printf("texts visited per sweep: %d\n", sweep->LastSweepVisited());
  std::printf("full sweep:        median %.3f ms, worst %.3f ms\n", Median(full), Worst(full));
  std::printf("incremental sweep: median %.3f ms, worst %.3f ms (budget 0.2 ms)\n", Median(incremental),
              Worst(incremental));
  std::filesystem::remove_all(config.dataFolder);
  return 0;
}
