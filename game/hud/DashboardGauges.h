#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class Speedometer;
class Tachometer;
class FuelGauge;
class RollingCounter;
class VehicleController;
class GameObject;
}  // namespace wr

namespace game {

// The driving HUD's dashboard: speed, engine speed with the red-line lamp,
// the tank with the low-fuel lamp, and a trip counter that starts at zero
// each time the player sits down in a car. It reads the car the player is in.
class DashboardGauges : public wr::Component {
  WR_COMPONENT(DashboardGauges)
 public:
  wr::Handle<wr::Speedometer> speedometer;
  wr::Handle<wr::Tachometer> tachometer;
  wr::Handle<wr::FuelGauge> fuelGauge;       // optional: a bar of its own
  wr::Handle<wr::GameObject> lowFuelLamp;    // shown, blinking once a second, below lowFuel
  float lowFuel = 0.15f;                     // share of the tank
  wr::Handle<wr::RollingCounter> trip;
  double tripMetres = 0;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  static void DescribeFields(wr::FieldList<DashboardGauges>& f);

 private:
  wr::VehicleController* Car() const;
};

}  // namespace game
