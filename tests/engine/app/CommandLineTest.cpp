/*
 * Runs word lists through ParseCommandLine and checks either the filled CommandLine or the error
 * text. Two specs stand for two programs: they share options such as --fps, --size and --seed, but
 * differ in --frames, --screenshot, --quiet and whether a script is taken. One test covers
 * accepted input and its limits, the other is a table of refusals.
 */
#include "engine/app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace wr {
namespace {

struct Parsed {
  bool ok;
  CommandLine args;
  std::string error;
};

// Puts a program name in front, in the place of argv[0], so that the cases list only real
// arguments. The array has no null entry at its end, so the parser has to go by the count. args
// starts out default-constructed, which is why an option that is not given can be compared with
// its default.
Parsed Parse(std::vector<const char*> words, CommandLineSpec spec) {
  words.insert(words.begin(), "prog");
  Parsed p{false, {}, {}};
  p.ok = ParseCommandLine(static_cast<int>(words.size()), words.data(), spec, p.args, p.error);
  return p;
}

constexpr CommandLineSpec kGame{.frames = true, .screenshot = true};
constexpr CommandLineSpec kDriver{.quiet = true, .script = true};

TEST(CommandLine, TakesEveryOptionWithItsValue) {
  Parsed p = Parse({"--offscreen", "--frames", "120", "--fps", "30", "--data", "/tmp/d", "--scene", "Menu",
                    "--screenshot", "s.png"},
                   kGame);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.args.config.platform.mode, PlatformConfig::Offscreen);
  EXPECT_EQ(p.args.frames, 120);
  // The rate is stored as the length of a frame in seconds, so 30 becomes 1/30.
  EXPECT_FLOAT_EQ(p.args.config.fixedFrameTime, 1.0f / 30);
  EXPECT_EQ(p.args.config.dataFolder, std::filesystem::path("/tmp/d"));
  EXPECT_EQ(p.args.config.firstScene, "Menu");
  EXPECT_EQ(p.args.screenshot, "s.png");

  // The script stands between two options here: its position among them is free.
  p = Parse({"--quiet", "walk.play", "--headless"}, kDriver);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.args.quiet);
  EXPECT_EQ(p.args.script, "walk.play");
  EXPECT_TRUE(Parse({"-"}, kDriver).ok);  // standard input
  // The largest 32-bit signed value still passes, while 3000000000 is refused in the table below.
  EXPECT_TRUE(Parse({"--frames", "2147483647"}, kGame).ok);
  EXPECT_TRUE(Parse({"--fps", "1000"}, kGame).ok);

  // --size sets the window, offscreen and headless surfaces alike, and marks
  // them as asked for (a simulated device then keeps them).
  p = Parse({"--size", "2400x1080", "x.play"}, kDriver);
  ASSERT_TRUE(p.ok) << p.error;
  const PlatformConfig& platform = p.args.config.platform;
  EXPECT_EQ(std::make_pair(platform.width, platform.height), std::make_pair(2400, 1080));
  EXPECT_EQ(std::make_pair(platform.headlessWidth, platform.headlessHeight), std::make_pair(2400, 1080));
  EXPECT_TRUE(platform.explicitSize);
  EXPECT_FALSE(Parse({"x.play"}, kDriver).args.config.platform.explicitSize);

  // --seed names the run's road for both programs; without it the program
  // keeps its own default and knows it was not asked for one.
  p = Parse({"--seed", "18446744073709551615"}, kGame);
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_TRUE(p.args.seedGiven);
  // This is the largest unsigned 64-bit number. One more is refused below, so the parser must
  // detect overflow and not wrap to 0.
  EXPECT_EQ(p.args.config.seed, 18446744073709551615ull);
  p = Parse({"--seed", "0", "x.play"}, kDriver);
  ASSERT_TRUE(p.ok) << p.error;
  // Zero is a valid seed, so only seedGiven can tell it from no seed at all.
  EXPECT_TRUE(p.args.seedGiven);
  EXPECT_EQ(p.args.config.seed, 0u);
  p = Parse({"x.play"}, kDriver);
  EXPECT_FALSE(p.args.seedGiven);
  EXPECT_EQ(p.args.config.seed, AppConfig{}.seed);
}

TEST(CommandLine, RefusesWhatItCannotTakeAndSaysWhat) {
  struct Case {
    std::vector<const char*> words;
    CommandLineSpec spec;
    const char* fragment;
  };
  // Some rows fix how a value is recognised. In "--data --headless" the second word is an option,
  // so the value counts as missing, but "-1" after --frames is taken as a value and then fails as
  // a number. "--data x.play" uses up the script name, which leaves the driver without one.
  // Numbers must be whole words, so "12x", "2.5" and "7e3" fail.
  const Case cases[] = {
      {{"--frames", "abc"}, kGame, "--frames needs a whole number"},
      {{"--frames", "-1"}, kGame, "--frames needs a whole number"},
      {{"--frames", "0"}, kGame, "--frames needs a whole number"},
      {{"--frames", "3000000000"}, kGame, "--frames needs a whole number"},
      {{"--frames", "12x"}, kGame, "--frames needs a whole number"},
      {{"--frames", ""}, kGame, "--frames needs a value"},
      {{"--frames"}, kGame, "--frames needs a value"},
      {{"--fps", "0"}, kGame, "--fps needs a whole number from 1 to 1000"},
      {{"--fps", "abc"}, kGame, "--fps needs a whole number"},
      {{"--fps", "2.5"}, kGame, "--fps needs a whole number"},
      {{"--fps", "1001"}, kGame, "--fps needs a whole number"},
      {{"--fps", "-5"}, kDriver, "--fps needs a whole number"},
      {{"--size"}, kGame, "--size needs a value"},
      {{"--size", "1920"}, kGame, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1920x"}, kGame, "--size needs WIDTHxHEIGHT"},
      {{"--size", "0x1080"}, kGame, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1920x1080x3"}, kGame, "--size needs WIDTHxHEIGHT"},
      {{"--size", "9000x1080"}, kGame, "--size needs WIDTHxHEIGHT"},
      {{"--seed"}, kGame, "--seed needs a value"},
      {{"--seed", "-1"}, kGame, "--seed needs a whole number from 0 to"},
      {{"--seed", "18446744073709551616"}, kGame, "--seed needs a whole number"},
      {{"--seed", "7e3"}, kDriver, "--seed needs a whole number"},
      {{"--data"}, kGame, "--data needs a value"},
      {{"--data", "--headless"}, kGame, "--data needs a value"},
      {{"--data", "x.play"}, kDriver, "no script given"},
      {{"--scene"}, kDriver, "--scene needs a value"},
      {{"--bogus"}, kGame, "unknown argument --bogus"},
      {{"a.play"}, kGame, "unknown argument a.play"},  // the game takes no script
      {{"--frames", "5", "a.play"}, kDriver, "unknown argument --frames"},
      {{"a.play", "b.play"}, kDriver, "only one script"},
      {{}, kDriver, "no script given"},
  };
  for (const Case& c : cases) {
    // The joined words go into the trace, so a failure names its table row.
    std::string line;
    for (const char* w : c.words) line += std::string(w) + " ";
    SCOPED_TRACE(line);
    Parsed p = Parse(c.words, c.spec);
    EXPECT_FALSE(p.ok);
    // Only a part of the message has to match, so its wording may grow around the fragment.
    EXPECT_NE(p.error.find(c.fragment), std::string::npos) << p.error;
  }
}

}  // namespace
}  // namespace wr
