// Per-frame cost of the HUD's labels: 50 labels asked for their layout
// every frame, either all unchanged (cache hits) or with one label (the
// speed readout) changing each frame. Reported per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/TextLayoutCache.h"

namespace {

constexpr int kLabels = 50;

struct HudLabels {
  wr::FontLibrary fonts;
  std::vector<wr::TextStyle> styles;
  std::vector<std::string> texts;

  HudLabels() {
    fonts.LoadDefaults(WR_ASSET_DIR);
    const char* samples[] = {"速度 88 km/h", "油量 <color=#FFB000>45%</color>",  "继续游戏",
                             "设置",         "前方 3 km 有加油站，请减速慢行。", "第 2 天  12:40",
                             "背包已满！"};
    for (int i = 0; i < kLabels; ++i) {
      wr::TextStyle style;
      style.font = fonts.Find(i % 3 == 0 ? "Font/Regular" : "Font/DouyinSansB SDF");
      style.fontSize = 24 + (i % 4) * 4;
      style.boxWidth = 360;
      style.boxHeight = 120;
      style.align = static_cast<wr::TextAlign>(i % 9);
      styles.push_back(style);
      texts.push_back(std::string(samples[i % std::size(samples)]) + " #" + std::to_string(i));
    }
  }
};

void BM_FiftyLabelsUnchanged(benchmark::State& state) {
  HudLabels hud;
  wr::GlyphAtlas atlas;
  wr::TextLayoutCache cache(atlas);
  for (int i = 0; i < kLabels; ++i) cache.Layout(hud.styles[i], hud.texts[i]);
  for (auto _ : state) {
    for (int i = 0; i < kLabels; ++i) benchmark::DoNotOptimize(cache.Layout(hud.styles[i], hud.texts[i]));
  }
  state.counters["misses"] = static_cast<double>(cache.Misses());
}
BENCHMARK(BM_FiftyLabelsUnchanged)->Unit(benchmark::kMicrosecond);

void BM_FiftyLabelsOneChanging(benchmark::State& state) {
  HudLabels hud;
  wr::GlyphAtlas atlas;
  wr::TextLayoutCache cache(atlas);
  int frame = 0;
  for (auto _ : state) {
    // The speed readout cycles through values, so most frames lay it out afresh
    // while its glyphs are already in the atlas.
    hud.texts[0] = "速度 " + std::to_string(frame++ % 1000) + " km/h";
    for (int i = 0; i < kLabels; ++i) benchmark::DoNotOptimize(cache.Layout(hud.styles[i], hud.texts[i]));
  }
  state.counters["misses/frame"] =
      benchmark::Counter(static_cast<double>(cache.Misses()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FiftyLabelsOneChanging)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
