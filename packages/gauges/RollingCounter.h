#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/UiBehaviour.h"

namespace wr {
class Image;

class RectTransform;
class Text;

// One digit wheel of a rolling counter: the digit showing, the one rolling
// in, and how far (0..1) the wheel has turned towards it.
struct DigitWheel {
  int digit = 0;
  int next = 1;
  float roll = 0;
  bool operator==(const DigitWheel&) const = default;
};

// An odometer-style counter. `rawValue` is in the caller's unit (the car's
// odometer keeps hectometres); the wheels show rawValue * displayScale with
// `decimalPlaces` decimals (0.1 and 1 decimal: kilometres to 100 m). The
// displayed value follows the raw one smoothly, the last wheel turns
// continuously with the fraction and a wheel turns with its right-hand
// neighbour while that one rolls from 9 to 0, like a mechanical counter.
// A jump of more than `snapSteps` last-digit steps (loading a save) is shown
// at once. Past the wheels' capacity the counter wraps, as odometers do.
class RollingCounter : public UiBehaviour {
  WR_COMPONENT(RollingCounter)
 public:
  float rawValue = 0;
  float displayScale = 0.1f;
  int integerDigits = 6;
  int decimalPlaces = 1;
  bool leadingZeros = false;  // false shows blank wheels left of the first digit
  float rollTime = 0.25f;     // seconds for the display to close most of a gap
  float snapSteps = 50;
  int fontSize = 40;
  Color digitColor = Color::White();
  Color decimalColor = Color(0.95f, 0.55f, 0.2f, 1);  // wheels right of the point

  static void DescribeFields(FieldList<RollingCounter>& f);

  void SetRaw(float value) { rawValue = value; }
  float Raw() const { return rawValue; }
  // The value the wheels show now, in display units.
  double DisplayedValue() const { return shown_; }
  // The settled digits as a string ("123.4"), left blanks trimmed.
  std::string DisplayText() const;
  // Wheels for the shown value, most significant first.
  std::vector<DigitWheel> Wheels() const { return ComputeWheels(shown_, integerDigits, decimalPlaces); }
  // Shows the raw value now, without rolling.
  void Snap();

  static std::vector<DigitWheel> ComputeWheels(double value, int integerDigits, int decimalPlaces);
  static std::string FormatDigits(double value, int integerDigits, int decimalPlaces, bool leadingZeros);

  void Start() override;
  void LateUpdate() override;

 private:
  struct Slot {
    Handle<RectTransform> current, incoming;
    Handle<Text> currentText, incomingText;
    Handle<Image> window;
  };
  double Target() const;
  void Build();
  void Refresh();
  double shown_ = 0;
  bool hasShown_ = false;
  std::vector<Slot> slots_;
  std::vector<DigitWheel> drawn_;
  int builtDigits_ = -1, builtDecimals_ = -1;
};

}  // namespace wr
