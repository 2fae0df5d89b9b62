#include "content/Game.h"

#include "engine/app/Application.h"
#include "engine/app/DemoScene.h"

namespace game {

void RegisterGameContent(wr::Application& app) { wr::RegisterDemoScene(app); }

const char* FirstScene() { return "EngineDemo"; }

}  // namespace game
