/*
 * Turns plain numbers set by game code into moving gauges, and builds those gauges as UI objects.
 * Each late update reads the current value afresh: dials ease a needle angle towards it and
 * rewrite the readout, while the fuel bar moves an anchor and runs a blink clock. Null handles are
 * skipped, so a gauge works with parts left out. The builders create the rectangles, images and
 * texts first, then add the component and hand it their handles.
 */
#include "packages/gauges/Dials.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiLibrary.h"
#include "packages/gauges/RollingCounter.h"

namespace wr {

namespace {
// Shared by the red-line and low-fuel lamps, whose sprites are white so that these tints show as
// given.
const Color kLampOn(1.0f, 0.25f, 0.15f, 1);
const Color kLampOff(0.25f, 0.12f, 0.1f, 0.6f);
}  // namespace

// ---- Dial --------------------------------------------------------------

void Dial::DescribeFields(FieldList<Dial>& f) {
  f.Add("value", &Dial::value)
      .Add("minValue", &Dial::minValue)
      .Add("maxValue", &Dial::maxValue)
      .Add("minAngle", &Dial::minAngle)
      .Add("maxAngle", &Dial::maxAngle)
      .Add("needleLag", &Dial::needleLag)
      .Add("needle", &Dial::needle)
      .Add("readout", &Dial::readout);
}

// A reversed scale works too: with minValue 100 and maxValue 0, a value of 25 gives -75 / -100 =
// 0.75. The negated test also catches a span that is not a number. An infinite value gives 0, not
// full scale.
float Dial::Fraction(float v) const {
  float span = maxValue - minValue;
  if (!(std::abs(span) > 1e-6f) || !std::isfinite(v)) return 0;
  return std::clamp((v - minValue) / span, 0.0f, 1.0f);
}

float Dial::TargetAngle() const { return minAngle + (maxAngle - minAngle) * Fraction(value); }

// Not limited to maxValue: past the end of the scale the needle stops but the number goes on
// rising. With 0 as the first argument, std::max also turns a value that is not a number into 0.
std::string Dial::FormatReadout(float v) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::max(0.0f, v));
  return buf;
}

// Snapping puts the needle on its value at once, instead of sweeping it there from angle 0.
void Dial::Start() { Place(true); }

void Dial::LateUpdate() { Place(false); }

void Dial::Place(bool snap) {
  float target = TargetAngle();
  if (snap || needleLag <= 0) {
    shownAngle_ = target;
  } else {
    // Exponential easing keeps the lag the same at any frame rate: after needleLag seconds about
    // 63% of the gap is closed, in one frame or in many. shownAngle_ feeds back into itself, so a
    // NaN would stay for good; Fraction keeps a bad value from causing one.
    float k = 1.0f - std::exp(-Time::DeltaTime() / needleLag);
    shownAngle_ += (target - shownAngle_) * k;
  }
  if (RectTransform* n = needle.Get()) n->transform().SetLocalRotation(QuatFromEuler(Vec3(0, 0, shownAngle_)));
  if (Text* t = readout.Get()) {
    // The text follows the value itself, not the lagging needle, and is set only when the string
    // changes.
    std::string s = FormatReadout(value);
    if (s != shownText_) {
      t->SetText(s);
      shownText_ = s;
    }
  }
}

// Rounds halves up before printing, so 2.5 reads "3"; "%.0f" alone would normally round it to the
// even "2".
std::string Speedometer::FormatReadout(float v) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", std::max(0.0f, std::round(v)));
  return buf;
}

void Tachometer::DescribeFields(FieldList<Tachometer>& f) {
  f.Add("redline", &Tachometer::redline).Add("redlineLamp", &Tachometer::redlineLamp);
}

std::string Tachometer::FormatReadout(float v) const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", std::max(0.0f, v) / 1000.0f);
  return buf;
}

// The base call moves the needle and readout, which would stand still without it. The lamp tests
// the value, so it can light before the needle reaches the red line.
void Tachometer::LateUpdate() {
  Dial::LateUpdate();
  if (Image* lamp = redlineLamp.Get()) lamp->SetColor(OverRedline() ? kLampOn : kLampOff);
}

// ---- FuelGauge ---------------------------------------------------------

void FuelGauge::DescribeFields(FieldList<FuelGauge>& f) {
  f.Add("value", &FuelGauge::value)
      .Add("lowFuelThreshold", &FuelGauge::lowFuelThreshold)
      .Add("blinkPeriod", &FuelGauge::blinkPeriod)
      .Add("fill", &FuelGauge::fill)
      .Add("lowFuelLamp", &FuelGauge::lowFuelLamp)
      .Add("readout", &FuelGauge::readout);
}

void FuelGauge::Start() {
  blinkClock_ = 0;
  Apply();
}

void FuelGauge::LateUpdate() {
  blinkClock_ += Time::DeltaTime();
  // Wrapping keeps the clock within one period. With no period there is nothing to wrap by, and
  // Apply ignores the clock.
  if (blinkPeriod > 0) blinkClock_ = std::fmod(blinkClock_, blinkPeriod);
  Apply();
}

void FuelGauge::Apply() {
  float level = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
  if (RectTransform* f = fill.Get()) {
    // Only the right anchor carries the level: 0.4 stretches the bar over the left 40% of its
    // parent.
    f->SetAnchorMin(Vec2(0, 0));
    f->SetAnchorMax(Vec2(level, 1));
  }
  // Lit for the first half of each blink cycle, from the moment fuel runs low.
  bool low = LowFuel();
  lampLit_ = low && (blinkPeriod <= 0 || blinkClock_ < blinkPeriod * 0.5f);
  // Holding the clock at zero while fuel lasts means a low spell starts in the lit half of the
  // cycle.
  if (!low) blinkClock_ = 0;
  if (Image* lamp = lowFuelLamp.Get()) lamp->SetColor(lampLit_ ? kLampOn : kLampOff);
  if (Text* t = readout.Get()) t->SetText(std::to_string(static_cast<int>(std::round(level * 100))) + "%");
}

// ---- builders ----------------------------------------------------------

namespace gauges_build {

RollingCounter* CreateRollingCounter(GameObject& parent, const std::string& name, int integerDigits,
                                     int decimalPlaces, int fontSize) {
  // The same digit clamps as in RollingCounter::Build, so the frame fits the wheels. Each digit
  // takes 0.72 of the font size plus a 0.08 gap, and the point 0.3: 7 digits at size 40 give 40 *
  // 5.9 = 236 units.
  int total = std::max(1, integerDigits) + std::max(0, decimalPlaces);
  Vec2 size(fontSize * (0.8f * total + 0.3f), fontSize * 1.25f);
  Image* frame = ui_build::CreateImage(parent, name, Color(0.05f, 0.05f, 0.06f, 0.9f), size);
  frame->SetRaycastTarget(false);
  auto* c = frame->gameObject().AddComponent<RollingCounter>();
  c->integerDigits = integerDigits;
  c->decimalPlaces = decimalPlaces;
  // Must be set before Start builds the wheels: Refresh rebuilds them for a changed digit count,
  // but not for a changed font size.
  c->fontSize = fontSize;
  return c;
}

namespace {
// D must derive from Dial. The component sits on the face, so the returned dial's gameObject() is
// the parent for further parts, as CreateTachometer uses it. All measures scale with size.
template <class D>
D* CreateDial(GameObject& parent, const std::string& name, float size, const char* unit) {
  Image* face = ui_build::CreateImage(parent, name, Color::White(), Vec2(size));
  face->SetSprite(sprite_painter::Circle(256, Color(0.07f, 0.08f, 0.09f, 0.85f)));
  face->SetRaycastTarget(false);
  Image* rim = ui_build::CreateImage(face->gameObject(), "Rim", Color::White(), Vec2(size));
  rim->SetSprite(sprite_painter::Ring(256, 8, Color(0.85f, 0.85f, 0.8f, 1)));
  rim->SetRaycastTarget(false);
  // The needle pivots at its bottom centre, on the dial's centre.
  RectTransform* pivot = ui_build::CreateRect(face->gameObject(), "Needle", Vec2(0.5f), Vec2(0.5f),
                                              Vec2(0.5f, 0.08f), Vec2(0), Vec2(size * 0.04f, size * 0.46f));
  Image* bar = pivot->gameObject().AddComponent<Image>();
  bar->SetColor(Color(1.0f, 0.45f, 0.15f, 1));
  bar->SetRaycastTarget(false);
  Text* value = ui_build::CreateText(face->gameObject(), "Readout", "0", static_cast<int>(size * 0.16f),
                                     Vec2(size * 0.6f, size * 0.2f));
  value->rectTransform()->SetAnchoredPosition(Vec2(0, -size * 0.22f));
  value->SetAlignment(TextAlign::MiddleCenter);
  value->SetRaycastTarget(false);
  Text* unitText = ui_build::CreateText(face->gameObject(), "Unit", unit, static_cast<int>(size * 0.08f),
                                        Vec2(size * 0.6f, size * 0.12f));
  unitText->rectTransform()->SetAnchoredPosition(Vec2(0, -size * 0.36f));
  unitText->SetAlignment(TextAlign::MiddleCenter);
  unitText->SetColor(Color(0.75f, 0.75f, 0.72f, 1));
  unitText->SetRaycastTarget(false);
  D* d = face->gameObject().AddComponent<D>();
  d->needle = Handle<RectTransform>(pivot);
  d->readout = Handle<Text>(value);
  return d;
}
}  // namespace

Speedometer* CreateSpeedometer(GameObject& parent, const std::string& name, float size) {
  return CreateDial<Speedometer>(parent, name, size, "km/h");
}

Tachometer* CreateTachometer(GameObject& parent, const std::string& name, float size) {
  Tachometer* t = CreateDial<Tachometer>(parent, name, size, "x1000 rpm");
  Image* lamp = ui_build::CreateImage(t->gameObject(), "RedlineLamp", kLampOff, Vec2(size * 0.1f));
  lamp->SetSprite(sprite_painter::Circle(64, Color::White()));
  lamp->SetRaycastTarget(false);
  lamp->rectTransform()->SetAnchoredPosition(Vec2(0, size * 0.18f));
  t->redlineLamp = Handle<Image>(lamp);
  return t;
}

FuelGauge* CreateFuelGauge(GameObject& parent, const std::string& name, Vec2 size) {
  Image* back = ui_build::CreateImage(parent, name, Color(0.1f, 0.1f, 0.1f, 0.7f), size);
  back->SetRaycastTarget(false);
  RectTransform* fillRect = ui_build::CreateRect(back->gameObject(), "Fill");
  // The fill has no size of its own beyond its anchors, which lets Apply set the level through
  // them alone.
  fillRect->Set(Vec2(0), Vec2(1), Vec2(0, 0.5f), Vec2(0), Vec2(0));
  Image* fillImage = fillRect->gameObject().AddComponent<Image>();
  fillImage->SetColor(Color(0.84f, 0.58f, 0.18f, 0.95f));
  fillImage->SetRaycastTarget(false);
  Image* lamp = ui_build::CreateImage(back->gameObject(), "LowFuelLamp", kLampOff, Vec2(size.y));
  lamp->SetSprite(sprite_painter::Circle(64, Color::White()));
  lamp->SetRaycastTarget(false);
  // Hangs 8 units outside the bar's right edge, as a square of the bar's height, so the default
  // gauge reaches 42 units beyond its given width.
  lamp->rectTransform()->Set(Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(0, 0.5f), Vec2(8, 0), Vec2(size.y));
  // The readout handle stays unset here; a caller who wants the percentage assigns a Text.
  auto* g = back->gameObject().AddComponent<FuelGauge>();
  g->fill = Handle<RectTransform>(fillRect);
  g->lowFuelLamp = Handle<Image>(lamp);
  return g;
}

}  // namespace gauges_build

void RegisterGaugesPackage() {
  RegisterUiLibrary();
  auto& reg = TypeRegistry::Get();
  reg.Register<RollingCounter, UiBehaviour>("RollingCounter");
  // Dial is registered ahead of the two types that name it as their base.
  reg.Register<Dial, UiBehaviour>("Dial");
  reg.Register<Speedometer, Dial>("Speedometer");
  reg.Register<Tachometer, Dial>("Tachometer");
  reg.Register<FuelGauge, UiBehaviour>("FuelGauge");
}

}  // namespace wr
