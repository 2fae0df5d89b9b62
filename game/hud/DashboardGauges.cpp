/*
 * Feeds the dashboard widgets from the car the player is in. Each LateUpdate asks Car for the
 * current vehicle and pushes speed, engine speed, fuel share and trip distance to whichever
 * widgets are set. The trip distance builds up here frame by frame, and the carEntered event that
 * OnEnable subscribes to sets it back to zero.
 */
#include "game/hud/DashboardGauges.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/core/GameEvents.h"
#include "game/core/GameModeManager.h"
#include "packages/gauges/Dials.h"
#include "packages/gauges/RollingCounter.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

void DashboardGauges::OnEnable() {
  wr::Handle<DashboardGauges> self = this;
  // The component's own address is the key, which lets OnDisable remove exactly this subscription.
  GameEvents::Get().carEntered.AddUnique(this, [self](wr::VehicleController*) {
    if (DashboardGauges* d = self.Get()) d->tripMetres = 0;
  });
}

void DashboardGauges::OnDisable() {
  if (GameEvents* hub = GameEvents::Find()) hub->carEntered.RemoveByKey(this);
}

wr::VehicleController* DashboardGauges::Car() const {
  GameModeManager* modes = GameModeManager::instance.Get();
  return modes ? modes->myCar.Get() : nullptr;
}

void DashboardGauges::LateUpdate() {
  wr::VehicleController* car = Car();
  // Without a car the gauges are not touched and keep their last readings.
  if (!car) return;
  float kmh = std::fabs(car->speed);
  // Kilometres per hour divided by 3.6 gives metres per second: 72 for half a second adds 10
  // metres. The speed is absolute, so reversing adds to the trip too.
  tripMetres += kmh / 3.6 * wr::Engine::Current().Time().deltaTime;
  if (wr::Speedometer* s = speedometer.Get()) s->SetValue(kmh);
  if (wr::Tachometer* t = tachometer.Get()) t->SetValue(car->engineRunning ? car->engineRpm : 0);
  // A capacity of zero reads as an empty tank instead of dividing by zero.
  float level = car->fuelCapacity > 0 ? std::clamp(car->fuelTank / car->fuelCapacity, 0.0f, 1.0f) : 0;
  if (wr::FuelGauge* f = fuelGauge.Get()) f->SetValue(level);
  if (wr::GameObject* lamp = lowFuelLamp.Get()) {
    // Lit during the first half of each unscaled second, so slowing or stopping game time does not
    // change the blinking.
    bool lit = level < lowFuel && std::fmod(wr::Engine::Current().Time().unscaledTime, 1.0) < 0.5;
    if (lamp->ActiveSelf() != lit) lamp->SetActive(lit);
  }
  // The counter shows rawValue x displayScale: hundreds of metres as 0.1 km.
  if (wr::RollingCounter* r = trip.Get()) r->rawValue = static_cast<float>(tripMetres / 100);
}

void DashboardGauges::DescribeFields(wr::FieldList<DashboardGauges>& f) {
  using T = DashboardGauges;
  f.Add("speedometer", &T::speedometer)
      .Add("tachometer", &T::tachometer)
      .Add("fuelGauge", &T::fuelGauge)
      .Add("lowFuelLamp", &T::lowFuelLamp)
      .Add("lowFuel", &T::lowFuel)
      .Add("trip", &T::trip)
      .Add("tripMetres", &T::tripMetres);
}

}  // namespace game
