// Renders the vehicle test track offscreen at a few moments of a scripted
// drive and writes PNGs: vehicle_track_shots [output folder].
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiLibrary.h"
#include "engine/ui/UiSystem.h"
#include "packages/vehicle/VehiclePackage.h"
#include "packages/vehicle/demo/VehicleTestTrack.h"

int main(int argc, char** argv) {
  std::filesystem::path out = argc > 1 ? argv[1] : "vehicle_shots";
  std::filesystem::create_directories(out);
  wr::AppConfig config;
  config.platform.mode = wr::PlatformConfig::Offscreen;
  // The frame counts below translate into game time at 60 frames a second: frames(150) is 2.5 s of
  // driving.
  config.fixedFrameTime = 1.0f / 60.0f;
  config.dataFolder = out / "data";
  config.firstScene = "VehicleTestTrack";
  wr::Application app(config, [](wr::Application& a) {
    wr::Engine& e = a.GetEngine();
    wr::InstallPhysics(e);
    wr::RegisterUiLibrary();
    if (!wr::UiSystem::Find()) e.AddSystem(std::make_unique<wr::UiSystem>());
    wr::RegisterVehiclePackage();
    wr::InstallDrivingBindings(a.GetInput());
    e.Scenes().RegisterScene("VehicleTestTrack", wr::BuildVehicleTestTrack);
  });
  if (!app.Start()) return 1;
  wr::Input& in = app.GetInput();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) app.Frame();
  };
  // Holds the key for one frame and leaves it up for another. The release needs its own frame so
  // that a second tap of the same key, as with V below, counts as a new press.
  auto tap = [&](wr::Key k) {
    in.OnKey(k, true);
    app.Frame();
    in.OnKey(k, false);
    app.Frame();
  };
  auto shot = [&](const char* name) {
    app.TakeScreenshot(out / name);
    app.Frame();
    std::cout << (out / name).string() << "\n";
  };
  frames(40);
  shot("1_parked.png");
  tap(wr::Key::F);
  tap(wr::Key::I);
  // W stays down through the next three shots and is let go only just before S is pressed, so the
  // car is under throttle in all of them.
  in.OnKey(wr::Key::W, true);
  frames(150);
  shot("2_driving.png");
  in.OnKey(wr::Key::D, true);
  frames(40);
  shot("3_turning.png");
  in.OnKey(wr::Key::D, false);
  tap(wr::Key::V);
  frames(20);
  shot("4_hood.png");
  tap(wr::Key::V);
  in.OnKey(wr::Key::W, false);
  in.OnKey(wr::Key::S, true);
  // 400 frames are about 6.7 s, since the car arrives here at speed and has to be braked to a stop
  // before it can back up.
  frames(400);
  shot("5_reversing.png");
  app.Shutdown();
  return 0;
}
