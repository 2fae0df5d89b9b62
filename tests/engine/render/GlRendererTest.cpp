/*
 * Renders 64 by 64 frames with the GL renderer into an offscreen EGL surface, reads the pixels
 * back and compares them with colours worked out by hand. One context serves the whole suite,
 * while each fixture test initialises a fresh renderer on it. A typical test fills a CameraPass,
 * sends it through Draw and samples the result with At and ExpectNear. Draw-call and triangle
 * counts are checked against known numbers and against the null renderer. The two tests outside
 * the fixture need no context.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Renderer.h"
#include "engine/platform/EglPbufferContext.h"

namespace wr {
namespace {

constexpr int kSize = 64;
using Rgba = std::array<int, 4>;

class GlRendererTest : public ::testing::Test {
 protected:
  // Runs once, before the first test. The cache directory goes into the environment before the
  // context exists, so that Mesa finds it when it starts; a directory already set from outside is
  // kept.
  static void SetUpTestSuite() {
    if (!std::getenv("MESA_SHADER_CACHE_DIR")) {
      auto dir = std::filesystem::temp_directory_path() / "wr_mesa_cache";
      setenv("MESA_SHADER_CACHE_DIR", dir.string().c_str(), 0);
    }
    std::string why;
    context_ = EglPbufferContext::Create(kSize, kSize, &why).release();
    if (!context_) skipReason_ = "no offscreen EGL context: " + why;
  }
  static void TearDownTestSuite() {
    delete context_;
    context_ = nullptr;
  }

  // When no context could be made, GTEST_SKIP returns here and the null context_ is not touched.
  // The context has to be current before Init, and a failed ASSERT keeps the test body from
  // running.
  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(context_->MakeCurrent());
    renderer_ = CreateGlRenderer();
    ASSERT_TRUE(renderer_->Init());
    ASSERT_FALSE(renderer_->IsNull());
  }

  // Camera at `position` looking along +Z, 60 degree view, black clear.
  static CameraPass Pass(const Vec3& position = {0, 0, -5}) {
    CameraPass p;
    p.position = position;
    // An identity rotation looks along +Z. From the default position the front of a 2-unit box at
    // the origin is 4 units away, where the view reaches 4 * tan 30 = 2.31 to each side, so the
    // corners stay clear.
    p.view = ViewFromPose(position, Quat(1, 0, 0, 0));
    p.proj = PerspectiveProjection(60, 1.0f, 0.1f, 100);
    // Blue, so a pixel that no item covers reads back as (0, 0, 255); tests that need another
    // background set their own.
    p.clearColor = Color(0, 0, 1);
    p.ambient = Color(0.2f, 0.2f, 0.2f);
    // The direction in which the light travels: +Z strikes faces whose normal is -Z, the ones that
    // look at the camera.
    p.lightDirection = {0, 0, 1};
    return p;
  }

  // Takes the frame by value because it overwrites the size, which lets callers pass 0 for it.
  // ASSERT cannot be used in a function that returns a value, hence EXPECT.
  std::vector<uint8_t> Draw(FrameData frame) {
    frame.width = frame.height = kSize;
    renderer_->Render(frame);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer_->ReadPixels(px, w, h));
    EXPECT_EQ(w, kSize);
    EXPECT_EQ(h, kSize);
    return px;
  }
  std::vector<uint8_t> Draw(const CameraPass& pass) { return Draw(FrameData{0, 0, {pass}, {}}); }

  // x, y in pixels from the top-left.
  static Rgba At(const std::vector<uint8_t>& px, int x, int y) {
    // A short or empty buffer gives -1, which no byte can hold, instead of an index past the end.
    if (px.size() < static_cast<size_t>(kSize) * kSize * 4) return {-1, -1, -1, -1};
    const uint8_t* p = &px[(static_cast<size_t>(y) * kSize + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  static void ExpectNear(const Rgba& got, const Rgba& want, int tolerance, const std::string& what) {
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(got[c], want[c], tolerance)
          << what << " channel " << c << ": got (" << got[0] << "," << got[1] << "," << got[2] << ")";
  }

  static EglPbufferContext* context_;
  static std::string skipReason_;
  std::unique_ptr<Renderer> renderer_;
};

EglPbufferContext* GlRendererTest::context_ = nullptr;
std::string GlRendererTest::skipReason_;

TEST_F(GlRendererTest, LitBoxFollowsTheLightOverTheClearColour) {
  struct Case {
    const char* name;
    Vec3 lightDirection;
    int expectedRed;  // 255 * (ambient + diffuse), clamped
  };
  // With the light from the camera, 0.2 + 1 clamps to 255; from behind only ambient is left, 0.2 *
  // 255 = 51; at 60 degrees 0.2 + 0.5 = 0.7 gives 178.5, rounded to 179.
  const Case cases[] = {
      {"light_from_camera", {0, 0, 1}, 255},
      {"light_from_behind", {0, 0, -1}, 51},
      {"light_at_60_degrees", {std::sin(60 * kDeg2Rad), 0, std::cos(60 * kDeg2Rad)}, 179},
  };
  Mesh box = meshes::Box({2, 2, 2});
  Material red;
  red.color = Color(1, 0, 0);
  for (const Case& c : cases) {
    CameraPass pass = Pass();
    pass.lightDirection = c.lightDirection;
    pass.items.push_back({&box, 0, &red, Mat4(1)});
    auto px = Draw(pass);
    ExpectNear(At(px, 32, 32), {c.expectedRed, 0, 0}, 3, c.name);
    ExpectNear(At(px, 1, 1), {0, 0, 255}, 0, std::string(c.name) + " corner");
  }
}

TEST_F(GlRendererTest, StretchedAndShearedModelsLightTheirFacesByTheTrueNormal) {
  // The face towards the camera stays the plane z = -1 under each model, so
  // it must light like the plain box: ambient 0.2 + cos 60 = 0.7 of red. A
  // normal carried by the model itself would tilt under the shear.
  Mat4 shear(1);
  // glm stores columns, so this sets where the z axis goes. The front face shifts to x from -1.8
  // to 0.2 and still covers the centre pixel. Its normal carried by the model would become (-0.8,
  // 0, -1), which the light meets almost head-on: 0.2 + 0.93 would clamp to 255 instead of 179.
  shear[2] = Vec4(0.8f, 0, 1, 0);  // x' = x + 0.8 z
  Mat4 stretched = glm::scale(Mat4(1), Vec3(3, 0.5f, 1));
  Mat4 tiny = glm::scale(Mat4(1), Vec3(0.01f));
  struct Case {
    const char* name;
    Mat4 model;
    float cameraZ;
  };
  const Case cases[] = {
      {"plain", Mat4(1), -5},
      {"sheared", shear, -5},
      {"stretched", stretched, -5},
      {"sheared_and_stretched", stretched * shear, -5},
      {"tiny", tiny, -0.05f},
  };
  Mesh box = meshes::Box({2, 2, 2});
  Material red;
  red.color = Color(1, 0, 0);
  for (const Case& c : cases) {
    CameraPass pass = Pass({0, 0, c.cameraZ});
    // The tiny box shows its face only 0.04 units from the camera, and the usual near plane of 0.1
    // would clip it away.
    pass.proj = PerspectiveProjection(60, 1.0f, 0.001f, 100);
    pass.lightDirection = {std::sin(60 * kDeg2Rad), 0, std::cos(60 * kDeg2Rad)};
    pass.items.push_back({&box, 0, &red, c.model});
    ExpectNear(At(Draw(pass), 32, 32), {179, 0, 0}, 3, c.name);
  }
}

TEST_F(GlRendererTest, OffscreenPictureLeavesTheWindowFrameAlone) {
  // The window's frame: the clear colour only.
  std::vector<uint8_t> window = Draw(Pass());
  RenderStats windowStats = renderer_->Stats();

  // A picture of another size: a red box on a green backdrop, wider than tall.
  Mesh box = meshes::Box({1, 1, 1});
  Material red;
  red.shader = ShaderKind::Unlit;
  red.color = Color(1, 0, 0);
  CameraPass pass = Pass();
  pass.clearColor = Color(0, 1, 0);
  // Aspect 2 matches the 40 by 20 picture. The box's face, 4.5 units away, reaches about 1.9
  // pixels from the centre, so the corner keeps the green backdrop.
  pass.proj = PerspectiveProjection(60, 2.0f, 0.1f, 100);
  pass.items.push_back({&box, 0, &red, Mat4(1)});
  constexpr int kW = 40, kH = 20;
  std::vector<uint8_t> picture;
  ASSERT_TRUE(renderer_->RenderToPixels(FrameData{kW, kH, {pass}, {}}, picture));
  ASSERT_EQ(picture.size(), static_cast<size_t>(kW) * kH * 4);
  auto at = [&](int x, int y) {
    const uint8_t* p = &picture[(static_cast<size_t>(y) * kW + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  ExpectNear(at(kW / 2, kH / 2), {255, 0, 0}, 0, "picture centre");
  ExpectNear(at(1, 1), {0, 255, 0}, 0, "picture corner");

  // A screenshot taken now still reads the window's frame, at its size.
  std::vector<uint8_t> again;
  // No Render comes between the picture and this read, which must return the earlier frame byte
  // for byte. The offscreen draw may therefore change neither the window's pixels nor its size.
  int w = 0, h = 0;
  ASSERT_TRUE(renderer_->ReadPixels(again, w, h));
  EXPECT_EQ(w, kSize);
  EXPECT_EQ(h, kSize);
  EXPECT_EQ(again, window);
  EXPECT_EQ(renderer_->Stats().drawCalls, windowStats.drawCalls);
  // And the next window frame draws where it did before.
  auto next = Draw(Pass());
  ExpectNear(At(next, 32, 32), {0, 0, 255}, 0, "window after the picture");
}

TEST(NullRendererOffscreen, DrawsNoPicture) {
  auto renderer = CreateNullRenderer();
  std::vector<uint8_t> picture;
  EXPECT_FALSE(renderer->RenderToPixels(FrameData{8, 8, {}, {}}, picture));
  EXPECT_TRUE(picture.empty());
}

TEST_F(GlRendererTest, OutlineSurroundsOnlyOutlinedItems) {
  Mesh box = meshes::Box({1, 1, 1});
  Material m;
  m.shader = ShaderKind::Unlit;
  m.color = Color(1, 0, 0);
  m.outlineColor = Color(0, 1, 0);
  m.outlineWidth = 0.3f;
  for (bool outlined : {false, true}) {
    CameraPass pass = Pass();
    pass.items.push_back({&box, 0, &m, Mat4(1), true, true, outlined});
    auto px = Draw(pass);
    const char* what = outlined ? "outlined" : "plain";
    ExpectNear(At(px, 32, 32), {255, 0, 0}, 0, std::string(what) + " centre");
    // Just outside the box's silhouette on each side.
    for (Vec3 p : {Vec3(0.65f, 0, -0.5f), Vec3(-0.65f, 0, -0.5f), Vec3(0, 0.65f, -0.5f), Vec3(0, -0.65f, -0.5f)}) {
      // The points lie in the plane of the front face, 0.15 beyond its edge. On screen the edge is
      // about 6 pixels from the centre and the points 8, so they can hit only an outline or the
      // clear colour.
      Vec3 s = WorldToScreen(pass.view, pass.proj, pass.viewportRect, kSize, kSize, p);
      ExpectNear(At(px, static_cast<int>(s.x), static_cast<int>(s.y)), outlined ? Rgba{0, 255, 0} : Rgba{0, 0, 255}, 0,
                 what);
    }
  }
}

TEST_F(GlRendererTest, LinearFogBlendsByDistance) {
  struct Case {
    const char* name;
    float faceDistance;
    bool fog;
    int expected;  // white faded towards black fog, fog from 5 to 30
  };
  // Linear fog takes (distance - 5) / 25 of the fog colour. At 19 that is 14 / 25 = 0.56, which
  // leaves 0.44 * 255 = 112 of the white; at 4 nothing is lost and at 40 nothing is left.
  const Case cases[] = {
      {"fog_off", 19, false, 255},
      {"before_fog_start", 4, true, 255},
      {"inside_fog", 19, true, static_cast<int>(255 * (1 - 14.0f / 25.0f) + 0.5f)},
      {"past_fog_end", 40, true, 0},
  };
  Mesh box = meshes::Box({2, 2, 2});
  Material white;
  white.shader = ShaderKind::Unlit;
  for (const Case& c : cases) {
    CameraPass pass = Pass({0, 0, 0});
    // Grey, so a face faded to black can be told from a face that was not drawn.
    pass.clearColor = Color(0.5f, 0.5f, 0.5f);
    pass.fog = c.fog;
    pass.fogColor = Color::Black();
    pass.fogStart = 5;
    pass.fogEnd = 30;
    // The box is 2 deep, so its centre goes one unit beyond the wanted face distance.
    pass.items.push_back({&box, 0, &white, glm::translate(Mat4(1), Vec3(0, 0, c.faceDistance + 1))});
    auto px = Draw(pass);
    ExpectNear(At(px, 32, 32), {c.expected, c.expected, c.expected}, 3, c.name);
  }
}

// Light and fog are worked out per corner, and for one-sided surfaces the
// whole colour is: the pixel must still come out as texel * colour * light,
// faded into the fog colour, and a two-sided surface seen from behind must
// be lit by its back.
TEST_F(GlRendererTest, EveryKindLightsAndFogsItsVisibleSide) {
  const float cos60 = 0.5f;
  const Color fogColor(0, 0, 1);
  const Color texel(1, 128 / 255.0f, 0);
  struct Case {
    const char* name;
    ShaderKind kind;
    bool doubleSided;
    bool inside;  // camera inside the box, looking at the far face's back
    bool fog;
  };
  const Case cases[] = {
      {"lit_front", ShaderKind::LitColor, false, false, false},
      {"lit_front_fogged", ShaderKind::LitColor, false, false, true},
      {"lit_one_sided_back_is_culled", ShaderKind::LitColor, false, true, false},
      {"lit_two_sided_back", ShaderKind::LitColor, true, true, true},
      {"lit_two_sided_front", ShaderKind::LitColor, true, false, true},
      {"lit_textured_fogged", ShaderKind::LitTextured, false, false, true},
      {"lit_textured_two_sided_back", ShaderKind::LitTextured, true, true, true},
      {"unlit_textured_fogged", ShaderKind::UnlitTextured, false, false, true},
      {"unlit_two_sided_back", ShaderKind::Unlit, true, true, true},
  };
  Texture tex(2, 2, TextureFormat::RGBA8);
  for (size_t i = 0; i < tex.pixels.size(); i += 4) {
    tex.pixels[i] = 255;
    tex.pixels[i + 1] = 128;
    tex.pixels[i + 3] = 255;
  }
  tex.filter = TextureFilter::Nearest;
  // The texture lives on the stack, so the shared pointer gets a deleter that does nothing. The
  // materials that hold it are local to the loop and go first.
  auto texPtr = std::shared_ptr<Texture>(&tex, [](Texture*) {});
  const float d = 15;  // camera to the face that shows
  Mesh outer = meshes::Box({2, 2, 2});
  Mesh room = meshes::Box({4, 4, 2 * d});
  for (const Case& c : cases) {
    Material m;
    m.shader = c.kind;
    m.doubleSided = c.doubleSided;
    if (c.kind == ShaderKind::LitTextured || c.kind == ShaderKind::UnlitTextured) m.texture = texPtr;
    CameraPass pass = Pass({0, 0, 0});
    pass.clearColor = Color(0.5f, 0.5f, 0.5f);
    pass.lightDirection = {std::sin(60 * kDeg2Rad), 0, std::cos(60 * kDeg2Rad)};
    pass.fog = c.fog;
    pass.fogColor = fogColor;
    pass.fogStart = 5;
    pass.fogEnd = 25;
    pass.items.push_back({c.inside ? &room : &outer, 0, &m, glm::translate(Mat4(1), Vec3(0, 0, c.inside ? 0 : d + 1))});
    auto px = Draw(pass);
    // A one-sided wall seen from inside is culled, so the grey clear colour shows: 0.5 * 255 =
    // 127.5, read as 128.
    if (c.inside && !c.doubleSided) {
      ExpectNear(At(px, 32, 32), {128, 128, 128}, 1, c.name);
      continue;
    }
    bool lit = c.kind == ShaderKind::LitColor || c.kind == ShaderKind::LitTextured;
    bool textured = c.kind == ShaderKind::LitTextured || c.kind == ShaderKind::UnlitTextured;
    // The face seen head-on: its centre pixel carries the corners' fog.
    float corner = c.inside ? std::sqrt(d * d + 8) : std::sqrt(d * d + 2);
    // A corner of the outer box's face is 1 off in both x and y, a corner of the room's wall 2
    // off, so the squares add up to 2 or 8. For the outer box sqrt(227) = 15.07 gives f = 10.07 /
    // 20 = 0.503.
    float f = c.fog ? Clamp01((corner - 5) / 20) : 0;
    // Both visible sides come to 0.7. The room's far wall has an outward normal of +Z, along the
    // light, so lighting its back with that normal unturned would leave the ambient 0.2.
    float light = lit ? std::min(1.0f, 0.2f + cos60) : 1.0f;
    Color base = textured ? texel : Color::White();
    // Light scales the surface's share only, not the fog. For the fogged lit front, red is 255 *
    // 0.7 * 0.497 = 89, and blue adds 255 * 0.503 of fog to reach 217.
    auto channel = [&](float b, float fogC) { return static_cast<int>(255 * (b * light * (1 - f) + fogC * f) + 0.5f); };
    ExpectNear(At(px, 32, 32), {channel(base.r, fogColor.r), channel(base.g, fogColor.g), channel(base.b, fogColor.b)}, 3,
               c.name);
  }
}

TEST_F(GlRendererTest, TransparentItemsBlendOverOpaqueWhateverTheSubmissionOrder) {
  Mesh box = meshes::Box({2, 2, 2});
  Material red, glass;
  red.shader = glass.shader = ShaderKind::Unlit;
  red.color = Color(1, 0, 0);
  glass.color = Color(1, 1, 1, 0.5f);
  glass.transparent = true;
  CameraPass pass = Pass();
  // The glass is nearer but submitted first. Drawn in that order it would blend with the blue
  // clear colour; drawn after the red it gives half white and half red, (255, 128, 128).
  pass.items.push_back({&box, 0, &glass, glm::translate(Mat4(1), Vec3(0, 0, -2))});
  pass.items.push_back({&box, 0, &red, Mat4(1)});
  auto px = Draw(pass);
  ExpectNear(At(px, 32, 32), {255, 128, 128}, 3, "glass over red");
}

TEST_F(GlRendererTest, UiCoverageBatchDrawsWhereItsVerticesAreAndClips) {
  // One byte per texel, used as coverage, while the ink's colour comes from the vertices. The quad
  // spans x from 8 to 40, so the covered texel fills 8 to 24 and the empty one 24 to 40.
  Texture glyphs(2, 1, TextureFormat::R8);
  glyphs.pixels = {255, 0};  // left texel covered, right one empty
  glyphs.filter = TextureFilter::Nearest;
  struct Case {
    const char* name;
    bool clip;
    int x, y;
    Rgba expected;
  };
  const Rgba ink{255, 200, 0}, black{0, 0, 0};
  const Case cases[] = {
      {"covered_half", false, 12, 10, ink},   {"empty_half", false, 36, 10, black},
      {"below_quad", false, 12, 50, black},   {"left_of_quad", false, 4, 10, black},
      {"inside_clip", true, 12, 10, ink},     {"outside_clip", true, 20, 10, black},
  };
  for (const Case& c : cases) {
    CameraPass clearOnly = Pass();
    clearOnly.clearColor = Color::Black();
    UiBatch batch;
    batch.texture = &glyphs;
    batch.coverageAlpha = true;
    uint32_t rgba = PackRgba(255, 200, 0, 255);
    batch.vertices = {{{8, 4}, {0, 0}, rgba}, {{40, 4}, {1, 0}, rgba}, {{40, 20}, {1, 1}, rgba}, {{8, 20}, {0, 1}, rgba}};
    batch.indices = {0, 1, 2, 0, 2, 3};
    batch.clip = c.clip;
    // Cuts at x = 16. The sample at x = 20 lies in the covered half, so only the clip can make it
    // black.
    batch.clipRect = {0, 0, 16, 64};
    auto px = Draw(FrameData{0, 0, {clearOnly}, {batch}});
    ExpectNear(At(px, c.x, c.y), c.expected, 2, c.name);
  }
}

// Invisible touch areas (alpha 0 everywhere) are left out of the UI draw;
// the picture must be exactly what drawing them would give, a triangle
// with one visible corner must still draw, and both backends must count the
// same calls.
TEST_F(GlRendererTest, InvisibleUiTrianglesDrawNothingAndCostNoCall) {
  auto quad = [](UiBatch& b, float x0, float y0, float x1, float y1, std::array<uint8_t, 4> alpha) {
    auto base = static_cast<uint32_t>(b.vertices.size());
    b.vertices.push_back({{x0, y0}, {0, 0}, PackRgba(255, 0, 0, alpha[0])});
    b.vertices.push_back({{x1, y0}, {0, 0}, PackRgba(255, 0, 0, alpha[1])});
    b.vertices.push_back({{x1, y1}, {0, 0}, PackRgba(255, 0, 0, alpha[2])});
    b.vertices.push_back({{x0, y1}, {0, 0}, PackRgba(255, 0, 0, alpha[3])});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) b.indices.push_back(base + i);
  };
  UiBatch lookPad;  // clear over the whole view
  quad(lookPad, 0, 0, kSize, kSize, {0, 0, 0, 0});
  UiBatch mixed;  // a clear catch zone, a solid button and a fade to one corner
  quad(mixed, 0, 0, kSize, kSize, {0, 0, 0, 0});
  quad(mixed, 8, 8, 24, 24, {255, 255, 255, 255});
  // The visible corner is number 2, shared by both triangles, so neither may be dropped. At (60,
  // 60) the fade has reached 28.5 / 32 of full red, about 227.
  quad(mixed, 32, 32, 64, 64, {0, 0, 255, 0});
  CameraPass clearOnly = Pass();
  clearOnly.clearColor = Color::Black();
  FrameData frame{kSize, kSize, {clearOnly}, {lookPad, mixed}};
  auto px = Draw(frame);
  ExpectNear(At(px, 16, 16), {255, 0, 0}, 0, "solid button");
  ExpectNear(At(px, 40, 16), {0, 0, 0}, 0, "under the clear areas");
  Rgba faded = At(px, 60, 60);
  EXPECT_GT(faded[0], 128) << "the fade shows near its visible corner";
  RenderStats gl = renderer_->Stats();
  auto null = CreateNullRenderer();
  null->Render(frame);
  // The look pad's batch vanishes whole, and the mixed one keeps 4 of its 6 triangles: two of the
  // button, two of the fade.
  EXPECT_EQ(gl.drawCalls, 1);
  EXPECT_EQ(gl.triangles, 4);
  EXPECT_EQ(null->Stats().drawCalls, gl.drawCalls);
  EXPECT_EQ(null->Stats().triangles, gl.triangles);
}

TEST_F(GlRendererTest, DestroyedAndEditedMeshesNeverShowStaleGeometry) {
  Material red;
  red.shader = ShaderKind::Unlit;
  red.color = Color(1, 0, 0);
  auto big = std::make_unique<Mesh>(meshes::Box({20, 20, 1}));
  CameraPass pass = Pass();
  pass.items.push_back({big.get(), 0, &red, Mat4(1)});
  ExpectNear(At(Draw(pass), 1, 1), {255, 0, 0}, 0, "big box fills the view");

  big.reset();
  // A fresh mesh may well reuse the freed address; it must not inherit the old upload.
  auto small = std::make_unique<Mesh>(meshes::Box({0.5f, 0.5f, 0.5f}));
  pass.items[0].mesh = small.get();
  auto px = Draw(pass);
  ExpectNear(At(px, 1, 1), {0, 0, 255}, 0, "small box leaves the corner clear");
  ExpectNear(At(px, 32, 32), {255, 0, 0}, 0, "small box centre");

  // Grows the box from 0.5 to 20 units in place. Writing to the vertices alone tells nobody;
  // MarkChanged is what announces the edit.
  for (Vertex& v : small->vertices) v.pos *= Vec3(40, 40, 1);
  small->MarkChanged();
  ExpectNear(At(Draw(pass), 1, 1), {255, 0, 0}, 0, "edited mesh re-uploaded");

  pass.items.clear();
  small.reset();
  Draw(pass);  // frees the GPU copy of the destroyed mesh
  EXPECT_EQ(renderer_->Stats().drawCalls, 0);
}

TEST_F(GlRendererTest, InstancedBatchesMatchTheNullRenderersCount) {
  Mesh box = meshes::Box({0.3f, 0.3f, 0.3f});
  Mesh cyl = meshes::Cylinder(0.2f, 0.4f, 8);
  Material a, b;
  a.color = Color(1, 0, 0);
  b.color = Color(0, 1, 0);
  CameraPass pass = Pass();
  // The mesh alternates with i % 2 and the material goes by i % 3, so all four pairs occur and 30
  // items need 4 instanced draws. The 6 by 5 grid is 7 units away, where the view reaches 4.04 to
  // each side, and fits inside it.
  for (int i = 0; i < 30; ++i) {
    Mat4 model = glm::translate(Mat4(1), Vec3((i % 6) - 2.5f, (i / 6) - 2.0f, 2));
    pass.items.push_back({i % 2 ? &box : &cyl, 0, i % 3 ? &a : &b, model});
  }
  FrameData frame{kSize, kSize, {pass}, {}};
  auto null = CreateNullRenderer();
  null->Render(frame);
  renderer_->Render(frame);
  EXPECT_EQ(renderer_->Stats().drawCalls, 4);
  EXPECT_EQ(renderer_->Stats().drawCalls, null->Stats().drawCalls);
  EXPECT_EQ(renderer_->Stats().triangles, null->Stats().triangles);
  // Every instance landed somewhere: count lit pixels in the six columns.
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer_->ReadPixels(px, w, h));
  int drawn = 0;
  // Neither material has any blue and the clear colour is full blue, so low blue marks a covered
  // pixel. The limit of 120 asks for more than four pixels an item on average.
  for (size_t i = 0; i < px.size(); i += 4) drawn += px[i + 2] < 128;
  EXPECT_GT(drawn, 30 * 4);
}

TEST(GlRendererNoContext, RenderWithoutInitIsHarmless) {
  LogCapture log;
  Log::SetConsoleEnabled(false);
  // Init is left out on purpose. Two renders must log one error between them, not one each, and
  // the failed read must add none.
  auto r = CreateGlRenderer();
  FrameData frame{32, 32, {CameraPass{}}, {}};
  r->Render(frame);
  r->Render(frame);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_FALSE(r->ReadPixels(px, w, h));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  Log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace wr
