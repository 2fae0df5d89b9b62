// Layout and batching of a HUD-sized canvas: 200 widgets, 50 of them labels.
// "Idle" is a frame where nothing changed (change detection only); "OneText"
// changes one label per frame (relayout, rebatch, one new text layout).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/ui/SpritePainter.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiLibrary.h"
#include "engine/ui/UiSystem.h"

namespace wr {
namespace {

struct Hud {
  Engine engine;
  UiSystem* ui = nullptr;
  std::vector<Text*> labels;

  Hud() {
    RegisterUiLibrary();
    static auto fonts = [] {
      auto lib = std::make_shared<FontLibrary>();
      lib->LoadDefaults(WR_ASSET_DIR);
      return lib;
    }();
    ui = engine.AddSystem(std::make_unique<UiSystem>(fonts));
    engine.Scenes().RegisterScene("Hud", [this](Scene& s) {
      Canvas* canvas = ui_build::CreateCanvas(s, "Hud");
      auto sprite = sprite_painter::RoundedRect(32, 32, 8, Color::White());
      for (int panel = 0; panel < 10; ++panel) {
        RectTransform* group = ui_build::CreateRect(canvas->gameObject(), "Panel", {0, 1}, {0, 1}, {0, 1},
                                                    {20.0f + 180 * panel, -20}, {170, 900});
        for (int i = 0; i < 15; ++i) {
          Image* img = ui_build::CreateImage(group->gameObject(), "Icon", Color(1, 1, 1, 0.8f), Vec2(160, 50));
          img->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {0, -60.0f * i}, {160, 50});
          img->SetSprite(sprite);
          img->SetType(ImageType::Sliced);
        }
        for (int i = 0; i < 5; ++i) {
          Text* t = ui_build::CreateText(group->gameObject(), "Label", "里程 " + std::to_string(panel * 10 + i) + " km",
                                         28, Vec2(160, 40));
          t->rectTransform()->Set({0, 0}, {0, 0}, {0, 0}, {0, 40.0f * i}, {160, 40});
          labels.push_back(t);
        }
      }
    });
    engine.Scenes().LoadSceneImmediate("Hud");
    ui->ForceLayoutNow();
  }
};

void BM_HudIdleFrame(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) {
    hud.ui->UpdateIfNeeded();
    benchmark::DoNotOptimize(hud.ui->Batches().data());
  }
  state.counters["batches"] = static_cast<double>(hud.ui->Batches().size());
}
BENCHMARK(BM_HudIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_HudOneTextChanges(benchmark::State& state) {
  Hud hud;
  int n = 0;
  for (auto _ : state) {
    // Cycling through a few values keeps the layout cache realistic (a speed readout).
    hud.labels[7]->SetText("速度 " + std::to_string(60 + (n++ % 40)));
    hud.ui->UpdateIfNeeded();
    benchmark::DoNotOptimize(hud.ui->Batches().data());
  }
}
BENCHMARK(BM_HudOneTextChanges)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wr

BENCHMARK_MAIN();
