#include "packages/gauges/RollingCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"

namespace wr {

namespace {
// Guards floor() against values such as 122.99999 that mean 123 in the
// caller's eyes (float hectometres times 0.1).
constexpr double kUnitEpsilon = 1e-4;

// The value as a count of last-wheel units, wrapped to the wheels' capacity:
// always finite and in [0, capacity), so every digit taken from it is 0..9.
// A value that is not a number or infinite (a damaged save) shows as zero.
double Units(double value, int decimals, int totalDigits) {
  if (!std::isfinite(value) || value <= 0) return kUnitEpsilon;
  double u = value * std::pow(10.0, decimals) + kUnitEpsilon;
  double capacity = std::pow(10.0, totalDigits);
  if (!std::isfinite(u)) return kUnitEpsilon;
  return std::fmod(u, capacity);
}
}  // namespace

void RollingCounter::DescribeFields(FieldList<RollingCounter>& f) {
  f.Add("rawValue", &RollingCounter::rawValue)
      .Add("displayScale", &RollingCounter::displayScale)
      .Add("integerDigits", &RollingCounter::integerDigits)
      .Add("decimalPlaces", &RollingCounter::decimalPlaces)
      .Add("leadingZeros", &RollingCounter::leadingZeros)
      .Add("rollTime", &RollingCounter::rollTime)
      .Add("snapSteps", &RollingCounter::snapSteps)
      .Add("fontSize", &RollingCounter::fontSize)
      .Add("digitColor", &RollingCounter::digitColor)
      .Add("decimalColor", &RollingCounter::decimalColor);
}

std::vector<DigitWheel> RollingCounter::ComputeWheels(double value, int integerDigits, int decimalPlaces) {
  int total = std::max(1, integerDigits) + std::max(0, decimalPlaces);
  double u = Units(value, std::max(0, decimalPlaces), total);
  std::vector<DigitWheel> wheels(total);
  double whole = std::floor(u);
  float roll = static_cast<float>(u - whole);
  if (roll < 2 * kUnitEpsilon) roll = 0;  // the epsilon itself is no motion
  // Right to left: a wheel turns only while every wheel to its right is
  // passing from 9 to 0.
  for (int i = total - 1; i >= 0; --i) {
    int digit = static_cast<int>(std::fmod(whole, 10.0));
    whole = std::floor(whole / 10.0);
    DigitWheel& w = wheels[i];
    w.digit = digit;
    w.next = (digit + 1) % 10;
    w.roll = roll;
    if (digit != 9) roll = 0;
  }
  return wheels;
}

std::string RollingCounter::FormatDigits(double value, int integerDigits, int decimalPlaces, bool leadingZeros) {
  std::vector<DigitWheel> wheels = ComputeWheels(value, integerDigits, decimalPlaces);
  int intDigits = std::max(1, integerDigits);
  std::string out;
  bool significant = leadingZeros;
  for (int i = 0; i < static_cast<int>(wheels.size()); ++i) {
    if (i == intDigits) out += '.';
    // The units wheel always shows, so 0.5 reads "0.5".
    if (!significant && (wheels[i].digit != 0 || i >= intDigits - 1)) significant = true;
    if (significant) out += static_cast<char>('0' + wheels[i].digit);
  }
  return out;
}

std::string RollingCounter::DisplayText() const {
  return FormatDigits(shown_, integerDigits, decimalPlaces, leadingZeros);
}

double RollingCounter::Target() const { return static_cast<double>(rawValue) * displayScale; }

void RollingCounter::Snap() {
  shown_ = Target();
  hasShown_ = true;
  Refresh();
}

void RollingCounter::Start() {
  Build();
  Snap();
}

void RollingCounter::LateUpdate() {
  double target = Target();
  double step = std::pow(10.0, -std::max(0, decimalPlaces));
  if (!hasShown_ || std::abs(target - shown_) > snapSteps * step || rollTime <= 0) {
    shown_ = target;
    hasShown_ = true;
  } else {
    float dt = Time::DeltaTime();
    double k = 1.0 - std::exp(-dt / rollTime);
    shown_ += (target - shown_) * k;
    if (std::abs(target - shown_) < step * 1e-3) shown_ = target;
  }
  Refresh();
}

void RollingCounter::Build() {
  RectTransform* root = rectTransform();
  if (!root) return;
  if (GameObject* old = Owner()->FindChild("Wheels")) GameObject::Destroy(old);
  slots_.clear();
  drawn_.clear();
  int intDigits = std::max(1, integerDigits);
  int total = intDigits + std::max(0, decimalPlaces);
  builtDigits_ = integerDigits;
  builtDecimals_ = decimalPlaces;

  RectTransform* wheelsRect = ui_build::CreateRect(*Owner(), "Wheels");
  wheelsRect->Stretch();
  float w = fontSize * 0.72f, h = fontSize * 1.25f, gap = fontSize * 0.08f;
  float pointW = decimalPlaces > 0 ? fontSize * 0.3f : 0;
  float width = total * w + (total - 1) * gap + pointW;
  float x = -width * 0.5f;
  for (int i = 0; i < total; ++i) {
    if (i == intDigits) {
      Text* point = ui_build::CreateText(wheelsRect->gameObject(), "Point", ".", fontSize, Vec2(pointW, h));
      point->rectTransform()->SetAnchoredPosition(Vec2(x + pointW * 0.5f, 0));
      point->SetAlignment(TextAlign::MiddleCenter);
      point->SetColor(digitColor);
      point->SetRaycastTarget(false);
      x += pointW;
    }
    bool fraction = i >= intDigits;
    Image* window = ui_build::CreateImage(wheelsRect->gameObject(), "Wheel" + std::to_string(i),
                                          fraction ? Color(0.85f, 0.85f, 0.82f, 1) : Color(0.08f, 0.08f, 0.09f, 1),
                                          Vec2(w, h));
    window->SetRaycastTarget(false);
    window->rectTransform()->SetAnchoredPosition(Vec2(x + w * 0.5f, 0));
    window->gameObject().AddComponent<RectMask2D>();
    Slot slot;
    slot.window = Handle<Image>(window);
    for (int k = 0; k < 2; ++k) {
      Text* t = ui_build::CreateText(window->gameObject(), k == 0 ? "Digit" : "Incoming", "0", fontSize, Vec2(w, h));
      t->SetAlignment(TextAlign::MiddleCenter);
      t->SetColor(fraction ? Color(0.1f, 0.1f, 0.1f, 1) : digitColor);
      if (fraction && decimalColor.a > 0) t->SetColor(decimalColor);
      t->SetRaycastTarget(false);
      (k == 0 ? slot.current : slot.incoming) = Handle<RectTransform>(t->rectTransform());
      (k == 0 ? slot.currentText : slot.incomingText) = Handle<Text>(t);
    }
    slots_.push_back(slot);
    x += w + gap;
  }
}

void RollingCounter::Refresh() {
  if (builtDigits_ != integerDigits || builtDecimals_ != decimalPlaces) Build();
  std::vector<DigitWheel> wheels = Wheels();
  if (wheels == drawn_ || wheels.size() != slots_.size()) return;
  // A slowly turning last wheel (a car creeping along, the walk counter)
  // moves its digits by a fraction of a pixel most frames; redrawing them
  // re-lays the whole HUD out for nothing anyone can see. The digits follow
  // once the wheel has turned half a canvas unit (half a pixel at the
  // reference size), and always when it comes to rest.
  if (drawn_.size() == wheels.size()) {
    bool visible = false;
    for (size_t i = 0; i < wheels.size() && !visible; ++i) {
      const DigitWheel &now = wheels[i], &was = drawn_[i];
      RectTransform* cur = slots_[i].current.Get();
      float h = cur ? cur->Height() : 0;
      visible = now.digit != was.digit || now.next != was.next || (now.roll == 0) != (was.roll == 0) ||
                std::fabs(now.roll - was.roll) * h >= 0.5f;
    }
    if (!visible) return;
  }
  int intDigits = std::max(1, integerDigits);
  // Blank wheels left of the first significant digit, like FormatDigits.
  bool significant = leadingZeros;
  for (size_t i = 0; i < wheels.size(); ++i) {
    const DigitWheel& wl = wheels[i];
    if (!significant && (wl.digit != 0 || wl.roll > 0 || static_cast<int>(i) >= intDigits - 1)) significant = true;
    Slot& s = slots_[i];
    RectTransform* cur = s.current.Get();
    RectTransform* inc = s.incoming.Get();
    if (!cur || !inc) continue;
    float h = cur->Height();
    // The wheel turns upwards: the shown digit leaves at the top while the
    // next one comes in from below.
    cur->SetAnchoredPosition(Vec2(0, wl.roll * h));
    inc->SetAnchoredPosition(Vec2(0, wl.roll * h - h));
    bool shown = significant || wl.digit != 0;
    if (Text* t = s.currentText.Get()) t->SetText(shown ? std::to_string(wl.digit) : "");
    // A blank wheel has no window either: an empty dark box reads as a
    // broken digit, the bare background as a shorter number.
    if (Image* window = s.window.Get(); window && window->Enabled() != shown) window->SetEnabled(shown);
    if (Text* t = s.incomingText.Get()) t->SetText(std::to_string(wl.next));
  }
  drawn_ = std::move(wheels);
}

}  // namespace wr
