#pragma once
#include "engine/core/Event.h"

namespace wr {
class Engine;
class GameObject;
class VehicleController;
}  // namespace wr

namespace game {

class CarDetail;
class EatItem;
class SpawnItemsManager;

// Why the world is being saved; the world save writes the same keys for all.
enum class SavePoint { ReturnToMenu, LeftCar, RewardClaimed, TutorialCheckpoint, SaveKey };

// The moments of play that the game's trackers listen to. The interaction
// and survival code fires them synchronously, in play order, and knows
// nothing of who listens: the journey, the achievements, the tutorial, the
// host notices and the world save each subscribe from their own folder
// (through an installer that removes its own earlier subscription first, so
// use AddUnique with the installer's key).
//
// One hub per engine, created on first use and kept as an engine service, so
// every engine a test builds starts with no listeners.
class GameEvents {
 public:
  static GameEvents& Get();                // the current engine's hub
  static GameEvents& Of(wr::Engine& engine);
  static GameEvents* Find();               // the current engine's hub if it has one; never creates

  // The player took hold of an object (the body's object).
  wr::Event<wr::GameObject*> grabbed;
  // A part or a body panel (its object) is about to be mounted: the hand
  // lets go first, or its joint would keep pulling the part once it hangs on
  // the car.
  wr::Event<wr::GameObject*> partMounting;
  // A part has just been mounted on a car's mounting point; car may be none
  // (a mounting point without a car).
  wr::Event<CarDetail*, wr::VehicleController*> partMounted;
  // A part has just been taken off its mounting point, whatever its kind.
  wr::Event<CarDetail*> partRemoved;
  // One portion of fuel poured from a can into a car, litres.
  wr::Event<float> fuelPoured;
  // A can has started pouring into a car: fired once per refuelling, at its
  // first portion.
  wr::Event<> refuelled;
  // Something was eaten or drunk: the item and the hydration before and after.
  wr::Event<EatItem*, float, float> consumed;
  // The lifetime odometer advanced in a physics step in which the player
  // moved: hectometres added, and the new raw total.
  wr::Event<float, double> odometerAdvanced;
  // The player sat down in a car / is back on foot beside it.
  wr::Event<wr::VehicleController*> carEntered;
  wr::Event<wr::VehicleController*> carLeft;
  // The world wrap moved the world by distance metres along X; cars too when
  // movesCars (the player was on foot, so the world moved around them).
  wr::Event<float, bool> worldShifted;
  // A save point: the world save writes the run, and flushes when asked.
  wr::Event<SavePoint, bool> saveRequested;
  // The spawn manager has built its item pools (before saved items return).
  wr::Event<SpawnItemsManager&> poolsBuilt;
  // The world save has re-created a saved car from entry poolIndex of the
  // spawn manager's car list.
  wr::Event<wr::GameObject*, int> savedCarRestored;
  // Health ran out.
  wr::Event<> gameOver;
  // A modal screen of the play scene (the settings overlay, the return-to-menu
  // confirmation) has just paused the game.
  wr::Event<> pauseOpened;
  // A new run is about to wipe the saved run (listeners drop their own run
  // state first); then the store is wiped; then newRunStarted fires, also
  // for a first play that has nothing to wipe.
  wr::Event<> runWiping;
  wr::Event<> newRunStarted;

  // Requests from the interaction code to the player modes and survival,
  // which answer them when they exist (a scene without them ignores them).
  // The player asked to sit in this car (a seat was used).
  wr::Event<wr::VehicleController*> seatRequested;
  // The player asked to eat or drink the held item; survival answers with
  // `consumed`.
  wr::Event<EatItem*> eatRequested;

  // Drops every listener (a test's fresh start).
  void Clear();
};

}  // namespace game
