// Cost of making 2000 preferences durable, and of reading them back at start-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/storage/PreferenceStore.h"

namespace {

constexpr int kKeys = 2000;

struct BenchFolder {
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wr-bench-prefs-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~BenchFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

// A mix like the game's: a third each of ints, floats and short strings.
void Fill(wr::PreferenceStore& store) {
  for (int i = 0; i < kKeys; ++i) {
    std::string key = "settings.key" + std::to_string(i);
    switch (i % 3) {
      case 0:
        store.SetInt(key, i * 7919);
        break;
      case 1:
        store.SetFloat(key, static_cast<float>(i) * 0.37f);
        break;
      default:
        store.SetString(key, "value " + std::to_string(i) + " 荒原");
        break;
    }
  }
}

void BM_Flush2000Keys(benchmark::State& state) {
  BenchFolder folder;
  wr::PreferenceStore store(folder.path);
  Fill(store);
  int tick = 0;
  for (auto _ : state) {
    store.SetInt("settings.key0", ++tick);  // one change makes the whole store due
    if (!store.Flush()) state.SkipWithError("flush failed");
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Flush2000Keys)->Unit(benchmark::kMicrosecond);

void BM_Load2000Keys(benchmark::State& state) {
  BenchFolder folder;
  {
    wr::PreferenceStore store(folder.path);
    Fill(store);
    store.Flush();
  }
  for (auto _ : state) {
    wr::PreferenceStore store(folder.path);
    benchmark::DoNotOptimize(store.GetInt("settings.key0"));
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Load2000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
