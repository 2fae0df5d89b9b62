// Renders the on-foot test track offscreen and writes one screenshot:
//   fpc_track_capture out.png [frames] [walkFrames]
// The player walks forward for walkFrames frames first (W held).
#include <cstdlib>
#include <string>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "packages/fpc/FpcPackage.h"
#include "packages/fpc/demo/FpcTestTrack.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  int frames = argc > 2 ? std::atoi(argv[2]) : 30;
  int walk = argc > 3 ? std::atoi(argv[3]) : 0;
  wr::AppConfig config;
  config.platform.mode = wr::PlatformConfig::Offscreen;
  config.fixedFrameTime = 1.0f / 60;
  config.firstScene = "FpcTestTrack";
  wr::Application app(config, [](wr::Application& a) {
    wr::RegisterFpcPackage();
    wr::InstallFpcBindings(a.GetInput());
    a.GetEngine().Scenes().RegisterScene("FpcTestTrack", wr::BuildFpcTestTrack);
  });
  if (!app.Start()) return 1;
  for (int i = 0; i < frames - 1 && app.Frame(); ++i) {
    if (i == 1 && walk > 0) app.GetInput().OnKey(wr::Key::W, true);
    if (i == 1 + walk) app.GetInput().OnKey(wr::Key::W, false);
  }
  app.TakeScreenshot(argv[1]);
  app.Frame();
  app.Shutdown();
  return 0;
}
