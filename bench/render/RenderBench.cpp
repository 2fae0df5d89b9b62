// A roadside-sized scene: 2000 boxes and cylinders sharing 20 materials,
// rendered offscreen at 1280x720. Items that share mesh and material draw
// as one instanced call, so the call count stays near meshes x materials.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/CameraMath.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/platform/EglPbufferContext.h"

namespace {

using namespace wr;

constexpr int kWidth = 1280, kHeight = 720, kObjects = 2000, kMaterials = 20;

// The frame's items hold raw pointers to this object's meshes and materials, so a Scene has to
// stay where it was built; a copy or move would leave its frame pointing into the old one.
struct Scene {
  Mesh box = meshes::Box({1, 1, 1});
  Mesh cylinder = meshes::Cylinder(0.5f, 1.0f, 12);
  Mesh ground = meshes::Plane({400, 400}, 1);
  std::vector<Material> materials;
  Material groundMaterial;
  FrameData frame;

  Scene() {
    materials.resize(kMaterials);
    for (int i = 0; i < kMaterials; ++i) {
      float t = static_cast<float>(i) / kMaterials;
      materials[i].color = Color(0.4f + 0.6f * t, 0.8f - 0.5f * t, 0.3f + 0.2f * (i % 3), 1);
      materials[i].shader = i % 5 == 4 ? ShaderKind::Unlit : ShaderKind::LitColor;
    }
    groundMaterial.color = Color(0.6f, 0.5f, 0.35f);
    CameraPass pass;
    pass.position = {0, 12, -20};
    Quat rot = LookRotation(Vec3(0, -0.35f, 1));
    pass.view = ViewFromPose(pass.position, rot);
    pass.proj = PerspectiveProjection(60, static_cast<float>(kWidth) / kHeight, 0.3f, 400);
    pass.clearColor = Color(0.75f, 0.7f, 0.6f);
    pass.lightDirection = glm::normalize(Vec3(0.4f, -1, 0.3f));
    pass.fog = true;
    pass.fogColor = pass.clearColor;
    // From the camera at z -20 the farthest prop (x -75, z 156) is about 192 units away, so the
    // back of the field lies deep in the fog but short of its end.
    pass.fogStart = 40;
    pass.fogEnd = 200;
    pass.items.push_back({&ground, 0, &groundMaterial, Mat4(1)});
    // Deterministic layout: a 50 x 40 field of props along the road.
    for (int i = 0; i < kObjects; ++i) {
      int gx = i % 50, gz = i / 50;
      Vec3 pos(gx * 3.0f - 75.0f, 0.5f, gz * 4.0f);
      Vec3 scale(1 + (i % 3) * 0.5f, 1 + (i % 4) * 0.6f, 1 + (i % 2) * 0.4f);
      // Half the scaled height replaces the 0.5 above, so props of different heights all stand on
      // the ground: i % 4 == 3 gives height 2.8 and y 1.4.
      pos.y = scale.y * 0.5f;
      Mat4 model = TRS(pos, AngleAxis(static_cast<float>(i * 37 % 360), Vec3(0, 1, 0)), scale);
      // Odd items are boxes and, as 7 is odd and 20 even, take only odd materials; cylinders take
      // the even ones. That makes 20 mesh and material pairs of 100 items each, not 40.
      pass.items.push_back({i % 2 ? &box : &cylinder, 0, &materials[(i * 7) % kMaterials], model});
    }
    frame.width = kWidth;
    frame.height = kHeight;
    frame.passes.push_back(std::move(pass));
  }
};

void RenderFrame(benchmark::State& state, bool gl) {
  Log::SetConsoleEnabled(false);
  // Declared before the renderer so that it is destroyed after it: the renderer's destructor still
  // has its context, on the early returns too.
  std::unique_ptr<EglPbufferContext> context;
  std::unique_ptr<Renderer> renderer;
  if (gl) {
    if (!std::getenv("MESA_SHADER_CACHE_DIR")) {
      auto dir = std::filesystem::temp_directory_path() / "wr_mesa_cache";
      // Has to come before the context is created, because Mesa takes the cache folder from the
      // environment when it sets up.
      setenv("MESA_SHADER_CACHE_DIR", dir.string().c_str(), 0);
    }
    std::string why;
    if (!(context = EglPbufferContext::Create(kWidth, kHeight, &why))) {
      state.SkipWithError(("no offscreen EGL context: " + why).c_str());
      return;
    }
    renderer = CreateGlRenderer();
  } else {
    renderer = CreateNullRenderer();
  }
  if (!renderer->Init()) {
    state.SkipWithError("renderer init failed");
    return;
  }
  Scene scene;
  renderer->Render(scene.frame);  // first frame uploads the meshes
  // Finishes the upload's GPU work here, so none of it spills into the first timed iteration.
  if (gl) glFinish();
  // WR_BENCH_SCREENSHOT=path.png saves the benchmarked frame for a look.
  if (const char* shot = std::getenv("WR_BENCH_SCREENSHOT"); shot && gl) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (renderer->ReadPixels(px, w, h)) WritePng(shot, px, w, h);
  }
  for (auto _ : state) {
    renderer->Render(scene.frame);
    // Wait for the GPU (llvmpipe threads) so the time is the whole frame.
    if (gl) glFinish();
  }
  // Plain counters are reported as they stand, not divided by time or iterations.
  RenderStats stats = renderer->Stats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = static_cast<double>(stats.triangles);
  state.counters["objects"] = kObjects;
  state.counters["cpu_ms_in_render"] = stats.ms;
}

void BM_GlScene2000(benchmark::State& state) { RenderFrame(state, true); }
void BM_NullScene2000(benchmark::State& state) { RenderFrame(state, false); }

BENCHMARK(BM_GlScene2000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NullScene2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
