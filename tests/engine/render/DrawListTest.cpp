#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"

namespace wr {
namespace {

Mat4 At(float x, float y, float z) { return glm::translate(Mat4(1), Vec3(x, y, z)); }

struct Scene {
  Mesh box = meshes::Box({1, 1, 1});
  Mesh wheel = meshes::Wheel();
  Material red, blue, glass, glass2;
  Scene() {
    red.color = Color(1, 0, 0);
    blue.color = Color(0, 0, 1);
    glass.transparent = true;
    glass2.transparent = true;
  }
};

TEST(DrawList, GroupsSharedMeshAndMaterialIntoInstances) {
  Scene s;
  CameraPass pass;
  for (int i = 0; i < 5; ++i) {
    pass.items.push_back({&s.box, 0, &s.red, At(i, 0, 5)});
    pass.items.push_back({&s.box, 0, &s.blue, At(i, 1, 5)});
  }
  pass.items.push_back({&s.wheel, meshes::kWheelRim, &s.red, At(0, 2, 5)});
  pass.items.push_back({&s.wheel, meshes::kWheelTyre, &s.red, At(0, 2, 5)});
  DrawList list;
  BuildDrawList(pass, list);
  ASSERT_EQ(list.batches.size(), 4u);
  size_t instances = 0;
  for (const DrawBatch& b : list.batches) {
    instances += b.models.size();
    EXPECT_FALSE(b.outline);
    if (b.mesh == &s.box) {
      EXPECT_EQ(b.models.size(), 5u);
    }
  }
  EXPECT_EQ(instances, pass.items.size());
}

TEST(DrawList, OutlinesFollowOpaqueAndTransparentGoFarToNear) {
  Scene s;
  CameraPass pass;
  pass.position = {0, 0, 0};
  pass.items.push_back({&s.box, 0, &s.glass, At(0, 0, 3)});
  pass.items.push_back({&s.box, 0, &s.glass2, At(0, 0, 30)});
  pass.items.push_back({&s.box, 0, &s.red, At(0, 0, 10), true, true, true});
  pass.items.push_back({&s.box, 0, &s.glass, At(0, 0, 12)});
  DrawList list;
  BuildDrawList(pass, list);
  ASSERT_EQ(list.batches.size(), 4u);
  EXPECT_EQ(list.batches[0].material, &s.red);
  EXPECT_FALSE(list.batches[0].outline);
  EXPECT_EQ(list.batches[1].material, &s.red);
  EXPECT_TRUE(list.batches[1].outline);
  // Neighbours after sorting share one batch; instances keep far-to-near order.
  EXPECT_EQ(list.batches[2].material, &s.glass2);
  ASSERT_EQ(list.batches[3].models.size(), 2u);
  EXPECT_EQ(list.batches[3].models[0][3].z, 12);
  EXPECT_EQ(list.batches[3].models[1][3].z, 3);
}

TEST(DrawList, LowerQueueDrawsFirstAndBadItemsAreSkipped) {
  Scene s;
  Material sky = s.blue;
  sky.renderQueue = 1000;
  CameraPass pass;
  pass.items.push_back({&s.box, 0, &s.red, At(0, 0, 5)});
  pass.items.push_back({&s.box, 0, &sky, At(0, 0, 50)});
  pass.items.push_back({nullptr, 0, &s.red, At(0, 0, 5)});
  pass.items.push_back({&s.box, 0, nullptr, At(0, 0, 5)});
  pass.items.push_back({&s.box, 1, &s.red, At(0, 0, 5)});
  pass.items.push_back({&s.wheel, -1, &s.red, At(0, 0, 5)});
  DrawList list;
  BuildDrawList(pass, list);
  EXPECT_EQ(list.skippedItems, 4);
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_EQ(list.batches[0].material, &sky);
}

TEST(NullRenderer, CountsTheDrawCallsItWouldMake) {
  Scene s;
  auto r = CreateNullRenderer();
  ASSERT_TRUE(r->Init());
  EXPECT_TRUE(r->IsNull());
  FrameData frame{640, 360, {}, {}};
  CameraPass pass;
  for (int i = 0; i < 10; ++i) pass.items.push_back({&s.box, 0, &s.red, At(i, 0, 5)});
  pass.items.push_back({&s.box, 0, &s.blue, At(0, 0, 9), true, true, true});
  pass.items.push_back({nullptr, 0, &s.blue, At(0, 0, 9)});
  frame.passes.push_back(pass);
  frame.passes.push_back(pass);  // a second camera draws everything again
  UiBatch quad;
  quad.vertices.resize(4);
  quad.indices = {0, 1, 2, 0, 2, 3};
  frame.ui.push_back(quad);
  frame.ui.push_back(UiBatch{});  // empty batches cost nothing
  r->Render(frame);
  RenderStats st = r->Stats();
  // Per pass: red instances, blue, blue outline.
  EXPECT_EQ(st.drawCalls, 2 * 3 + 1);
  EXPECT_EQ(st.instances, 2 * 12);
  EXPECT_EQ(st.triangles, 2 * 12 * 12 + 2);
  EXPECT_EQ(st.skippedItems, 2);
  std::vector<uint8_t> px;
  int w = -1, h = -1;
  EXPECT_FALSE(r->ReadPixels(px, w, h));
  EXPECT_EQ(w, 0);
}

}  // namespace
}  // namespace wr
