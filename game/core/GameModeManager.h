#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/PackageTypes.h"
#include "game/core/PlayerHand.h"

namespace wr {
class GameObject;
class Sprite;
}  // namespace wr

namespace game {

enum class SwitchUIType : int32_t { CarControll = 0, CarControllNotRuler = 1, Player = 2 };

using SeatCarHandle = wr::Event<wr::VehicleController*>;

// Switches the player between walking and driving, owns the quick-enter
// button, the engine key, the lifetime odometer and the world wrap that keeps
// everything on a finite stretch of road along world X.
class GameModeManager : public wr::Component {
  WR_COMPONENT(GameModeManager)
 public:
  static inline wr::Handle<GameModeManager> instance;

  // The grab controller; its view camera follows the mode, and its aimed car
  // door offers the quick-enter button.
  wr::Handle<PlayerHand> dragController;
  wr::Handle<wr::VehicleCamera> vehicleCamera;
  wr::Handle<wr::GameObject> player;             // active exactly while on foot
  wr::Handle<wr::GameObject> player_controller;  // carries the first-person controller and camera
  wr::Handle<wr::VehicleController> myCar;       // empty while on foot
  wr::Handle<wr::GameObject> quickEnterButton;   // built at run time when not assigned
  wr::Handle<wr::VehicleController> nearbyCar;
  wr::Handle<wr::GameObject> aimedVehicleDoor;  // a car door under the aim
  std::shared_ptr<wr::Sprite> quickEnterIcon;   // drawn on the quick-enter button
  wr::Handle<wr::GameObject> endEndlees;    // high X end of the road loop
  wr::Handle<wr::GameObject> startEndlees;  // low X end of the road loop
  float distEndlees = 0;                    // metres; 0 disables the wrap
  SeatCarHandle m_SeatCarEvent;
  SeatCarHandle m_ExitCarEvent;
  SeatCarHandle m_StartOrKillEngineCarEvent;
  wr::Handle<wr::RollingCounter> odometr;  // raw value in hectometres
  wr::Vec2 lasPos{0};                      // player (X, Z) at the previous physics step

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void SeatCar(wr::VehicleController* car);
  void ExitCar();
  void ExitCar(wr::VehicleController* car);
  void EnterNearbyCar();
  // The door must be a car door (the hand only reports those); its car is
  // the one the quick-enter button seats the player in.
  void SetQuickEnterTarget(wr::GameObject* vehicleDoor);
  void StartOrKillEngineCar();
  static void SwitchUIInterface(SwitchUIType switchUIType);
  void SetPlayer(wr::GameObject* playerObj, bool _mpPlayer = false);

  SeatCarHandle::Id AddSeatCarEvent(SeatCarHandle::Handler h) { return m_SeatCarEvent.Add(std::move(h)); }
  void RemoveSeatCarEvent(SeatCarHandle::Id id) { m_SeatCarEvent.Remove(id); }
  SeatCarHandle::Id AddExitCarEvent(SeatCarHandle::Handler h) { return m_ExitCarEvent.Add(std::move(h)); }
  void RemoveExitCarEvent(SeatCarHandle::Id id) { m_ExitCarEvent.Remove(id); }
  SeatCarHandle::Id AddStartOrKillEngineCarEvent(SeatCarHandle::Handler h) {
    return m_StartOrKillEngineCarEvent.Add(std::move(h));
  }
  void RemoveStartOrKillEngineCarEvent(SeatCarHandle::Id id) { m_StartOrKillEngineCarEvent.Remove(id); }

  // Frame steps, public so that tests and tools can drive them one by one.
  void UpdateQuickEnter();
  void UpdateWrapAndDrivingHud();
  // Moves pooled world items (and spawned cars when playerCheck) by
  // distTeleport along X; needs the spawn manager.
  void SkipLocation(float distTeleport, bool playerCheck);
  // Moves one loose item by distance along X, or deactivates it when it is
  // 3 x radius or farther from the player.
  void ShiftNearbyItem(wr::GameObject* item, float distance, float radius);

  static void DescribeFields(wr::FieldList<GameModeManager>& f);

 private:
  // Shift for position x: +dist below the start anchor, -dist above the end anchor, else 0.
  float WrapShift(float x) const;
  void CreateQuickEnterButton();
  void UpdateDrivingHud(wr::VehicleController& car);
  // The odometer's running sum in hectometres, and the float last shown from it.
  double odometerSum_ = 0;
  float odometerShown_ = -1;
};

}  // namespace game
