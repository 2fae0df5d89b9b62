#pragma once
#include "engine/core/Math.h"

namespace wr {

// The screen as the game sees it, kept up to date by the application loop
// from the platform (window size, safe area). A service of the engine.
struct Screen {
  int width = 1920;
  int height = 1080;
  // x, y, width, height in pixels, origin bottom-left (as touch layouts expect).
  Vec4 safeArea{0, 0, 1920, 1080};
  bool mobile = false;
  int nativeWidth = 1920;
  int nativeHeight = 1080;
  int qualityLevel = 2;
  float dpi = 96;

  static Screen& Get();  // the current engine's; a default one when none is set
};

}  // namespace wr
