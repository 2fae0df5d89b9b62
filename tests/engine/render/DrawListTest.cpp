#include <gtest/gtest.h>

#include <array>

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

// Front to back by each batch's bounds: what holds the camera (the room the
// player stands in, the ground chunk under it) goes by its far side, so the
// things inside it are drawn first and the room's hidden pixels fail the
// depth test instead of being shaded under them.
TEST(DrawList, OpaqueGoesNearFirstAndWhatHoldsTheCameraByItsFarSide) {
  Mesh unit = meshes::Box({1, 1, 1});
  Mesh roomShell = meshes::Box({20, 6, 20});
  Mesh groundChunk = meshes::Box({800, 1, 800});
  Material crateNear, crateFar, room, outside, ground, wall;
  CameraPass pass;
  pass.position = {0, 0, 0};
  // Submitted in an order unlike the expected one.
  pass.items.push_back({&groundChunk, 0, &ground, At(0, -3, 0)});
  pass.items.push_back({&roomShell, 0, &room, Mat4(1)});
  pass.items.push_back({&unit, 0, &outside, At(0, 0, 40)});
  pass.items.push_back({&unit, 0, &crateFar, At(0, 0, 8)});
  pass.items.push_back({&unit, 0, &crateNear, At(0, 0, 5)});
  // Scaled up, a unit box 10 m ahead is a wall 8 m across whose bounds
  // reach to 3 m from the camera: it goes before the crates.
  pass.items.push_back({&unit, 0, &wall, glm::scale(At(0, 0, 10), Vec3(8, 8, 1))});
  DrawList list;
  BuildDrawList(pass, list);
  std::vector<const Material*> order;
  for (const DrawBatch& b : list.batches) order.push_back(b.material);
  std::vector<const Material*> expected = {&wall, &crateNear, &crateFar, &room, &outside, &ground};
  EXPECT_EQ(order, expected);
}

TEST(DrawList, UiTrianglesWithoutAlphaAreLeftOut) {
  auto vertex = [](uint8_t alpha) { return UiVertex{{0, 0}, {0, 0}, PackRgba(255, 255, 255, alpha)}; };
  struct Case {
    const char* name;
    std::array<uint8_t, 3> alphas;
    bool kept;
  };
  const Case cases[] = {
      {"all_clear", {0, 0, 0}, false},
      {"one_faint_corner", {0, 1, 0}, true},
      {"last_corner_only", {0, 0, 255}, true},
      {"opaque", {255, 255, 255}, true},
  };
  for (const Case& c : cases) {
    UiBatch b;
    // An opaque triangle first, then the one under test.
    b.vertices = {vertex(255), vertex(255), vertex(255), vertex(c.alphas[0]), vertex(c.alphas[1]), vertex(c.alphas[2])};
    b.indices = {0, 1, 2, 3, 4, 5};
    std::vector<uint32_t> out = {7};  // what earlier batches appended stays
    size_t added = AppendVisibleUiTriangles(b, 10, out);
    std::vector<uint32_t> expected = {7, 10, 11, 12};
    if (c.kept) expected.insert(expected.end(), {13, 14, 15});
    EXPECT_EQ(out, expected) << c.name;
    EXPECT_EQ(added, expected.size() - 1) << c.name;
  }
}

TEST(DrawList, UiBatchIndicesMustBeWholeTrianglesInRange) {
  UiBatch b;
  b.vertices.resize(3);
  b.indices = {0, 1, 2};
  EXPECT_TRUE(UiBatchIndicesValid(b));
  b.indices = {0, 1, 3};
  EXPECT_FALSE(UiBatchIndicesValid(b));
  b.indices = {0, 1};
  EXPECT_FALSE(UiBatchIndicesValid(b));
  EXPECT_TRUE(UiBatchIndicesValid(UiBatch{}));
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
