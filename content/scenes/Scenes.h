#pragma once

namespace wr {
class Engine;
class GameObject;
class Scene;
}  // namespace wr

namespace content {

// "1StartScene": the loader with its progress bar "Canvas/BarThinGreen".
void BuildLoaderScene(wr::Scene& scene);
// "Menu": title, Continue / Play / New game, the lifetime odometer and the
// "Settings" and "Inventory" panels under the root canvas "Canvas".
void BuildMenuScene(wr::Scene& scene);
// "GameLong": the wasteland highway, the garage with the starter car, the
// player, survival and the HUD.
void BuildPlayScene(wr::Scene& scene);

// Developer scenes: "CarShowroom", the nine car templates side on in a row
// on a lit pad, and "CarShowroom:<car id>", one car from the front left with
// an engine, a wheel and a fuel can beside it.
void BuildCarShowroom(wr::Scene& scene);
void RegisterCarShowrooms(wr::Engine& engine);

// Handles into the play HUD that the play scene wires to its components.
struct PlayHud {
  wr::GameObject* canvas = nullptr;
  wr::GameObject* gameOverPanel = nullptr;  // "Dead"
  wr::GameObject* reviveButton = nullptr;   // "Dead/Continue"
  wr::GameObject* deadMenuButton = nullptr; // "Dead/Menu"
  wr::GameObject* backToMenuPanel = nullptr;
  wr::GameObject* backToMenuYes = nullptr;
  wr::GameObject* healthSlider = nullptr;
  wr::GameObject* thirstSlider = nullptr;
  wr::GameObject* odometer = nullptr;
};
// The play HUD under a new root canvas "Canvas" carrying the UI_Manager.
PlayHud BuildPlayHud(wr::Scene& scene);

// "health": the start-up notice (health advice, software registration, age
// rating) shown before the loader on the channels that need it.
void BuildStartupNotice(wr::Scene& scene);
// The menu's host-bound buttons, its age badge and its state notifier.
void AddMenuHostButtons(wr::Scene& scene, wr::GameObject& canvas);
// The play scene's rewarded drops: the random-drop button, the timed reward
// buttons' controller, the revive on the game-over panel, the state notifier.
void AddPlayAds(wr::Scene& scene, const PlayHud& hud);

}  // namespace content
