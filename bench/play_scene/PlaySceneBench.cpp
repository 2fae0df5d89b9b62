// The real play scene ("GameLong") as a player uses it: walking about the
// garage, then driving the highway across the world wrap, with 0, 100 and
// 500 loose items lying in the garage. Per phase it prints the whole-frame
// CPU split (median / p99), draw calls, resident memory and
//   physics ratio ours/bare: R
// where "ours" is a whole fixed step with the game's logic (fixed updates,
// our physics step with its scene sync, triggers, fixed routines) and "bare"
// is Bullet's stepSimulation alone on the same world. The two alternate
// frame by frame in one run, so both see the same bodies and contacts.
//
//   bench_play_scene [--headless|--offscreen|--window] [--seconds S] [--items N]
//                    [--kind ITEM] [--garage-only] [--settle S]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "content/Game.h"
#include "content/templates/Items.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Bullet.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiSystem.h"
#include "tools/playtest/FrameProbe.h"
#include "tools/playtest/ScriptRunner.h"

namespace {

constexpr int kSource = 9001;  // this bench's id for virtual axes
constexpr float kStep = 0.02f;  // one fixed step per frame

using wr::ProcessCpuSeconds;
using wr::WallSeconds;

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Stat {
  std::vector<double> v;
  void Add(double x) { v.push_back(x); }
  double Quantile(double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(std::ceil(q * static_cast<double>(v.size()))) - (q > 0 ? 1 : 0));
    return v[i];
  }
};

struct Phase {
  explicit Phase(std::string n) : name(std::move(n)) {}
  std::string name;
  Stat fixedStep, bare;  // per fixed step
  size_t components = 0, withUpdate = 0, withLate = 0, withFixed = 0;  // at the end of the phase
  Stat fixedUpdate, simulate, triggers, fixedRoutines;  // the fixed step's parts, per step
  Stat logic, physics, ui, render, frameCpu, frameWall, logicPhysicsUi;
  Stat drawCalls;
  Stat awake;  // dynamic bodies awake after the frame
  int frames = 0, uiRebuilds = 0, uiFullRebuilds = 0;  // frames whose UI was re-batched, and of those in whole
  double rssStart = 0, rssEnd = 0;
  bool wrapped = false;
};

class Bench {
 public:
  Bench(wr::AppConfig config) : runner_(config, game::RegisterGameContent, log_) {}

  bool Start() { return runner_.Start(); }

  bool Do(const std::string& line) {
    auto o = runner_.RunLine(line);
    if (o.kind == wr::playtest::Outcome::Failed) {
      std::cerr << "bench_play_scene: '" << line << "' failed: " << o.message << "\n";
      return false;
    }
    return true;
  }

  wr::Engine& Eng() { return runner_.App()->GetEngine(); }
  wr::Input& In() { return runner_.App()->GetInput(); }

  // Loose items dropped on the garage floor, a mix of every kind.
  bool Spawn(int count, const std::string& only) {
    std::vector<std::string> kinds = {"fuel10", "fuel5", "cookie", "tomato", "EatWater", "0_disk", "pineapple"};
    if (!only.empty()) kinds = {only};
    for (int i = 0; i < count; ++i) {
      float x = 6.0f + static_cast<float>(i % 10) * 1.1f;
      float z = 622.0f + static_cast<float>((i / 10) % 10) * 1.1f;
      float y = 5.0f + static_cast<float>(i / 100) * 0.6f;
      char buf[160];
      std::snprintf(buf, sizeof buf, "spawn \"%s\" %.2f %.2f %.2f", content::ItemPath(kinds[i % kinds.size()]).c_str(), x,
                    y, z);
      if (!Do(buf)) return false;
    }
    return true;
  }

  // Runs frames, every other one a bare Bullet step on the scene's world.
  void Measure(Phase& p, int frames, const std::function<void(int)>& input) {
    wr::Engine& e = Eng();
    auto at = [&](wr::FramePhase ph) { return e.PhaseTimes()[static_cast<size_t>(ph)]; };
    if (!probe_) probe_ = wr::playtest::FrameProbe::Install(e);
    p.rssStart = ResidentMb();
    float lastX = 0;
    bool haveX = false;
    for (int i = 0; i < frames; ++i) {
      input(i);
      size_t steps0 = World().StepCount();
      wr::UiSystem* uiSystem = e.System<wr::UiSystem>();
      const uint64_t uiRevision = uiSystem ? uiSystem->BatchRevision() : 0;
      double w0 = WallSeconds(), c0 = ProcessCpuSeconds();
      runner_.App()->Frame();
      ++p.frames;
      if (uiSystem && uiSystem->BatchRevision() != uiRevision) {
        ++p.uiRebuilds;
        if (uiSystem->LastUpdateWasFull()) ++p.uiFullRebuilds;
      }
      double wall = WallSeconds() - w0, cpu = ProcessCpuSeconds() - c0;
      size_t steps = World().StepCount() - steps0;
      double fixed = at(wr::FramePhase::FixedUpdate) + at(wr::FramePhase::Simulate) + at(wr::FramePhase::Triggers) +
                     at(wr::FramePhase::FixedRoutines);
      if (steps > 0) {
        const double n = static_cast<double>(steps);
        p.fixedStep.Add(fixed / n);
        p.fixedUpdate.Add(at(wr::FramePhase::FixedUpdate) / n);
        p.simulate.Add(at(wr::FramePhase::Simulate) / n);
        p.triggers.Add(at(wr::FramePhase::Triggers) / n);
        p.fixedRoutines.Add(at(wr::FramePhase::FixedRoutines) / n);
      }
      p.logic.Add(at(wr::FramePhase::Starts) + at(wr::FramePhase::FixedUpdate) + at(wr::FramePhase::FixedRoutines) +
                  at(wr::FramePhase::Update) + at(wr::FramePhase::FrameRoutines) + at(wr::FramePhase::LateUpdate) +
                  at(wr::FramePhase::EndOfFrameRoutines) + at(wr::FramePhase::Destroy));
      p.physics.Add(at(wr::FramePhase::Simulate) + at(wr::FramePhase::Triggers));
      double ui = probe_ ? probe_->UiSeconds() : 0;
      p.ui.Add(ui);
      p.render.Add(std::max(0.0, at(wr::FramePhase::Render) - ui));
      p.logicPhysicsUi.Add(p.logic.v.back() + p.physics.v.back() + ui);
      p.frameCpu.Add(cpu);
      p.frameWall.Add(wall);
      if (auto* r = runner_.App()->Render()) p.drawCalls.Add(r->LastStats().drawCalls);
      p.awake.Add(AwakeBodies());
      // The bare step: Bullet alone, same world, same bodies.
      auto& world = World().GetImpl().world;
      double b0 = WallSeconds();
      world.stepSimulation(kStep, 0, kStep);
      p.bare.Add(WallSeconds() - b0);
      if (car_) {
        float x = car_->transform().Position().x;
        if (haveX && x < lastX - 100) p.wrapped = true;
        lastX = x;
        haveX = true;
      }
    }
    p.rssEnd = ResidentMb();
    p.components = e.EnabledComponentCount();
    p.withUpdate = e.EnabledComponentCount(wr::kCallsUpdate);
    p.withLate = e.EnabledComponentCount(wr::kCallsLateUpdate);
    p.withFixed = e.EnabledComponentCount(wr::kCallsFixedUpdate);
  }

  // Dynamic bodies Bullet simulates this step (awake, not kinematic).
  double AwakeBodies() {
    int n = 0;
    for (wr::physics_detail::BodyRecord* b : World().GetImpl().bodies)
      if (b->inWorld && !b->owner->IsKinematic() && b->rb->isActive()) ++n;
    return n;
  }

  wr::PhysicsWorld& World() { return *Eng().Scenes().ActiveScene()->Extension<wr::PhysicsWorld>(); }

  std::ostringstream log_;
  wr::playtest::ScriptRunner runner_;
  wr::GameObject* car_ = nullptr;
  wr::playtest::FrameProbe* probe_ = nullptr;
};

void Print(Phase& p, int items, bool uiMeasured) {
  (void)uiMeasured;
  std::printf("== %s, +%d loose items\n", p.name.c_str(), items);
  auto line = [](const char* name, Stat& s) {
    std::printf("  %-18s %8.3f / %8.3f ms\n", name, s.Quantile(0.5) * 1e3, s.Quantile(0.99) * 1e3);
  };
  line("fixed step (ours)", p.fixedStep);
  line("  fixed updates", p.fixedUpdate);
  line("  simulate", p.simulate);
  line("  triggers", p.triggers);
  line("  fixed routines", p.fixedRoutines);
  line("stepSimulation", p.bare);
  line("logic", p.logic);
  line("physics", p.physics);
  line("ui", p.ui);
  line("render", p.render);
  line("logic+physics+ui", p.logicPhysicsUi);
  line("frame cpu (process)", p.frameCpu);
  line("frame wall", p.frameWall);
  std::printf("  draw calls         %8.0f median, %.0f max\n", p.drawCalls.Quantile(0.5), p.drawCalls.Quantile(1.0));
  std::printf("  awake bodies       %8.0f median, %.0f max\n", p.awake.Quantile(0.5), p.awake.Quantile(1.0));
  std::printf("  enabled components %8zu (update %zu, late %zu, fixed %zu)\n", p.components, p.withUpdate, p.withLate,
              p.withFixed);
  std::printf("  ui re-batched      %d of %d frames (%d in whole)\n", p.uiRebuilds, p.frames, p.uiFullRebuilds);
  std::printf("  resident memory    %8.1f MB -> %.1f MB\n", p.rssStart, p.rssEnd);
  if (p.name == "highway") std::printf("  crossed the wrap   %s\n", p.wrapped ? "yes" : "NO");
  std::printf("physics ratio ours/bare: %.2f\n", p.fixedStep.Quantile(0.5) / std::max(1e-9, p.bare.Quantile(0.5)));
}

}  // namespace

int main(int argc, char** argv) {
  wr::AppConfig config;
  config.platform.mode = wr::PlatformConfig::Headless;
  config.fixedFrameTime = kStep;
  float seconds = 6;
  bool garageOnly = false;
  // Seconds the dropped items get to fall and settle before the garage is
  // measured: 2 s leaves piles still tumbling, 20 s lets most of them sleep.
  float settleSeconds = 2;
  std::vector<int> itemCounts = {0, 100, 500};
  std::string onlyKind;  // all loose items of one kind ("fuel10": a hundred cans and their labels)
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--headless") config.platform.mode = wr::PlatformConfig::Headless;
    else if (a == "--offscreen") config.platform.mode = wr::PlatformConfig::Offscreen;
    else if (a == "--window") config.platform.mode = wr::PlatformConfig::Window;
    else if (a == "--seconds" && i + 1 < argc) seconds = static_cast<float>(std::atof(argv[++i]));
    else if (a == "--items" && i + 1 < argc) itemCounts = {std::atoi(argv[++i])};
    else if (a == "--kind" && i + 1 < argc) onlyKind = argv[++i];
    else if (a == "--garage-only") garageOnly = true;
    else if (a == "--settle" && i + 1 < argc) settleSeconds = static_cast<float>(std::atof(argv[++i]));
    else {
      std::cerr << "usage: bench_play_scene [--headless|--offscreen|--window] [--seconds S] [--items N] [--kind ITEM] [--garage-only] [--settle S]\n";
      return 2;
    }
  }
  wr::Log::SetConsoleEnabled(false);
  const int frames = std::max(10, static_cast<int>(seconds / kStep));
  for (int items : itemCounts) {
    std::string pattern = (std::filesystem::temp_directory_path() / "wasteland-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    config.dataFolder = pattern;
    config.firstScene = game::FirstScene();
    {
      Bench b(config);
      if (!b.Start()) return 1;
      bool ok = b.Do("scene Menu") && b.Do("frames 3") && b.Do("click Canvas/StartGame/Image/PlayButton") &&
                b.Do("scene GameLong") && b.Do("frames 30") && b.Spawn(items, onlyKind) &&
                b.Do("frames " + std::to_string(std::max(1, static_cast<int>(settleSeconds / kStep))));
      if (!ok) return 1;

      // Where the run puts the player, to walk to the car from there later.
      wr::GameObject* player = b.Eng().Scenes().ActiveScene()->FindAnywhere("Player");
      const wr::Vec3 start = player ? player->transform().Position() : wr::Vec3(0);
      // The player walks a loop in the garage, looking about.
      Phase garage("garage");
      b.Measure(garage, frames, [&](int i) {
        float t = static_cast<float>(i) * kStep;
        b.In().SetVirtualAxis("Vertical", std::cos(t * 0.8f), kSource);
        b.In().SetVirtualAxis("Horizontal", std::sin(t * 0.8f), kSource);
      });
      b.In().ReleaseVirtualAxis("Vertical", kSource);
      b.In().ReleaseVirtualAxis("Horizontal", kSource);
      Print(garage, items, true);

      // Fit the engine and wheels, get in, start up, and go out on the road
      // shortly before the wrap anchor.
      char back[160];
      std::snprintf(back, sizeof back, "pose @GameModeManager.player %.3f %.3f %.3f 0 0", start.x, start.y, start.z);
      ok = garageOnly || ((player ? b.Do(back) : true) && b.Do("teleport #engine_1 15 4.75 632.55") && b.Do("teleport \"#0_disk\" 15.68 4.47 632.79") &&
           b.Do("teleport \"#0_disk (1)\" 14.32 4.47 632.79") && b.Do("teleport \"#0_disk (2)\" 15.68 4.45 635.21") &&
           b.Do("teleport \"#0_disk (3)\" 14.32 4.45 635.21") &&
           b.Do("until #1_j_car/Wheels/Wheel_RR/Mount InterectableObjects.nowDetail != null timeout 2") &&
           // A new run's car has its panels off: the left front door goes back first.
           b.Do("wait 1") && b.Do("teleport #Door_FL_Panel 15.83 4.72 633.5") &&
           b.Do("until #1_j_car/Door_FL/Door_FL_Panel Transform.localPosition ~= (0,0,0) timeout 2") &&
           b.Do("walkto 17.3 634.0") && b.Do("aim #1_j_car/Door_FL") && b.Do("until active #QuickEnterCar timeout 1") && b.Do("click #QuickEnterCar") && b.Do("key I") &&
           b.Do("expect #1_j_car VehicleController.engineRunning == true") &&
           b.Do("set #1_j_car Transform.eulerAngles (0,90,0)") && b.Do("teleport #1_j_car 1720 4.6 597") &&
           b.Do("frames 30") && b.Do("drive 1 0 3"));
      if (!ok) return 1;
      if (!garageOnly) {
        b.car_ = b.Eng().Scenes().ActiveScene()->FindAnywhere("1_j_car");
        Phase highway("highway");
        b.Measure(highway, frames, [&](int) { b.In().SetVirtualAxis("Vertical", 1, kSource); });
        b.In().ReleaseVirtualAxis("Vertical", kSource);
        Print(highway, items, true);
      }
    }
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
  }
  return 0;
}
