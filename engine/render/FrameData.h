#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace wr {

// What the scene layer hands the renderer each frame. Pointers must stay
// valid for the duration of Render(); nothing is kept past it.
struct DrawItem {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  Mat4 model{1.0f};
  bool castShadows = true;
  bool receiveShadows = true;
  bool outlined = false;  // draws the material's outline around it
};

struct CameraPass {
  Mat4 view{1.0f};  // from ViewFromPose
  Mat4 proj{1.0f};
  Vec3 position{0};
  Color clearColor = Color::Black();
  bool clearColorBuffer = true;
  bool clearDepth = true;
  Vec4 viewportRect{0, 0, 1, 1};  // x, y, width, height in 0..1, origin bottom-left
  Vec3 lightDirection{0, -1, 0};  // the way the light travels
  Color lightColor = Color::White();
  Color ambient = Color(0.3f, 0.3f, 0.3f, 1.0f);
  bool fog = false;
  Color fogColor = Color(0.7f, 0.7f, 0.7f, 1.0f);
  float fogStart = 50.0f;  // world units from the camera
  float fogEnd = 300.0f;
  std::vector<DrawItem> items;
};

// rgba packed as bytes r, g, b, a in memory order (see PackRgba).
struct UiVertex {
  Vec2 pos{0};  // pixels, origin top-left
  Vec2 uv{0};
  uint32_t rgba = 0xffffffffu;
};

struct UiBatch {
  const Texture* texture = nullptr;  // nullptr = plain white
  bool coverageAlpha = false;        // R8 glyph pages: alpha = r * vertex alpha
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  bool clip = false;
  Vec4 clipRect{0};  // x, y, width, height in pixels, origin top-left
};

struct FrameData {
  int width = 0;
  int height = 0;
  std::vector<CameraPass> passes;  // in render order
  std::vector<UiBatch> ui;         // drawn after all passes, in order
};

constexpr uint32_t PackRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
         (static_cast<uint32_t>(a) << 24);
}
uint32_t PackRgba(const Color& c);
Color UnpackRgba(uint32_t rgba);

}  // namespace wr
