// The scene side of rendering: what the render system hands the renderer.
#include <gtest/gtest.h>

#include "engine/render/MeshBuilder.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/render/components/RenderSystem.h"

namespace wr {
namespace {

struct RenderScene : ::testing::Test {
  Engine engine;
  RenderSystem* render = nullptr;
  void SetUp() override {
    RegisterRenderLibrary();
    render = engine.AddSystem(std::make_unique<RenderSystem>(CreateNullRenderer()));
    engine.Scenes().RegisterScene("R", [](Scene& s) {
      GameObject* cam = s.CreateObject("Camera");
      cam->AddComponent<Camera>();
      CreateMeshObject(s, "InFront", meshes::Box(Vec3(1)), Color::White(), {0, 0, 10});
      CreateMeshObject(s, "Behind", meshes::Box(Vec3(1)), Color::White(), {0, 0, -10});
      CreateMeshObject(s, "FarLeft", meshes::Box(Vec3(1)), Color::White(), {-500, 0, 10});
    });
    engine.Scenes().LoadSceneImmediate("R");
  }
};

TEST_F(RenderScene, OnlyWhatTheCameraCanSeeIsDrawn) {
  FrameData frame = render->BuildFrame();
  ASSERT_EQ(frame.passes.size(), 1u);
  EXPECT_EQ(frame.passes[0].items.size(), 1u) << "the boxes behind and far to the side are culled";
  render->debugCulling = false;
  EXPECT_EQ(render->BuildFrame().passes[0].items.size(), 3u);
}

TEST_F(RenderScene, DebugSegmentsBecomeOneCameraFacingQuadEach) {
  render->SetDebugLineSource([](std::vector<RenderSystem::DebugSegment>& out) {
    out.push_back({{-1, 0, 5}, {1, 0, 5}, Color(1, 0, 0, 1)});
    out.push_back({{0, -1, 5}, {0, 1, 5}, Color(0, 1, 0, 1)});
    out.push_back({{0, 0, 3}, {0, 0, 3}, Color(0, 0, 1, 1)});  // zero length: dropped
  });
  FrameData frame = render->BuildFrame();
  ASSERT_EQ(frame.passes[0].items.size(), 2u);
  const DrawItem& lines = frame.passes[0].items.back();
  ASSERT_NE(lines.mesh, nullptr);
  EXPECT_EQ(lines.mesh->vertices.size(), 8u);
  EXPECT_EQ(lines.mesh->indices.size(), 12u);
  // Each quad lies across its segment, facing the camera at the origin: every
  // corner of the horizontal one stays at z = 5 and close to y = 0.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(lines.mesh->vertices[i].pos.z, 5, 1e-4);
    EXPECT_LT(std::fabs(lines.mesh->vertices[i].pos.y), 0.05f);
    EXPECT_GT(std::fabs(lines.mesh->vertices[i].pos.y), 0.0f);
  }
  render->SetDebugLineSource(nullptr);
  EXPECT_EQ(render->BuildFrame().passes[0].items.size(), 1u);
}

}  // namespace
}  // namespace wr
