#pragma once
#include <string>

namespace wr {

struct PlatformConfig {
  // Auto: a window when a display is available, otherwise headless.
  // Offscreen: a real GLES 3 context without any display server (screenshots, CI).
  // Headless: no SDL video and no GL at all.
  enum Mode { Auto, Window, Offscreen, Headless };

  std::string title = "荒原公路";
  int width = 1280, height = 720;  // window or offscreen surface, pixels
  Mode mode = Auto;
  bool vsync = true;
  int headlessWidth = 1920, headlessHeight = 1080;
  // Set by --size: the sizes above were asked for and a simulated device keeps them.
  bool explicitSize = false;
  double targetFps = 60;  // used to pace frames when vsync is off or unavailable
};

const char* ModeName(PlatformConfig::Mode mode);

}  // namespace wr
