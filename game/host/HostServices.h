#pragma once

namespace wr {
class Scene;
}

namespace game {

// Registers the host subsystem's component types.
void RegisterHostLibrary();

// The host bridge and its reward receiver live on objects that survive scene
// loads; the installer makes sure they exist as soon as any scene has loaded
// (whatever scene the game starts in) and hears the game's moments through
// the event hub: game over reaches the host as a state notice.
class HostServices {
 public:
  static void Register();
  static void Install(wr::Scene& scene);
};

}  // namespace game
