/*
 * Turns plain structs into JSON text and back through the member lists given to WR_RECORD, and
 * checks both directions. Item sits inside MissionState, which sits inside Journey, so a single
 * round trip passes through nested records, vectors, enums and math types. Reading is a merge into
 * an existing record: members absent from the text keep their values, while a vector that is
 * present is replaced whole. A read that fails must leave the target as it was and name the path
 * of the offending value, so the failure tests start from a filled record and compare it
 * afterwards.
 */
#include "engine/storage/JsonRecord.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace game_test {

// Values with a gap, so a range check alone would let 3 through.
enum class Weather : int8_t { Clear = 0, Dust = 1, Storm = 2, Blizzard = 4 };
// C++ cannot list an enum's values by itself, so they are spelled out here; this is how 3, which
// fits int8_t, can still be refused.
WR_ENUM_VALUES(Weather, Clear, Dust, Storm, Blizzard)

struct Item {
  std::string id;
  // The default is 1 and not 0, so an element built fresh can be told from one that was zeroed.
  int count = 1;
  float weight = 0;
  bool operator==(const Item&) const = default;
};
WR_RECORD(Item, id, count, weight)

struct MissionState {
  int index = 0;
  float progress = 0;
  bool done = false;
  std::string name;
  wr::Vec3 pos{0};
  // The constructor takes w first, so this is the identity rotation.
  wr::Quat rot{1, 0, 0, 0};
  std::vector<int> ids;
  std::vector<Item> items;
  uint8_t stage = 0;
  Weather weather = Weather::Clear;
  wr::Color tint;
  // Floats are compared with ==, which takes -0.0 for 0.0 and never finds NaN equal to itself.
  // Tests that care about either look at the values one by one.
  bool operator==(const MissionState&) const = default;
};
WR_RECORD(MissionState, index, progress, done, name, pos, rot, ids, items, stage, weather, tint)

struct Journey {
  std::string title;
  MissionState current;
  std::vector<MissionState> finished;
  std::vector<float> fuelLog;
  bool operator==(const Journey&) const = default;
};
WR_RECORD(Journey, title, current, finished, fuelLog)

}  // namespace game_test

namespace wr {
namespace {

using game_test::Item;
using game_test::Journey;
using game_test::MissionState;
using game_test::Weather;

uint32_t Bits(float f) {
  return std::bit_cast<uint32_t>(f);
}

// Fills every member with a value that is easy to lose: quotes, a newline, a backslash and
// non-ASCII text in the name, a negative zero and the smallest denormal in pos, both ends of int
// in ids, and the top of uint8_t in stage. Each call builds an equal record, so tests can use a
// second call as the expected value.
MissionState SampleMission() {
  MissionState m;
  m.index = -3;
  m.progress = 0.1f;
  m.done = true;
  m.name = "加油站 \"东\"\n第二行 \\ / \t";
  m.pos = {1.5f, -0.0f, 1e-45f};
  m.rot = Quat(0.5f, -0.5f, 0.5f, -0.5f);  // w, x, y, z
  m.ids = {INT_MIN, 0, INT_MAX};
  m.items = {{"water", 3, 1.25f}, {"", 0, FLT_MAX}};
  m.stage = 255;
  m.weather = Weather::Storm;
  m.tint = Color(0.2f, 0.4f, 0.6f, 0.8f);
  return m;
}

TEST(JsonRecordTest, WritesMembersByNameInDeclarationOrder) {
  // The float is written as 0.1, the short text that reads back to the same float, and not as the
  // longer digits of its double value.
  EXPECT_EQ(ToJson(Item{"fuel-can", 2, 0.1f}), R"({"id":"fuel-can","count":2,"weight":0.1})");

  const JsonValue j = ToJsonValue(SampleMission());
  std::vector<std::string> names;
  for (const auto& [name, value] : j.items()) names.push_back(name);
  // The order is that of the WR_RECORD list; sorted names would start with "done".
  EXPECT_EQ(names, (std::vector<std::string>{"index", "progress", "done", "name", "pos", "rot", "ids",
                                             "items", "stage", "weather", "tint"}));
  // The text puts x first although the constructor takes w first: Quat(0.5, -0.5, 0.5, -0.5) has w
  // 0.5 and x -0.5.
  EXPECT_EQ(j["rot"].dump(), R"({"x":-0.5,"y":0.5,"z":-0.5,"w":0.5})");
  EXPECT_EQ(j["weather"], 2);
}

TEST(JsonRecordTest, NestedRecordsRoundTripExactly) {
  Journey journey;
  journey.title = "荒原公路";
  journey.current = SampleMission();
  journey.finished = {MissionState{}, SampleMission()};
  journey.finished[0].name = "first";
  // The last two values catch careless number text. 16777217 is 2^24 + 1, which a float cannot
  // hold, so the literal is already 16777216 here; the nextafter value is one step above 0.1f and
  // would merge with it if too few digits were written.
  journey.fuelLog = {
      0.0f, -0.0f, 1e-45f, FLT_MIN, FLT_MAX, -FLT_MAX, 1.0f / 3.0f, 16777217.0f, std::nextafter(0.1f, 1.0f)};

  for (int indent : {-1, 2}) {
    SCOPED_TRACE(indent);
    Journey back;
    std::string error;
    ASSERT_TRUE(FromJson(ToJson(journey, indent), back, &error)) << error;
    EXPECT_EQ(back, journey);
    // == calls -0.0 and 0.0 equal; the sign and every bit must survive too.
    ASSERT_EQ(back.fuelLog.size(), journey.fuelLog.size());
    for (size_t i = 0; i < journey.fuelLog.size(); ++i)
      EXPECT_EQ(Bits(back.fuelLog[i]), Bits(journey.fuelLog[i]));
    EXPECT_EQ(Bits(back.current.pos.y), Bits(-0.0f));
  }
}

// JSON has no number for NaN or the infinities, so they are written as strings, and a float member
// has to accept those strings back.
TEST(JsonRecordTest, NonFiniteFloatsTravelAsStrings) {
  Journey journey;
  const float inf = std::numeric_limits<float>::infinity();
  journey.fuelLog = {std::numeric_limits<float>::quiet_NaN(), inf, -inf};
  const std::string text = ToJson(journey);
  EXPECT_NE(text.find(R"(["NaN","Infinity","-Infinity"])"), std::string::npos) << text;
  Journey back;
  ASSERT_TRUE(FromJson(text, back));
  ASSERT_EQ(back.fuelLog.size(), 3u);
  EXPECT_TRUE(std::isnan(back.fuelLog[0]));
  EXPECT_EQ(back.fuelLog[1], inf);
  EXPECT_EQ(back.fuelLog[2], -inf);
}

TEST(JsonRecordTest, MissingMembersKeepTheirValuesAndUnknownOnesAreIgnored) {
  // Starts from a filled record, so a member that was reset to its default would show up in the
  // comparison.
  MissionState m = SampleMission();
  std::string error;
  ASSERT_TRUE(
      FromJson(R"({"index": 7, "pos": {"y": 2}, "tint": {"a": 1}, "unknown": [1, {"x": null}]})", m, &error))
      << error;
  MissionState expected = SampleMission();
  expected.index = 7;
  expected.pos.y = 2;  // x and z stay as they were
  expected.tint.a = 1;
  EXPECT_EQ(m, expected);

  ASSERT_TRUE(FromJson("{}", m));
  EXPECT_EQ(m, expected);
}

TEST(JsonRecordTest, VectorsAreReplacedWholeWithFreshElements) {
  MissionState m;
  m.ids = {1, 2, 3};
  m.items = {{"water", 9, 5.0f}, {"oil", 4, 1.0f}};
  // An empty array that is present clears ids, whereas leaving the member out would have kept 1,
  // 2, 3.
  ASSERT_TRUE(FromJson(R"({"ids": [], "items": [{"id": "map"}]})", m));
  EXPECT_TRUE(m.ids.empty());
  // The element starts from Item{}, not from the old first element.
  EXPECT_EQ(m.items, (std::vector<Item>{{"map", 1, 0.0f}}));
}

TEST(JsonRecordTest, BadInputFailsWithAPathAndLeavesTheRecordUntouched) {
  struct Case {
    const char* text;
    const char* messagePart;
  };
  // The numeric cases sit just past an edge. 2147483648 is INT_MAX + 1 and 256 is one above
  // uint8_t. 200 does not fit the enum's int8_t, while 3 and -1 fit but are not listed values,
  // hence the different message. 1e39 is a fine double but lies above FLT_MAX, about 3.4e38. In
  // the last case index is valid and comes first, yet it must not stick once items fails.
  const Case cases[] = {
      {R"({"index": )", "malformed JSON"},
      {"", "malformed JSON"},
      {R"({"index": 1} trailing)", "malformed JSON"},
      {"[1, 2]", "MissionState: expected an object, got array"},
      {R"({"index": "3"})", "index: expected an integer, got string"},
      {R"({"index": 1.5})", "index: expected an integer, got number"},
      {R"({"index": 2147483648})", "index: 2147483648 is out of range"},
      {R"({"stage": 256})", "stage: 256 is out of range"},
      {R"({"stage": -1})", "stage: -1 is out of range"},
      {R"({"weather": 200})", "weather: 200 is out of range"},
      {R"({"weather": 3})", "weather: 3 is not a value of Weather"},
      {R"({"weather": -1})", "weather: -1 is not a value of Weather"},
      {R"({"done": 1})", "done: expected a boolean, got number"},
      {R"({"name": null})", "name: expected a string, got null"},
      {R"({"progress": "fast"})", "progress: expected a number, got string \"fast\""},
      {R"({"progress": 1e39})", "progress: 1e+39 is out of range for a float"},
      {R"({"pos": [1, 2, 3]})", "pos: expected an object, got array"},
      {R"({"rot": {"w": true}})", "rot.w: expected a number, got boolean"},
      {R"({"ids": {"0": 1}})", "ids: expected an array, got object"},
      {R"({"ids": [1, "2"]})", "ids[1]: expected an integer, got string"},
      {R"({"items": [{"count": 1}, {"count": true}]})", "items[1].count: expected an integer, got boolean"},
      {R"({"index": 5, "items": [7]})", "items[0]: expected an object, got number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MissionState m = SampleMission();
    std::string error;
    EXPECT_FALSE(FromJson(c.text, m, &error));
    EXPECT_NE(error.find(c.messagePart), std::string::npos) << "error was: " << error;
    EXPECT_EQ(m, SampleMission());
  }
  MissionState m;
  EXPECT_FALSE(FromJson("nonsense", m));  // the message is optional
}

TEST(JsonRecordTest, EveryDeclaredEnumValueReadsBack) {
  for (Weather w : {Weather::Clear, Weather::Dust, Weather::Storm, Weather::Blizzard}) {
    MissionState m;
    m.weather = w;
    // Starts as Clear, so the other three values can only come from the text.
    MissionState back;
    ASSERT_TRUE(FromJson(ToJson(m), back));
    EXPECT_EQ(back.weather, w);
  }
}

// A save is text from outside the game: nesting and size must not decide
// whether the game survives reading it.
TEST(JsonRecordTest, HostileNestingAndSizeAreRefusedWithoutCrashing) {
  struct Case {
    std::string name;
    std::string text;
    const char* messagePart;  // nullptr: must read fine
  };
  // Repeats open depth times, then inner, then close depth times: depth 2 with "[" and "]" around
  // nothing gives "[[]]".
  auto nested = [](size_t depth, const std::string& open, const std::string& close, const std::string& inner) {
    std::string s;
    for (size_t i = 0; i < depth; ++i) s += open;
    s += inner;
    for (size_t i = 0; i < depth; ++i) s += close;
    return s;
  };
  // The unclosed arrays must be reported as too deep and not as malformed, so the depth limit has
  // to act before the parser reaches the missing end. In the string case the escaped quote does
  // not end the string, so the brackets after it do not count either. The oversized text holds
  // kMaxJsonBytes letters in the name alone, and the syntax around them takes it over the limit.
  const Case cases[] = {
      {"60000 arrays", R"({"ids": )" + nested(60000, "[", "]", "") + "}", "nests deeper than"},
      {"60000 unclosed arrays", std::string(60000, '['), "nests deeper than"},
      {"60000 objects", nested(60000, R"({"a":)", "}", "1"), "nests deeper than"},
      // Brackets inside strings, escaped quotes included, are not nesting.
      {"brackets in a string", R"({"name": ")" + std::string(5000, '[') + R"(\"[[[", "index": 3})", nullptr},
      {"nesting at the limit", nested(kMaxJsonDepth - 1, R"({"x":)", "}", "1"), nullptr},
      {"oversized", R"({"name": ")" + std::string(kMaxJsonBytes, 'a') + R"("})", "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MissionState m = SampleMission();
    std::string error;
    bool ok = FromJson(c.text, m, &error);
    if (!c.messagePart) {
      // The record is not compared here, because a successful read may change it, as index 3 does
      // in the string case.
      EXPECT_TRUE(ok) << error;
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(c.messagePart), std::string::npos) << "error was: " << error;
    EXPECT_EQ(m, SampleMission());
  }
}

TEST(JsonRecordTest, ErrorsInsideNestedRecordsNameTheFullPath) {
  Journey j;
  j.title = "keep";
  std::string error;
  // The title is valid and read before the error, but must not reach j. The first element is an
  // empty object and passes, so the path names index 1.
  EXPECT_FALSE(FromJson(R"({"title": "lost", "finished": [{}, {"pos": {"z": "far"}}]})", j, &error));
  EXPECT_NE(error.find("finished[1].pos.z: expected a number"), std::string::npos) << error;
  EXPECT_EQ(j.title, "keep");
}

}  // namespace
}  // namespace wr
