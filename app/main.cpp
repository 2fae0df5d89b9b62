// Wasteland Road: the game binary.
#include <chrono>
#include <iostream>
#include <random>
#include <string>

#include "content/Game.h"
#include "engine/app/Application.h"
#include "engine/app/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace {
void Usage(std::ostream& out) {
  out << "wasteland-road [--headless|--offscreen|--window] [--frames N] [--scene NAME]\n"
         "               [--data DIR] [--fps N] [--size WxH] [--screenshot FILE] [--seed N]\n"
         "Exits 0 after a normal quit, 1 when the game cannot start or save a\n"
         "requested screenshot, 2 on bad arguments.\n";
}
// Every launch plays its own road: the device's entropy, mixed with the clock
// in case that source is a fixed sequence on some platform.
uint64_t FreshSeed() {
  std::random_device device;
  uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
  return seed ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}
}  // namespace

int main(int argc, char** argv) {
  wr::CommandLine args;
  std::string error;
  if (!wr::ParseCommandLine(argc, argv, {.frames = true, .screenshot = true}, args, error)) {
    std::cerr << "wasteland-road: " << error << "\n";
    Usage(std::cerr);
    return 2;
  }
  if (args.help) {
    Usage(std::cout);
    return 0;
  }
  wr::AppConfig config = args.config;
  if (!args.seedGiven) config.seed = FreshSeed();
  wr::Log::Info("App: run seed " + std::to_string(config.seed));
  if (config.firstScene.empty()) config.firstScene = game::FirstScene();
  wr::Application app(config, game::RegisterGameContent);
  if (!app.Start()) return 1;
  if (!args.screenshot.empty()) {
    // Let the scene settle, then capture one frame and stop.
    int settle = args.frames > 0 ? args.frames : 30;
    for (int i = 0; i < settle - 1 && app.Frame(); ++i) {
    }
    app.TakeScreenshot(args.screenshot);
    app.Frame();
    bool saved = app.LastScreenshotSaved();
    app.Shutdown();
    return saved ? 0 : 1;
  }
  return app.Run(args.frames);
}
