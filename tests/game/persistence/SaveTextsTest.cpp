// The store's number, vector and transform texts: exact forms, the round
// trip of every finite float, and what a damaged text does.
#include "game/persistence/SaveTexts.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "tests/game/GameTestWorld.h"

namespace game {
namespace {

using savetext::ConvertStringToVector;
using savetext::NumberToString;
using savetext::ParseNumber;
using savetext::ParsePose;
using savetext::RoundFuel;
using savetext::StringToVec3;

TEST(NumberText, WritesTheAgreedForms) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},  // still reads back as negative zero
      {12.5f, "12.5"},
      {-3.0f, "-3"},
      {359.9f, "359.9"},
      {0.75f, "0.75"},
      {0.0001f, "0.0001"},          // the smallest positional magnitude
      {0.00001f, "1E-05"},          // below it: scientific
      {0.000099999f, "9.9999E-05"}, // just below the threshold
      {-2.5e10f, "-2.5E+10"},
      {1e9f, "1E+09"},              // 10^9 itself is scientific
      {999999900.0f, "999999900"},  // 999999872 exactly: shortest digits, no point
      {123456792.0f, "123456790"},
      {123456.79f, "123456.79"},
      {1e-45f, "1E-45"},            // the smallest subnormal
      {std::numeric_limits<float>::max(), "3.4028235E+38"},
      {0.1f, "0.1"},                // shortest, not the exact binary value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberToString(c.value), c.text) << "value " << c.value;
    std::optional<float> back = ParseNumber(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(std::bit_cast<uint32_t>(*back), std::bit_cast<uint32_t>(c.value)) << c.text;
  }
}

TEST(NumberText, EveryFiniteFloatReadsBackBitForBit) {
  // Random bit patterns cover every class evenly by exponent: subnormals,
  // both zeros, tiny and huge magnitudes and everything between.
  std::mt19937 rng(20261224u);
  int checked = 0;
  auto check = [&](uint32_t bits) {
    float f = std::bit_cast<float>(bits);
    if (!std::isfinite(f)) return;
    std::string text = NumberToString(f);
    std::optional<float> back = ParseNumber(text);
    ASSERT_TRUE(back) << text;
    ASSERT_EQ(std::bit_cast<uint32_t>(*back), bits) << text;
    ++checked;
  };
  for (int i = 0; i < 1'200'000; ++i) check(static_cast<uint32_t>(rng()));
  // And the edges of each class explicitly.
  for (uint32_t bits : {0x00000000u, 0x80000000u, 0x00000001u, 0x807FFFFFu, 0x00800000u, 0x7F7FFFFFu, 0xFF7FFFFFu,
                        0x38D1B717u /* 0.0001 */, 0x38D1B716u, 0x4E6E6B28u /* 1e9 */, 0x4E6E6B27u})
    check(bits);
  EXPECT_GT(checked, 1'000'000);
}

TEST(NumberText, RefusesWhatIsNotANumber) {
  const char* bad[] = {"",     " ",   "1,5",  "nan",  "NaN",   "inf",   "-inf", "Infinity", "1.5x", "1.5 ",
                       " 1.5", "+1",  "1e",   "E5",   "--1",   "1..2",  "0x1p3", "1E+39",   "-1e39", "١٢",
                       ".",    "-",   "1|2"};
  for (const char* text : bad) EXPECT_FALSE(ParseNumber(text)) << '"' << text << '"';
  // Ordinary decimals that a writer never produces still read.
  EXPECT_EQ(ParseNumber("1e-5"), 1e-5f);
  EXPECT_EQ(ParseNumber(".5"), 0.5f);
  EXPECT_EQ(ParseNumber("007"), 7.0f);
  // A very long run of digits is a value, not a crash; an overlong exponent overflows.
  EXPECT_EQ(ParseNumber("1." + std::string(5000, '0')), 1.0f);
  EXPECT_EQ(ParseNumber(std::string(5000, '1')), std::nullopt);
}

TEST(VectorText, JoinsWithBarsAndReadsZeroWhenDamaged) {
  EXPECT_EQ(savetext::Vec3ToString({12.5f, 0.75f, -3.0f}), "12.5|0.75|-3");
  EXPECT_EQ(StringToVec3("12.5|0.75|-3"), wr::Vec3(12.5f, 0.75f, -3.0f));
  const char* bad[] = {"", "1|2", "1|2|3|4", "1|2|", "|1|2", "1,5|2|3", "1|nan|3", "1|2|inf", "1|2|3#",
                       "1|2|3 ", "a|b|c"};
  for (const char* text : bad) EXPECT_EQ(StringToVec3(text), wr::Vec3(0)) << '"' << text << '"';
}

TEST(TransformText, StrictAndLenientParsesAgreeOnWhatIsWellFormed) {
  struct Case {
    std::string text;
    bool ok;
  };
  const std::string longText = std::string(100000, '9') + "|0|0#0|0|0";
  const Case cases[] = {
      {"12.5|0.75|-3#0|90|359.5", true},
      {"1E-05|0|-0#0|0|0", true},
      {"", false},
      {"1|2|3", false},                // no rotation
      {"1|2|3#4|5|6#7|8|9", false},    // three parts
      {"1|2#4|5|6", false},            // two fields
      {"1|2|3|4#4|5|6", false},        // four fields
      {"1|2|3#4|5", false},
      {"1,5|2|3#4|5|6", false},        // decimal comma of another locale
      {"1|2|3#nan|5|6", false},
      {"1|2|3#4|5|inf", false},
      {"1|2|3#4|5|6x", false},         // trailing garbage
      {"1|2|3#4|5|6 ", false},
      {"#", false},
      {"||#||", false},
      {longText, false},               // a huge field overflows the float range
  };
  for (const Case& c : cases) {
    wr::Vec3 p(7), r(7);
    EXPECT_EQ(ConvertStringToVector(c.text, p, r), c.ok) << c.text.substr(0, 40);
    EXPECT_EQ(ParsePose(c.text).has_value(), c.ok) << c.text.substr(0, 40);
    if (!c.ok) {
      // The lenient parse leaves no stale values behind.
      EXPECT_EQ(p, wr::Vec3(0));
      EXPECT_EQ(r, wr::Vec3(0));
    }
  }
  wr::Vec3 p, r;
  ASSERT_TRUE(ConvertStringToVector("12.5|0.75|-3#0|90|359.5", p, r));
  EXPECT_EQ(p, wr::Vec3(12.5f, 0.75f, -3.0f));
  EXPECT_EQ(r, wr::Vec3(0, 90, 359.5f));
}

TEST(TransformText, ApplyingPlacesOrHidesTheObject) {
  test::GameTestWorld world;
  wr::GameObject* loose = nullptr;
  wr::GameObject* body = nullptr;
  wr::InstallPhysics(world.engine);
  world.Load([&](wr::Scene& s) {
    loose = s.CreateObject("cookie");
    body = s.CreateObject("engine_1");
    body->AddComponent<wr::Rigidbody>()->SetMass(100);
  });
  world.Frame();

  // Written and read back, an object's pose survives.
  loose->transform().SetPositionAndRotation({3, 4.25f, -650.5f}, wr::QuatFromEuler({10, 200, 30}));
  std::string text = savetext::TransformItemToString(*loose);
  wr::GameObject* copy = world.engine.Scenes().ActiveScene()->CreateObject("copy");
  ASSERT_TRUE(savetext::StringToSetTransform(copy, text));
  EXPECT_EQ(copy->transform().Position(), loose->transform().Position());
  EXPECT_LT(wr::AngleBetween(copy->transform().Rotation(), loose->transform().Rotation()), 0.01f);

  // An empty text changes nothing; a damaged one hides the object.
  EXPECT_FALSE(savetext::StringToSetTransform(loose, ""));
  EXPECT_TRUE(loose->ActiveSelf());
  EXPECT_FALSE(savetext::StringToSetTransform(loose, "3,5|4|1#0|0|0"));
  EXPECT_FALSE(loose->ActiveSelf());
  EXPECT_FALSE(savetext::StringToSetTransform(nullptr, text));

  // An active body moves with the next physics step, not at once.
  wr::Vec3 before = body->transform().Position();
  ASSERT_TRUE(savetext::StringToSetTransform(body, "5|10|5#0|90|0"));
  EXPECT_EQ(body->transform().Position(), before);
  world.Frames(3);
  EXPECT_NEAR(body->transform().Position().x, 5.0f, 0.05f);
  EXPECT_NEAR(body->transform().Position().z, 5.0f, 0.05f);
}

TEST(FuelRounding, OneDecimalHalvesToEven) {
  struct Case {
    float in;
    float out;
  };
  const Case cases[] = {
      {7.25f, 7.2f},   // exactly representable half: down to even
      {7.75f, 7.8f},   // up to even
      {-7.25f, -7.2f},
      {0.05f, 0.1f},   // 0.05f is a little above the half in binary
      {0.25f, 0.2f},
      {0.35f, 0.3f},   // 0.35f lies just below the half
      {9.99f, 10.0f},
      {0.0f, 0.0f},
      {10.0f, 10.0f},
      {4.04f, 4.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundFuel(c.in), c.out) << c.in;
}

TEST(Flags, OnlyOneReadsTrue) {
  EXPECT_EQ(savetext::FlagToInt(true), 1);
  EXPECT_EQ(savetext::FlagToInt(false), 0);
  for (int v : {0, 2, -1, 100}) EXPECT_FALSE(savetext::IntToFlag(v)) << v;
  EXPECT_TRUE(savetext::IntToFlag(1));
}

}  // namespace
}  // namespace game
