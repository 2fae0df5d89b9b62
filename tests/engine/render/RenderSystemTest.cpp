// The scene side of rendering: what the render system hands the renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/render/components/RenderSystem.h"

namespace wr {
namespace {

// Loads one scene with a camera at the origin and three unit boxes, of which only the first is in
// view. The render system gets the null renderer, so the tests need no GL context and look at the
// FrameData from BuildFrame. render is a plain pointer because the engine takes ownership of the
// system. The library is registered before the scene is built from its components.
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
  // With culling off all three come through, which shows that the missing boxes exist and were
  // left out by culling.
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
  // The box in front plus one mesh for the lines. Two segments of 4 corners and 6 indices give 8
  // and 12; the zero-length one has no direction to span a quad along.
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
    // Above zero as well, or the quad would have no thickness and not show.
    EXPECT_GT(std::fabs(lines.mesh->vertices[i].pos.y), 0.0f);
  }
  render->SetDebugLineSource(nullptr);
  EXPECT_EQ(render->BuildFrame().passes[0].items.size(), 1u);
}


// Labels that share one material: each a quad one metre wide, 10 m ahead.
struct MergedLabels : RenderScene {
  std::shared_ptr<Material> page = std::make_shared<Material>();
  std::vector<MeshRenderer*> labels;
  // Places the labels on a grid, five to a row, with x from -2 to 2. Calls add up: page and labels
  // persist, so later labels use the same material.
  void AddLabels(int count, bool merge = true) {
    page->transparent = true;
    Scene& s = *engine.Scenes().ActiveScene();
    for (int i = 0; i < count; ++i) {
      GameObject* o = CreateMeshObject(s, "Label" + std::to_string(i), meshes::Box(Vec3(1, 0.5f, 0.01f)), Color::White(),
                                       {static_cast<float>(i % 5) - 2.0f, static_cast<float>(i / 5) * 0.6f, 10});
      auto* r = o->GetComponent<MeshRenderer>();
      r->SetMaterial(page);
      r->mergeBySharedMaterial = merge;
      labels.push_back(r);
    }
  }
  // Counts by material pointer, which leaves the scene's own boxes out.
  static int ItemsOf(const FrameData& f, const Material* m) {
    return static_cast<int>(std::count_if(f.passes[0].items.begin(), f.passes[0].items.end(),
                                          [&](const DrawItem& i) { return i.material == m; }));
  }
};

TEST_F(MergedLabels, ManyLabelsOfOneMaterialAreOneDrawInWorldSpace) {
  AddLabels(20);
  FrameData frame = render->BuildFrame();
  ASSERT_EQ(ItemsOf(frame, page.get()), 1);
  // Will point into frame.passes, so frame must stay alive and unchanged while joined is used.
  const DrawItem* joined = nullptr;
  for (const DrawItem& i : frame.passes[0].items)
    if (i.material == page.get()) joined = &i;
  EXPECT_EQ(joined->model, Mat4(1.0f)) << "vertices are already in world space";
  const Mesh& quad = *labels[0]->mesh;
  EXPECT_EQ(joined->mesh->indices.size(), 20 * quad.indices.size());
  EXPECT_EQ(joined->mesh->vertices.size(), 20 * quad.vertices.size());
  // Every label's corners are where the label stands.
  EXPECT_NEAR(joined->mesh->bounds.min.x, -2.5f, 1e-4);
  // The outermost labels stand at x = 2 and are 1 wide: 2 + 0.5.
  EXPECT_NEAR(joined->mesh->bounds.max.x, 2.5f, 1e-4);
  EXPECT_NEAR(joined->mesh->bounds.Center().z, 10, 1e-4);

  DrawList list;
  BuildDrawList(frame.passes[0], list);
  EXPECT_EQ(list.batches.size(), 2u) << "the box in front and all labels";

  // The same labels without merging: one draw each.
  AddLabels(3, false);
  // The 20 from before still share one draw; the 3 new ones add one each.
  EXPECT_EQ(ItemsOf(render->BuildFrame(), page.get()), 4);
}

TEST_F(MergedLabels, RebuildsOnlyWhenALabelMovesOrChangesAndFollowsIt) {
  AddLabels(5);
  render->BuildFrame();
  // The baseline is taken after one frame, since that frame has to build the joined mesh.
  const uint64_t built = render->MergedRebuilds();
  render->BuildFrame();
  render->BuildFrame();
  EXPECT_EQ(render->MergedRebuilds(), built) << "nothing moved";

  // The label is 0.5 high, so its top comes to 40 + 0.25. The other four keep the joined mesh in
  // view wherever this one goes.
  labels[2]->transform().SetPosition({0, 40, 10});
  FrameData moved = render->BuildFrame();
  EXPECT_EQ(render->MergedRebuilds(), built + 1);
  const DrawItem* joined = nullptr;
  for (const DrawItem& i : moved.passes[0].items)
    if (i.material == page.get()) joined = &i;
  ASSERT_NE(joined, nullptr);
  EXPECT_NEAR(joined->mesh->bounds.max.y, 40.25f, 1e-4) << "the moved label's corners moved with it";

  labels[1]->mesh->MarkChanged();
  render->BuildFrame();
  EXPECT_EQ(render->MergedRebuilds(), built + 2) << "a rebuilt label mesh";

  // The aimed label draws alone with its outline; the rest stay joined.
  labels[0]->outlined = true;
  // Label 0 now needs an item of its own: one for it, one for the other four.
  FrameData aimed = render->BuildFrame();
  EXPECT_EQ(ItemsOf(aimed, page.get()), 2);

  // Labels turned off leave the joined mesh; none left, no draw.
  for (MeshRenderer* r : labels) r->SetEnabled(false);
  FrameData none = render->BuildFrame();
  EXPECT_EQ(ItemsOf(none, page.get()), 0);
  EXPECT_EQ(render->MergedGroupCount(), 0);
}

TEST_F(MergedLabels, JoinedMeshIsCulledAsAWhole) {
  AddLabels(4);
  for (MeshRenderer* r : labels) r->transform().SetPosition({0, 0, -10});  // behind the camera
  EXPECT_EQ(ItemsOf(render->BuildFrame(), page.get()), 0);
  // The joined bounds now run from about z = -10 to 10 and reach into the view, so the three
  // labels behind the camera are submitted along with the fourth.
  labels[3]->transform().SetPosition({0, 0, 10});
  EXPECT_EQ(ItemsOf(render->BuildFrame(), page.get()), 1) << "one label in view draws the joined mesh";
}

}  // namespace
}  // namespace wr
