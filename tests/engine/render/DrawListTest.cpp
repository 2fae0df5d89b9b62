#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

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

TEST(DrawList, UiTextureCellsReachOneTexelPastTheirEdges) {
  // One shown texel in a 32 x 8 page of 8-texel cells: the cells whose
  // texels or one-texel border hold it are shown, no others.
  struct Case {
    int x;
    std::vector<int> shownCols;
  };
  const Case cases[] = {{0, {0}}, {7, {0, 1}}, {8, {0, 1}}, {9, {1}}, {15, {1, 2}}, {31, {3}}};
  for (TextureFormat format : {TextureFormat::RGBA8, TextureFormat::R8}) {
    for (const Case& c : cases) {
      Texture t(32, 8, format);
      int bpp = Texture::BytesPerPixel(format);
      // Colour without alpha shows nothing; only alpha (an R8 page's coverage) counts.
      if (format == TextureFormat::RGBA8) t.pixels[0] = t.pixels[1] = 255;
      t.pixels[static_cast<size_t>(4 * 32 + c.x) * bpp + (bpp - 1)] = 9;
      UiTextureCells cells = BuildUiTextureCells(t, 8);
      ASSERT_EQ(cells.cols, 4);
      ASSERT_EQ(cells.rows, 1);
      std::vector<int> shown;
      for (int col = 0; col < cells.cols; ++col)
        if (cells.Shown(col, 0)) shown.push_back(col);
      EXPECT_EQ(shown, c.shownCols) << "texel " << c.x << (format == TextureFormat::R8 ? " R8" : " RGBA8");
    }
  }
  EXPECT_TRUE(BuildUiTextureCells(Texture{}, 8).shown.empty());
}

// A sprite drawn from a ring texture, trimmed to its shown cells, must still
// cover every pixel whose filtered texel has alpha exactly once (no hole, no
// double blend) and leave out only pixels that would blend alpha 0.
struct RingSprite {
  static constexpr int kTexels = 64, kPixels = 320;
  Texture ring{kTexels, kTexels, TextureFormat::RGBA8};
  UiTextureCells cells;
  RingSprite() {
    for (int y = 0; y < kTexels; ++y)
      for (int x = 0; x < kTexels; ++x) {
        float d = glm::length(Vec2(x + 0.5f, y + 0.5f) - Vec2(kTexels / 2.0f));
        ring.pixels[(static_cast<size_t>(y) * kTexels + x) * 4 + 3] = d >= 22 && d <= 31 ? 200 : 0;
      }
    cells = BuildUiTextureCells(ring, 8);
  }
  static UiBatch Quad(Vec2 uv0, Vec2 uv1, uint32_t rgba = PackRgba(255, 255, 255, 255)) {
    UiBatch b;
    float p = kPixels;
    b.vertices = {{{0, 0}, uv0, rgba}, {{0, p}, {uv0.x, uv1.y}, rgba}, {{p, p}, uv1, rgba}, {{p, 0}, {uv1.x, uv0.y}, rgba}};
    b.indices = {0, 1, 2, 0, 2, 3};
    return b;
  }
  // Whether linear filtering at this texel coordinate reaches a texel with alpha.
  bool Reaches(Vec2 t) const {
    for (float dy : {-0.5f, 0.5f})
      for (float dx : {-0.5f, 0.5f}) {
        int x = std::clamp(static_cast<int>(std::floor(t.x + dx)), 0, kTexels - 1);
        int y = std::clamp(static_cast<int>(std::floor(t.y + dy)), 0, kTexels - 1);
        if (ring.pixels[(static_cast<size_t>(y) * kTexels + x) * 4 + 3] != 0) return true;
      }
    return false;
  }
};

int Covering(const std::vector<UiVertex>& v, const std::vector<uint32_t>& idx, Vec2 p, Vec2* uv) {
  int n = 0;
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const UiVertex &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
    auto cross = [](Vec2 o, Vec2 e, Vec2 q) { return (e.x - o.x) * (q.y - o.y) - (e.y - o.y) * (q.x - o.x); };
    float area = cross(a.pos, b.pos, c.pos);
    float w0 = cross(b.pos, c.pos, p) / area, w1 = cross(c.pos, a.pos, p) / area, w2 = cross(a.pos, b.pos, p) / area;
    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
    ++n;
    *uv = a.uv * w0 + b.uv * w1 + c.uv * w2;
  }
  return n;
}

TEST(DrawList, TrimmedUiSpriteCoversEveryShownPixelOnce) {
  RingSprite s;
  struct Case {
    const char* name;
    Vec2 uv0, uv1;
  };
  const Case cases[] = {
      {"whole", {0, 0}, {1, 1}},
      {"mirrored", {1, 0}, {0, 1}},
      {"upside_down", {0, 1}, {1, 0}},
      {"part_of_a_page", {0.125f, 0.25f}, {0.875f, 0.75f}},
  };
  for (const Case& c : cases) {
    UiBatch b = RingSprite::Quad(c.uv0, c.uv1);
    std::vector<UiVertex> verts = {UiVertex{}};  // an earlier batch's vertex stays first
    std::vector<uint32_t> idx;
    size_t added = AppendTrimmedUiTriangles(b, &s.cells, verts, idx);
    EXPECT_EQ(added, idx.size()) << c.name;
    EXPECT_GT(idx.size(), 6u) << c.name << ": the ring's middle and corners are cut away";
    int covered = 0;
    for (int y = 0; y < RingSprite::kPixels; ++y)
      for (int x = 0; x < RingSprite::kPixels; ++x) {
        // Just off the centre, so that no sample lies on a shared edge (a
        // rasteriser's fill rule gives those to one side only).
        Vec2 centre(x + 0.5013f, y + 0.4987f), uv;
        int n = Covering(verts, idx, centre, &uv);
        ASSERT_LE(n, 1) << c.name << " pixel " << x << "," << y << " is blended twice";
        covered += n;
        Vec2 expectedUv = c.uv0 + (c.uv1 - c.uv0) * centre / float(RingSprite::kPixels);
        if (n == 1) {
          ASSERT_NEAR(uv.x, expectedUv.x, 1e-5f) << c.name;
          ASSERT_NEAR(uv.y, expectedUv.y, 1e-5f) << c.name;
        } else {
          ASSERT_FALSE(s.Reaches(expectedUv * float(RingSprite::kTexels)))
              << c.name << " pixel " << x << "," << y << " shows the ring but was cut";
        }
      }
    EXPECT_LT(covered, RingSprite::kPixels * RingSprite::kPixels * 9 / 10) << c.name;
  }
}

TEST(DrawList, UiTrianglesThatAreNoSpriteQuadAreKeptWhole) {
  RingSprite s;
  Texture empty(64, 64, TextureFormat::RGBA8);
  UiTextureCells none = BuildUiTextureCells(empty, 8);
  Texture solid(64, 64, TextureFormat::RGBA8);
  std::fill(solid.pixels.begin(), solid.pixels.end(), uint8_t{255});
  UiTextureCells full = BuildUiTextureCells(solid, 8);
  UiBatch gradient = RingSprite::Quad({0, 0}, {1, 1});
  gradient.vertices[2].rgba = PackRgba(0, 0, 0, 255);  // cutting it would bend the colour ramp
  UiBatch small = RingSprite::Quad({0, 0}, {1, 1});
  for (UiVertex& v : small.vertices) v.pos *= 0.1f;  // 32 px: not worth cutting
  UiBatch tiled = RingSprite::Quad({0, 0}, {3, 1});  // a repeating texture
  UiBatch lone = RingSprite::Quad({0, 0}, {1, 1});
  lone.indices = {0, 1, 2};
  struct Case {
    const char* name;
    const UiBatch& batch;
    const UiTextureCells* cells;
    std::vector<uint32_t> expected;  // indices, the batch's vertices starting at 1
  };
  const Case cases[] = {
      {"no_cells", RingSprite::Quad({0, 0}, {1, 1}), nullptr, {1, 2, 3, 1, 3, 4}},
      {"every_cell_shown", RingSprite::Quad({0, 0}, {1, 1}), &full, {1, 2, 3, 1, 3, 4}},
      {"no_cell_shown", RingSprite::Quad({0, 0}, {1, 1}), &none, {}},
      {"gradient", gradient, &s.cells, {1, 2, 3, 1, 3, 4}},
      {"small", small, &s.cells, {1, 2, 3, 1, 3, 4}},
      {"repeating", tiled, &s.cells, {1, 2, 3, 1, 3, 4}},
      {"lone_triangle", lone, &s.cells, {1, 2, 3}},
      {"invisible_quad", RingSprite::Quad({0, 0}, {1, 1}, PackRgba(255, 255, 255, 0)), &full, {}},
  };
  for (const Case& c : cases) {
    std::vector<UiVertex> verts = {UiVertex{}};
    std::vector<uint32_t> idx;
    EXPECT_EQ(AppendTrimmedUiTriangles(c.batch, c.cells, verts, idx), c.expected.size()) << c.name;
    EXPECT_EQ(idx, c.expected) << c.name;
    EXPECT_EQ(verts.size(), 1 + c.batch.vertices.size()) << c.name << ": no new corners";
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
