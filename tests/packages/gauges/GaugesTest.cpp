#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/FontLibrary.h"
#include "packages/gauges/Dials.h"
#include "packages/gauges/RollingCounter.h"

namespace wr {
namespace {

struct DigitsCase {
  float raw;  // hectometres
  bool leadingZeros;
  const char* shown;
};

TEST(RollingCounterDigits, HectometresShowAsKilometresWithOneDecimal) {
  const DigitsCase cases[] = {
      {1234.5f, false, "123.4"},  {1234.5f, true, "000123.4"}, {0, false, "0.0"},
      {9, false, "0.9"},          {10, false, "1.0"},          {1235, false, "123.5"},
      {8765432, false, "876543.2"},
      {10000005, false, "0.5"},  // past 999999.9 km the wheels wrap
      {-40, false, "0.0"},
  };
  for (const DigitsCase& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(RollingCounter::FormatDigits(c.raw * 0.1, 6, 1, c.leadingZeros), c.shown);
  }
}

// A damaged save can hold any float in the odometer key; every one of them
// must give wheels with digits 0..9.
TEST(RollingCounterDigits, NonFiniteAndHugeValuesStillShowDigits) {
  const struct {
    double value;
    const char* shown;  // nullptr: any digits will do
  } cases[] = {
      {std::numeric_limits<double>::infinity(), "0.0"},
      {-std::numeric_limits<double>::infinity(), "0.0"},
      {std::numeric_limits<double>::quiet_NaN(), "0.0"},
      {std::numeric_limits<double>::max(), "0.0"},  // times ten is infinite
      {static_cast<double>(std::numeric_limits<float>::max()), nullptr},
      {1e300, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    for (const DigitWheel& w : RollingCounter::ComputeWheels(c.value, 6, 1)) {
      EXPECT_GE(w.digit, 0);
      EXPECT_LE(w.digit, 9);
      EXPECT_GE(w.next, 0);
      EXPECT_LE(w.next, 9);
      EXPECT_TRUE(w.roll >= 0 && w.roll < 1) << w.roll;
    }
    std::string text = RollingCounter::FormatDigits(c.value, 6, 1, false);
    if (c.shown) EXPECT_EQ(text, c.shown);
    for (char ch : text) EXPECT_TRUE(ch == '.' || (ch >= '0' && ch <= '9')) << text;
  }
}

TEST(RollingCounterDigits, WheelsTurnWithTheirNeighbourOnlyFromNineToZero) {
  // 129.95 km: the last two wheels (9, 9) and the 2 are half way round, the 1 waits.
  auto w = RollingCounter::ComputeWheels(129.95, 6, 1);
  ASSERT_EQ(w.size(), 7u);
  const int digits[] = {0, 0, 0, 1, 2, 9, 9};
  const float rolls[] = {0, 0, 0, 0, 0.5f, 0.5f, 0.5f};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w[i].digit, digits[i]);
    EXPECT_EQ(w[i].next, (digits[i] + 1) % 10);
    EXPECT_NEAR(w[i].roll, rolls[i], 1e-3f);
  }
  // Settled on a whole step nothing turns.
  for (const DigitWheel& d : RollingCounter::ComputeWheels(123.4, 6, 1)) EXPECT_EQ(d.roll, 0.0f);
}

class GaugeScene : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGaugesPackage();
    auto fonts = std::make_shared<FontLibrary>();
    fonts->LoadDefaults(WR_ASSET_DIR);
    engine.AddSystem(std::make_unique<UiSystem>(fonts))->SetScreenSize(1920, 1080);
    engine.Scenes().RegisterScene("Test", [this](Scene& s) {
      GameObject& root = ui_build::CreateCanvas(s, "Canvas")->gameObject();
      counter = gauges_build::CreateRollingCounter(root, "odometr");
      fuel = gauges_build::CreateFuelGauge(root, "Fuel");
      speed = gauges_build::CreateSpeedometer(root, "Speed");
    });
    ASSERT_TRUE(engine.Scenes().LoadSceneImmediate("Test"));
    engine.RunFrame(1 / 60.0f);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1 / 60.0f);
  }
  // What the wheel labels read, blanks skipped.
  std::string ShownOnWheels() const {
    std::string s;
    for (auto& child : counter->Owner()->FindChild("Wheels")->Children()) {
      if (child->Name() == "Point") s += '.';
      else if (GameObject* d = child->FindChild("Digit")) s += d->GetComponent<Text>()->GetText();
    }
    return s;
  }
  Engine engine;
  RollingCounter* counter = nullptr;
  FuelGauge* fuel = nullptr;
  Speedometer* speed = nullptr;
};

TEST_F(GaugeScene, CounterShowsTheRawValueOnItsWheelsAndRollsSmallSteps) {
  counter->SetRaw(1234.5f);
  Frames(1);  // a big jump (a loaded save) shows at once
  EXPECT_EQ(counter->DisplayText(), "123.4");
  EXPECT_EQ(ShownOnWheels(), "123.4");
  EXPECT_FLOAT_EQ(counter->Raw(), 1234.5f);

  // Driving 100 m rolls the last wheel over instead of jumping.
  counter->SetRaw(1235.5f);
  Frames(1);
  double mid = counter->DisplayedValue();
  EXPECT_GT(mid, 123.45);
  EXPECT_LT(mid, 123.55);
  float roll = counter->Wheels().back().roll;
  EXPECT_GT(roll, 0.0f);
  Frames(120);
  EXPECT_NEAR(counter->DisplayedValue(), 123.55, 1e-4);
  EXPECT_EQ(ShownOnWheels(), "123.5");
}

// The last wheel easing into place moves its digits only by half a canvas
// unit or more at a time, so the HUD is not re-batched for invisible steps,
// and it always comes to rest exactly on its digit.
TEST_F(GaugeScene, CounterDigitsFollowTheWheelByHalfAUnitAndRestExactly) {
  fuel->Owner()->SetActive(false);  // the counter alone draws
  speed->Owner()->SetActive(false);
  counter->SetRaw(1234.0f);
  Frames(2);
  GameObject* last = nullptr;
  for (auto& child : counter->Owner()->FindChild("Wheels")->Children())
    if (child->FindChild("Digit")) last = child->FindChild("Digit");
  ASSERT_NE(last, nullptr);
  RectTransform* digit = last->GetComponent<RectTransform>();
  const float h = digit->Height();
  ASSERT_GT(h, 1.0f);
  UiSystem* ui = engine.System<UiSystem>();

  counter->SetRaw(1235.0f);  // the last wheel turns one step, easing out
  int rebatched = 0, frames = 0, moves = 0;
  float drawn = digit->AnchoredPosition().y;
  while (counter->Wheels().back().roll != 0 || frames == 0) {
    ASSERT_LT(frames, 600) << "the wheel never came to rest";
    uint64_t revision = ui->BatchRevision();
    Frames(1);
    ++frames;
    rebatched += ui->BatchRevision() != revision;
    float exact = counter->Wheels().back().roll * h;
    float y = digit->AnchoredPosition().y;
    if (y != drawn) {
      ++moves;
      EXPECT_NEAR(y, exact, 1e-4f) << "a move goes to where the wheel really is";
    }
    if (exact != 0) EXPECT_LT(std::fabs(y - exact), 0.5f + 1e-4f) << "frame " << frames;
    drawn = y;
  }
  EXPECT_EQ(digit->AnchoredPosition().y, 0.0f) << "at rest on the new digit";
  EXPECT_EQ(ShownOnWheels(), "123.5");
  EXPECT_GT(moves, 2) << "it still rolls visibly";
  EXPECT_LT(rebatched, frames / 2) << "most easing frames change nothing on screen; " << moves << " moves";
}

struct FuelCase {
  float level;
  bool low;
  float fillRight;
};

TEST_F(GaugeScene, FuelGaugeFillsToTheLevelAndLightsTheLampWhenLow) {
  const FuelCase cases[] = {{1.0f, false, 1.0f}, {0.5f, false, 0.5f}, {0.15f, false, 0.15f},
                            {0.1f, true, 0.1f},  {-0.2f, true, 0.0f}, {1.7f, false, 1.0f}};
  RectTransform* fill = fuel->fill.Get();
  ASSERT_NE(fill, nullptr);
  for (const FuelCase& c : cases) {
    SCOPED_TRACE(c.level);
    fuel->SetValue(c.level);
    Frames(1);
    EXPECT_EQ(fuel->LowFuel(), c.low);
    EXPECT_EQ(fuel->LampLit(), c.low);  // lit at the start of the blink cycle
    EXPECT_NEAR(fill->AnchorMax().x, c.fillRight, 1e-5f);
  }
  // Low fuel blinks: within a cycle the lamp is off for a while.
  fuel->SetValue(0.05f);
  bool sawOff = false;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    sawOff |= !fuel->LampLit();
  }
  EXPECT_TRUE(sawOff);
}

TEST_F(GaugeScene, SpeedometerNeedleSweepsTheScaleAndStopsAtItsEnds) {
  struct { float kmh; float angle; const char* text; } cases[] = {
      {0, 135, "0"}, {90, 0, "90"}, {180, -135, "180"}, {400, -135, "400"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.kmh);
    speed->SetValue(c.kmh);
    Frames(90);
    EXPECT_NEAR(speed->NeedleAngle(), c.angle, 0.5f);
    EXPECT_EQ(speed->readout->GetText(), c.text);
  }
}

// Speeding up with the tank draining: the needle turns, the readout and the
// counter's wheels change every frame, and each of those frames re-batches
// only what moved, drawing what a whole rebuild of the canvas draws.
TEST_F(GaugeScene, DrivingFramesRebatchOnlyTheGaugesAndDrawWhatAWholeRebuildDraws) {
  UiSystem* ui = engine.System<UiSystem>();
  counter->SetRaw(1234.5f);
  speed->SetValue(20);
  fuel->SetValue(0.6f);
  Frames(30);
  int partial = 0;
  float lastAngle = speed->NeedleAngle();
  std::string lastReadout = speed->readout->GetText();
  int turned = 0, redrawn = 0;
  for (int frame = 1; frame <= 90; ++frame) {
    SCOPED_TRACE(frame);
    speed->SetValue(20 + frame);
    counter->SetRaw(1234.5f + frame * 0.02f);
    fuel->SetValue(0.6f - frame * 0.004f);
    const uint64_t revision = ui->BatchRevision();
    Frames(1);
    if (ui->BatchRevision() == revision) continue;
    EXPECT_FALSE(ui->LastUpdateWasFull());
    ++partial;
    turned += speed->NeedleAngle() != lastAngle;
    redrawn += speed->readout->GetText() != lastReadout;
    lastAngle = speed->NeedleAngle();
    lastReadout = speed->readout->GetText();
    if (frame % 15 != 0) continue;
    const std::vector<UiBatch> quick = ui->Batches();
    ui->ForceLayoutNow();
    const std::vector<UiBatch>& full = ui->Batches();
    ASSERT_EQ(quick.size(), full.size());
    for (size_t b = 0; b < full.size(); ++b) {
      EXPECT_EQ(quick[b].texture, full[b].texture) << "batch " << b;
      EXPECT_EQ(quick[b].clipRect, full[b].clipRect) << "batch " << b;
      EXPECT_EQ(quick[b].indices, full[b].indices) << "batch " << b;
      ASSERT_EQ(quick[b].vertices.size(), full[b].vertices.size()) << "batch " << b;
      for (size_t v = 0; v < full[b].vertices.size(); ++v) {
        EXPECT_EQ(quick[b].vertices[v].pos, full[b].vertices[v].pos) << "batch " << b << " vertex " << v;
        EXPECT_EQ(quick[b].vertices[v].uv, full[b].vertices[v].uv) << "batch " << b << " vertex " << v;
        EXPECT_EQ(quick[b].vertices[v].rgba, full[b].vertices[v].rgba) << "batch " << b << " vertex " << v;
      }
    }
  }
  EXPECT_GT(partial, 80);
  EXPECT_GT(turned, 80);   // the needle follows the rising speed
  EXPECT_GT(redrawn, 80);  // one km/h more every frame
  EXPECT_EQ(speed->readout->GetText(), "110");
}

}  // namespace
}  // namespace wr
