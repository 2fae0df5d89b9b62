// Wasteland Road: the game binary.
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/app/Application.h"
#include "content/Game.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace {
void Usage() {
  std::cout << "wasteland-road [--headless|--offscreen|--window] [--frames N] [--scene NAME]\n"
               "               [--data DIR] [--fps N] [--screenshot FILE]\n";
}
}  // namespace

int main(int argc, char** argv) {
  wr::AppConfig config;
  int frames = -1;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (a == "--headless") config.platform.mode = wr::PlatformConfig::Headless;
    else if (a == "--offscreen") config.platform.mode = wr::PlatformConfig::Offscreen;
    else if (a == "--window") config.platform.mode = wr::PlatformConfig::Window;
    else if (a == "--frames") frames = std::atoi(next().c_str());
    else if (a == "--scene") config.firstScene = next();
    else if (a == "--data") config.dataFolder = next();
    else if (a == "--fps") config.fixedFrameTime = 1.0f / std::max(1, std::atoi(next().c_str()));
    else if (a == "--screenshot") screenshot = next();
    else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      std::cerr << "wasteland-road: unknown argument " << a << "\n";
      Usage();
      return 2;
    }
  }
  if (config.firstScene.empty()) config.firstScene = game::FirstScene();
  wr::Application app(config, game::RegisterGameContent);
  if (!app.Start()) return 1;
  if (!screenshot.empty()) {
    // Let the scene settle, then capture one frame and stop.
    int settle = frames > 0 ? frames : 30;
    for (int i = 0; i < settle - 1 && app.Frame(); ++i) {
    }
    app.TakeScreenshot(screenshot);
    app.Frame();
    app.Shutdown();
    return 0;
  }
  return app.Run(frames);
}
