#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class Scene;
struct Sprite;
enum class LoadSceneMode;
}  // namespace wr

namespace game {

// The lifetime tracker: play time in the play scene, meals, fuellings and the
// odometer, turned into achievements that each unlock one starter car. One
// tracker serves the whole application run: the first one registers itself
// and moves to the persistent scene; later ones stay unregistered.
//
// Everything it writes is flushed at once: a counter or an unlock must never
// be lost to a crash, and the writes are rare (a meal, a fuelling, ten
// seconds of play).
class AchievementSystem : public wr::Component {
  WR_COMPONENT(AchievementSystem)
 public:
  struct Achievement {
    std::string nameAchievement;  // the car id it unlocks (a "Cars/" template name)
    std::shared_ptr<wr::Sprite> iconAchievement;
    bool isCompleted = false;
    static void DescribeFields(wr::FieldList<Achievement>& f) {
      f.Add("nameAchievement", &Achievement::nameAchievement).Add("isCompleted", &Achievement::isCompleted);
    }
  };
  struct AchievementComparer {
    bool operator()(const Achievement& a, const Achievement& b) const {
      return a.nameAchievement == b.nameAchievement;
    }
  };

  static constexpr const char* StarterCarId = "1_j_car";
  static constexpr const char* SelectedStarterCarKey = "SelectedStarterCar";
  static constexpr const char* FoodCountKey = "VehicleFoodCount";
  static constexpr const char* FuelCountKey = "VehicleFuelCount";
  static constexpr const char* PlaySecondsKey = "VehiclePlaySeconds";
  static constexpr float OdometerUnitsPerKilometer = 10.0f;
  static constexpr int Car5Kilometers = 10;
  static constexpr int Car6Kilometers = 30;
  static constexpr int Car7Kilometers = 100;
  static constexpr int FoodTarget = 20;
  static constexpr int FuelTarget = 15;
  static constexpr float PlaySecondsTarget = 7200;
  // A longer frame is a hitch (loading, the app in the background): it adds 1 s.
  static constexpr float MaxFrameSeconds = 1.0f;
  static constexpr float SaveEverySeconds = 10.0f;

  std::vector<Achievement> Achievemnts;
  float playSeconds = 0;
  float lastSavedPlaySeconds = 0;

  static inline wr::Handle<AchievementSystem> instance;

  // Start-up: at the first scene load (and at every later one while none is
  // registered) creates the tracker and lets `configure` fill its list; also
  // subscribes to the gameplay events. Safe to call again.
  using Configure = std::function<void(AchievementSystem&)>;
  static void Install(Configure configure);

  // Gameplay entry points; each does nothing without a registered tracker.
  static void RecordFoodEaten();
  static void RecordFueling();
  void RefreshProgress();
  // The mileage unlocks alone: what a step of driving or walking can reach.
  void RefreshMileage();
  std::string GetProgressText(std::string_view carId) const;
  void CompleteAchievement(std::string_view name);
  void CompleteAchievement(size_t index);
  const Achievement* Find(std::string_view carId) const;
  bool IsCompleted(std::string_view carId) const;

  // The starter car of the next new run: the stored choice while it is still
  // an unlocked car of the list, else "1_j_car". Without a tracker the same
  // rule is applied to the store alone.
  static std::string GetSelectedStarterCarId();
  bool SelectStarterCar(std::string_view carId);

  // The new-run wipe: deletes every key and writes back the lifetime records
  // (odometer, unlocks, counters, play time, the chosen starter car) and the
  // settings that had been set. Works without a tracker too, keeping the
  // unlocks of every starter car the game knows.
  static void ClearAllSaves();

  // Lifetime odometer in hectometres: the live gauge while a run is on, else
  // the stored value.
  static float OdometerRaw();

  void SavePlayTime();
  // One frame of play time (seconds of real time), capped; public for tests.
  void AddPlayTime(float unscaledSeconds);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  static void DescribeFields(wr::FieldList<AchievementSystem>& f);

 private:
  Achievement* FindMutable(std::string_view carId);
  void OnSceneLoaded(wr::Scene& scene);
  bool registered_ = false;
};

// A scene hook: completes the achievement named here when a scene event calls it.
class AchievementElement : public wr::Component {
  WR_COMPONENT(AchievementElement)
 public:
  std::string nameAchievement;
  void CompleteAchievement();
  static void DescribeFields(wr::FieldList<AchievementElement>& f) {
    f.Add("nameAchievement", &AchievementElement::nameAchievement);
  }
};

}  // namespace game
