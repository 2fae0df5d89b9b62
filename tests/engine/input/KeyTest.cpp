/*
 * Checks that key names and Key values map to each other, aliases and unknown names included.
 */
#include <gtest/gtest.h>

#include "engine/input/Key.h"

namespace wr {
namespace {

TEST(KeyNames, EveryKeyRoundTripsThroughItsName) {
  // Counting starts at 1, and a key without a name of its own fails here.
  for (int i = 1; i < kKeyCount; ++i) {
    Key key = static_cast<Key>(i);
    std::string_view name = KeyName(key);
    EXPECT_NE(name, "None") << i;
    EXPECT_EQ(KeyFromName(name), key) << name;
  }
}

// Several names may lead to one key, such as "7" or "Alpha0" for digits, but KeyName gives back
// just one: "3" for Alpha3.
TEST(KeyNames, NamesUsedByBindingsAndAliases) {
  struct Case {
    const char* name;
    Key key;
  } cases[] = {
      {"Q", Key::Q},           {"q", Key::Q},          {"F12", Key::F12},
      {"F1", Key::F1},         {"Space", Key::Space},  {"Escape", Key::Escape},
      {"esc", Key::Escape},    {"LeftShift", Key::LeftShift},
      {"UpArrow", Key::UpArrow}, {"7", Key::Alpha7}, {"Alpha0", Key::Alpha0},
      {"Return", Key::Enter},  {"Enter", Key::Enter}, {"", Key::None},
      {"F13", Key::None},      {"Jump", Key::None},   {"None", Key::None},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyFromName(c.name), c.key) << '"' << c.name << '"';
  EXPECT_EQ(KeyName(Key::Alpha3), "3");
  EXPECT_EQ(KeyName(Key::None), "None");
  EXPECT_EQ(KeyName(static_cast<Key>(kKeyCount + 4)), "None");
}

}  // namespace
}  // namespace wr
