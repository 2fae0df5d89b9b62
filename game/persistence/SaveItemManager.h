#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"

namespace wr {
class Engine;
}

namespace game {

class SaveCarParam;
class SpawnItemsManager;

// The world save of a run: the player's position, the odometer, health and
// thirst, every pooled world item near the player, and the cars near the
// player with (through each car's own save) their parts and fuel. Written at
// save points only (return to menu, leaving a car, reward claims, tutorial
// checkpoints, the O key); restored when a saved run is continued.
//
// Only things near the player are written: items within the spawn
// manager's radius, cars within twice that. An item is known by its item
// entry and its place in that entry's pool, so the pools must be rebuilt in
// the same order every run.
class SaveItemManager : public wr::Component {
  WR_COMPONENT(SaveItemManager)
 public:
  static inline wr::Handle<SaveItemManager> instance;

  // Cars that have started in this scene, in start order.
  std::vector<wr::Handle<SaveCarParam>> CarsForSave;
  // The restored player stands this far off the saved point along X and Z,
  // so that they never land inside whatever now stands there (metres).
  static constexpr float kPlayerRestoreOffset = 1.5f;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Registers this component unless a live one is registered.
  void Init();
  void RegisterCar(SaveCarParam* car);

  void SaveItems(bool flush);
  void SaveCars(bool flush);
  // Restores the player, vitals and items now and the cars at the end of
  // the frame. Called by the spawn manager for a continued run.
  // Runs once per scene: a second call does nothing.
  void GetSaveItems();
  wr::Routine GetSavedCars();
  bool Restored() const { return restored_; }

  // The loose items the scene was built with (the garage's engine, wheels,
  // can and supplies) join the front of their item entry's pool, so the
  // world save keeps them like any pooled item, mounted or not. Runs once
  // per spawn manager, when the play scene has been built (before anything
  // can be mounted); on a restore they start hidden like the rest of the
  // pool.
  void AdoptSceneItems(SpawnItemsManager& spawner);

  // Start-up: subscribes the save points and the new-run hooks (never twice)
  // and installs the world save in each play scene as it loads.
  static void Register(wr::Engine& engine);
  static void Install(wr::Scene& scene, wr::LoadSceneMode mode = wr::LoadSceneMode::Single);

  static void DescribeFields(wr::FieldList<SaveItemManager>& f);

 private:
  // A continued run whose spawn manager initialised without asking for the
  // restore still gets it, once the pools exist.
  wr::Routine RestoreWhenPoolsExist();

  wr::Handle<SpawnItemsManager> adoptedFor_;
  std::vector<wr::Handle<wr::GameObject>> adopted_;
  bool restored_ = false;
};

}  // namespace game
