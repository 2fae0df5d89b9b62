// The journey tracker's cost per frame in the real play scene, with the
// mission "高级轮胎" (all four wheels of level 1 or better) current and ten
// cars standing within reach of the player: the heaviest check the tracker
// makes, since it enumerates every car and all its mount points each
// evaluation. The tracker's own Update is timed alone, frame by frame at
// 60 frames per second, so the average includes one evaluation every 0.25 s.
//
//   bench_journey_tracker [--seconds S]
// Last line: "journey tracker per frame: mean M ms" (goal under 0.05 ms).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameModeManager.h"
#include "game/journey/JourneyMissionData.h"
#include "game/journey/JourneyMissionSystem.h"
#include "packages/vehicle/VehicleController.h"
#include "tools/playtest/ScriptRunner.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

int Wheels1Index() {
  const auto& all = game::JourneyMissionData::All();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].condition == game::JourneyCondition::Wheels1) return static_cast<int>(i);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  float seconds = 20;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = static_cast<float>(std::atof(argv[++i]));
    else {
      std::cerr << "usage: bench_journey_tracker [--seconds S]\n";
      return 2;
    }
  }
  wr::Log::SetConsoleEnabled(false);
  wr::AppConfig config;
  config.platform.mode = wr::PlatformConfig::Headless;
  config.fixedFrameTime = 1.0f / 60.0f;
  std::string pattern = (std::filesystem::temp_directory_path() / "wasteland-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 1;
  config.dataFolder = pattern;
  config.firstScene = game::FirstScene();
  int status = 0;
  {
    std::ostringstream log;
    wr::playtest::ScriptRunner runner(config, game::RegisterGameContent, log);
    if (!runner.Start()) return 1;
    auto run = [&](const std::string& line) {
      auto o = runner.RunLine(line);
      if (o.kind == wr::playtest::Outcome::Failed) {
        std::cerr << "bench_journey_tracker: '" << line << "' failed: " << o.message << "\n";
        return false;
      }
      return true;
    };
    bool ok = run("scene Menu") && run("frames 3") && run("click Canvas/StartGame/Image/PlayButton") &&
              run("scene GameLong") && run("frames 30");
    // The player stands in the yard in front of the garage with ten cars in
    // a ring 9 m around, so every one of them is checked wheel by wheel.
    ok = ok && run("walkto 16.5 625.0") && run("aim Garage/polySurface37") && run("key E") && run("wait 2") &&
         run("walkto 16.5 618.0") && run("walkto 30 606");
    wr::Engine& engine = runner.App()->GetEngine();
    static const char* kCars[] = {"2_k_car", "5_mc_car", "6_Pickup", "3_mc2_car 1", "4_HotRod", "7_Gaz", "Volga"};
    int spawned = 0;
    while (ok && engine.FindObjectsOfType<wr::VehicleController>().size() < 10) {
      const double a = 0.7 * spawned;
      char line[160];
      std::snprintf(line, sizeof line, "spawn \"cars/%s\" %.1f 5.5 %.1f", kCars[spawned % 7], 30 + 9 * std::cos(a),
                    606 + 9 * std::sin(a));
      ok = run(line);
      ++spawned;
    }
    ok = ok && run("frames 60");
    game::JourneyMissionSystem* tracker = game::JourneyMissionSystem::Instance.Get();
    const int index = Wheels1Index();
    if (!ok || !tracker || !tracker->ready || index < 0) {
      std::cerr << "bench_journey_tracker: no ready tracker in the play scene\n";
      return 1;
    }
    tracker->state.index = index;
    tracker->state.completed = tracker->state.claiming = false;
    // The engine no longer calls it; this loop does, right after each frame.
    tracker->SetEnabled(false);
    const auto all = engine.FindObjectsOfType<wr::VehicleController>();
    const size_t cars = all.size();
    size_t near = 0;
    if (game::GameModeManager* modes = game::GameModeManager::instance.Get())
      if (wr::GameObject* body = modes->player.Get())
        for (wr::VehicleController* car : all)
          if (glm::length(car->transform().Position() - body->transform().Position()) < 15.0f) ++near;

    const int frames = std::max(60, static_cast<int>(seconds * 60));
    std::vector<double> perFrame;
    perFrame.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
      runner.App()->Frame();
      auto t0 = Clock::now();
      tracker->Update();
      perFrame.push_back(Ms(Clock::now() - t0));
    }
    // One evaluation on its own: the 15 m check of every car's mount points.
    const int evals = 2000;
    auto e0 = Clock::now();
    for (int i = 0; i < evals; ++i) tracker->Evaluate();
    const double evalMs = Ms(Clock::now() - e0) / evals;

    double mean = 0;
    for (double v : perFrame) mean += v;
    mean /= static_cast<double>(perFrame.size());
    std::printf("cars in the scene        %zu (%zu within 15 m of the player)\n", cars, near);
    std::printf("frames timed             %d (60 per second, evaluation every %.2f s)\n", frames,
                static_cast<double>(game::JourneyMissionSystem::kTickSeconds));
    std::printf("mission still current    %s\n", tracker->state.completed ? "NO (completed)" : "yes");
    std::printf("per frame median / p99 / max   %.5f / %.5f / %.5f ms\n", Quantile(perFrame, 0.5),
                Quantile(perFrame, 0.99), Quantile(perFrame, 1.0));
    std::printf("one evaluation           %.5f ms\n", evalMs);
    std::printf("journey tracker per frame: mean %.5f ms\n", mean);
    if (tracker->state.completed || cars < 10) status = 1;
    tracker->SetEnabled(true);
  }
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
  return status;
}
