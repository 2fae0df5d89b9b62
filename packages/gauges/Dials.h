#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/UiBehaviour.h"

namespace wr {

class Image;
class RectTransform;
class Text;

// A needle dial: `value` between minValue and maxValue turns the needle from
// minAngle to maxAngle (degrees, counter-clockwise positive, 0 = up). The
// needle follows the value with a short lag; the readout shows the value.
class Dial : public UiBehaviour {
  WR_COMPONENT(Dial)
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 200;
  float minAngle = 135;
  float maxAngle = -135;
  float needleLag = 0.12f;  // seconds; 0 = the needle jumps
  Handle<RectTransform> needle;
  Handle<Text> readout;

  static void DescribeFields(FieldList<Dial>& f);

  void SetValue(float v) { value = v; }
  float Value() const { return value; }
  // Fraction 0..1 of the scale for a value (clamped).
  float Fraction(float v) const;
  // Angle the needle points at now / would point at for the current value.
  float NeedleAngle() const { return shownAngle_; }
  float TargetAngle() const;
  virtual std::string FormatReadout(float v) const;

  void Start() override;
  void LateUpdate() override;

 protected:
  void Place(bool snap);

 private:
  float shownAngle_ = 0;
  std::string shownText_;
};

// Road speed in km/h.
class Speedometer : public Dial {
  WR_COMPONENT(Speedometer)
 public:
  Speedometer() { maxValue = 180; }
  std::string FormatReadout(float v) const override;
};

// Engine speed in rpm, read out in thousands; the lamp lights at the red line.
class Tachometer : public Dial {
  WR_COMPONENT(Tachometer)
 public:
  float redline = 6000;
  Handle<Image> redlineLamp;

  Tachometer() { maxValue = 7000; }
  static void DescribeFields(FieldList<Tachometer>& f);
  bool OverRedline() const { return value >= redline; }
  std::string FormatReadout(float v) const override;
  void LateUpdate() override;
};

// Tank level 0..1 as a bar (the fill rectangle's right edge follows the
// level) with a low-fuel lamp that blinks below the threshold.
class FuelGauge : public UiBehaviour {
  WR_COMPONENT(FuelGauge)
 public:
  float value = 1;
  float lowFuelThreshold = 0.15f;
  float blinkPeriod = 1.0f;  // seconds per on/off cycle; 0 = steady
  Handle<RectTransform> fill;
  Handle<Image> lowFuelLamp;
  Handle<Text> readout;  // optional, "75%"

  static void DescribeFields(FieldList<FuelGauge>& f);

  void SetValue(float v) { value = v; }
  float Value() const { return value; }
  bool LowFuel() const { return value < lowFuelThreshold; }
  bool LampLit() const { return lampLit_; }

  void Start() override;
  void LateUpdate() override;

 private:
  void Apply();
  float blinkClock_ = 0;
  bool lampLit_ = false;
};

// Widgets built in code, placed at the centre of `parent` (move them with
// their RectTransform). The counter's size follows its font size.
class RollingCounter;
namespace gauges_build {
RollingCounter* CreateRollingCounter(GameObject& parent, const std::string& name, int integerDigits = 6,
                                     int decimalPlaces = 1, int fontSize = 40);
Speedometer* CreateSpeedometer(GameObject& parent, const std::string& name, float size = 320);
Tachometer* CreateTachometer(GameObject& parent, const std::string& name, float size = 320);
FuelGauge* CreateFuelGauge(GameObject& parent, const std::string& name, Vec2 size = Vec2(250, 34));
}  // namespace gauges_build

// Registers the gauge component types (after the UI library).
void RegisterGaugesPackage();

}  // namespace wr
