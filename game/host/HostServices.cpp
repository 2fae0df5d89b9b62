/*
 * Registers the host component types by name and makes sure the host objects exist in whatever
 * scene runs. Register hooks Install to the scene-loaded event; Install then creates the bridge
 * and the reward receiver if they are missing, and links game over to the state notifier. Install
 * runs again on later scene loads, so each of its steps has to be repeatable.
 */
#include "game/host/HostServices.h"

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TypeInfo.h"
#include "game/core/GameEvents.h"
#include "game/host/AdMapController.h"
#include "game/host/ButtonMgr.h"
#include "game/host/Constant.h"
#include "game/host/Health.h"
#include "game/host/OrinStateNotifier.h"
#include "game/host/RewardNode.h"

namespace game {
namespace {
// Only the addresses of these two serve, as subscription keys; the equal values do not matter
// because distinct objects have distinct addresses.
constexpr int kInstallKey = 0;
constexpr int kGameOverKey = 0;
}  // namespace

void RegisterHostLibrary() {
  auto& r = wr::TypeRegistry::Get();
  r.Register<Constant, wr::Component>("Constant");
  r.Register<RewardNode, wr::Component>("RewardNode");
  r.Register<ButtonMgr, wr::Component>("ButtonMgr");
  r.Register<Health, wr::Component>("Health");
  r.Register<OrinStateNotifier, wr::Component>("OrinStateNotifier");
  r.Register<AdMapController, wr::Component>("AdMapController");
}

void HostServices::Register() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  engine->Scenes().sceneLoaded.AddUnique(&kInstallKey,
                                         [](wr::Scene& scene, wr::LoadSceneMode) { Install(scene); });
}

void HostServices::Install(wr::Scene& scene) {
  wr::Engine& engine = wr::Engine::Current();
  // Tested on each load: the bridge outlives its scene, so an unguarded creation would add another
  // one every time.
  if (!Constant::instance) {
    wr::GameObject* bridge = scene.CreateObject("Constant");
    bridge->AddComponent<Constant>();
    engine.Scenes().DontDestroyOnLoad(bridge);
  }
  if (!engine.FindObjectOfType<RewardNode>(true)) {
    wr::GameObject* receiver = scene.CreateObject(RewardNode::kObjectName);
    receiver->AddComponent<RewardNode>();
    engine.Scenes().DontDestroyOnLoad(receiver);
  }
  GameEvents::Get().gameOver.AddUnique(&kGameOverKey, [] { OrinStateNotifier::NotifyGameOver(); });
}

}  // namespace game
