#pragma once
#include "engine/core/Math.h"

namespace wr {

// The camera a screen-space-camera canvas is drawn with, and the one screen
// point conversions use for it. Game code copies its camera's pose here
// every frame (the UI module does not depend on the render components).
struct UiCamera {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float fovYDegrees = 60.0f;
  float nearPlane = 0.1f;
  float farPlane = 1000.0f;
  Vec4 viewportRect{0, 0, 1, 1};  // 0..1, origin bottom-left
  int screenWidth = 1920;         // pixels
  int screenHeight = 1080;

  Mat4 View() const;
  Mat4 Proj() const;
  float ViewportPixelWidth() const { return viewportRect.z * static_cast<float>(screenWidth); }
  float ViewportPixelHeight() const { return viewportRect.w * static_cast<float>(screenHeight); }
};

}  // namespace wr
