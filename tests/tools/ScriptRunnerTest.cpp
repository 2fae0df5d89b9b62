/*
 * Runs console lines and whole scripts against a real headless engine that holds the tiny scene.
 * The fixture starts a fresh ScriptRunner with its own data folder for each test, and the tests
 * send lines through Do or Sequence. Results are checked in three ways: the outcome's kind, its
 * message, and the engine's state read directly through Eng. Lines within a test share one running
 * game, so their order matters and later rows often depend on values set by earlier ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "tests/tools/PlaytestScene.h"
#include "tools/playtest/ScriptRunner.h"

using namespace wr;
using namespace wr::playtest;

namespace {

// The output stream is declared before the runner that is given it, so it also outlives the runner
// when the members are destroyed in reverse order.
class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    std::string pattern = (std::filesystem::temp_directory_path() / "wr-playtest-test-XXXXXX").string();
    // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer, and
    // pattern holds the real folder name only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    data = pattern;
    runner = std::make_unique<ScriptRunner>(playtest_test::TinyConfig(data), playtest_test::TinyContent, out);
    ASSERT_TRUE(runner->Start());
  }
  void TearDown() override {
    // The runner goes first, because shutting the game down may still use the data folder that is
    // removed next.
    runner.reset();
    std::filesystem::remove_all(data);
    Log::SetConsoleEnabled(true);
  }
  Outcome Do(const std::string& line) { return runner->RunLine(line); }
  // Runs the lines in order; each must end as its table row says.
  void Sequence(std::initializer_list<std::pair<const char*, Outcome::Kind>> rows) {
    for (auto& [line, kind] : rows) {
      // A mismatch is reported without stopping, so the remaining rows still run, on whatever
      // state the failed row left.
      Outcome o = Do(line);
      EXPECT_EQ(o.kind, kind) << line << " -> " << o.message;
    }
  }
  // Looked up on each call, so no test needs to keep an engine reference across a "restart" or
  // "kill".
  Engine& Eng() { return runner->App()->GetEngine(); }

  std::filesystem::path data;
  std::ostringstream out;
  std::unique_ptr<ScriptRunner> runner;
};

// Done is for commands that act, such as "set" or "frames". Passed is for lines that check
// something, such as "expect", "until" or "scene". Both kinds of line report Failed.
constexpr Outcome::Kind kOk = Outcome::Done, kPass = Outcome::Passed, kFail = Outcome::Failed;

// Tells game time, real time and frames apart by changing the time scale between waits.
TEST_F(Runner, FramesAndWaitsAdvanceTheRightClock) {
  uint64_t f0 = Eng().Time().frameCount;
  Sequence({{"frames 10", kOk}});
  EXPECT_EQ(Eng().Time().frameCount - f0, 10u);
  double t0 = Eng().Time().time;
  Sequence({{"timescale 0.5", kOk}, {"wait 1", kOk}});
  EXPECT_NEAR(Eng().Time().time - t0, 1.0, 1.0 / 60);
  // At half speed one game second takes two real ones, which is 120 frames. The 10 frames run
  // earlier are subtracted.
  EXPECT_NEAR(static_cast<double>(Eng().Time().frameCount - f0 - 10), 120, 2);
  double r0 = Eng().Time().realtimeSinceStartup;
  t0 = Eng().Time().time;
  // With time stopped, a game-time wait could never end, so it has to fail. The real-time total of
  // 0.25 s below also shows that the failed wait did not spend a second trying.
  Sequence({{"timescale 0", kOk}, {"wait 1", kFail}, {"wait-real 0.25", kOk}});
  EXPECT_NEAR(Eng().Time().realtimeSinceStartup - r0, 0.25, 1.0 / 60);
  // Exact equality is intended: at scale zero the game clock must not move at all.
  EXPECT_EQ(Eng().Time().time, t0);
}

// Covers the ways to name an object ("#Probe", "Probe", "@TinyProbe" by component, and a path
// through a reference field) and the ways into a value (members, list indexes, statics). The ~=
// operator allows a small difference: 1.5 matches 1.505 but not 1.6. Wrong names, an index past
// the end and a value of the wrong type fail as outcomes, and the refused "seven" leaves count at
// 7.
TEST_F(Runner, FieldsReadWriteAndCompare) {
  Sequence({
      {"expect #Probe TinyProbe.count == 0", kPass},
      {"set #Probe TinyProbe.count 7", kOk},
      {"expect Probe TinyProbe.count == 7", kPass},
      {"expect @TinyProbe TinyProbe.count >= 8", kFail},
      {"expect #Probe TinyProbe.speed ~= 1.505", kPass},
      {"expect #Probe TinyProbe.speed ~= 1.6", kFail},
      {"expect #Probe TinyProbe.label == \"hello\"", kPass},
      {"expect #Probe TinyProbe.label < \"world\"", kPass},
      {"expect #Probe TinyProbe.offset.y == 2", kPass},
      {"expect #Probe TinyProbe.offset ~= (1,2,3.004)", kPass},
      {"expect #Probe TinyProbe.items[1].name == \"second\"", kPass},
      {"expect #Probe TinyProbe.items[5].name == \"x\"", kFail},
      {"expect #Probe TinyProbe.target == &Crate", kPass},
      {"expect #Probe TinyProbe.target == &Far", kFail},
      {"expect #Probe TinyProbe.items[1].thing == null", kPass},
      {"expect @TinyProbe.target Transform.position ~= (4,1.6,4)", kPass},
      {"expect @TinyProbe.items[0].thing GameObject.name == \"Crate\"", kPass},
      {"expect TinyProbe::created >= 1", kPass},
      {"expect #Probe Nope.x == 1", kFail},
      {"expect #Probe TinyProbe.nope == 1", kFail},
      {"expect #Nobody TinyProbe.count == 1", kFail},
      {"set #Probe TinyProbe.count \"seven\"", kFail},
      {"expect #Probe TinyProbe.count == 7", kPass},
      {"set #Probe TinyProbe.items[1].thing &Far", kOk},
      {"expect #Probe TinyProbe.items[1].thing == &Far", kPass},
      {"set #Probe TinyProbe.items[0].value 9.5", kOk},
      {"expect #Probe TinyProbe.items[0].value == 9.5", kPass},
      {"expect #Probe TinyProbe.items[0].name == \"first\"", kPass},
      {"set #Crate Transform.position (1,2,3)", kOk},
      {"expect Crate Transform.position == (1,2,3)", kPass},
  });
  Outcome got = Do("get #Probe TinyProbe.target");
  EXPECT_NE(got.message.find("-> Crate"), std::string::npos) << got.message;
}

// Inactive objects are still found by name, so "exists" and "active" are separate questions. Text
// has to match in full: "公路" is only part of the title and fails.
TEST_F(Runner, ObjectPresenceAndText) {
  Sequence({
      {"expect inactive Sleeper", kPass},
      {"expect active Sleeper", kFail},
      {"expect inactive Sleeper/Child", kPass},
      {"expect exists #Child", kPass},
      {"expect missing #Nobody", kPass},
      {"expect exists Sleeper/Nobody", kFail},
      {"expect active Canvas/Go", kPass},
      {"expect text Canvas/Title \"荒原公路\"", kPass},
      {"expect text Canvas/Title \"公路\"", kFail},
      {"expect text Canvas/Go/Text \"开始\"", kPass},
  });
}

// Each command goes through the input service to TinyProbe. A held key is a single press, so jumps
// goes from 1 to 2 while heldSeconds grows by 30 frames: 31/60 is 0.5167. The throttle and steer
// values remain readable because the probe ignores a zero axis.
TEST_F(Runner, KeysAxesAndDrivingReachGameCode) {
  Sequence({
      {"key Jump", kOk},
      {"expect #Probe TinyProbe.jumps == 1", kPass},
      {"key Jump 0.5", kOk},
      {"expect #Probe TinyProbe.jumps == 2", kPass},
      // Held 30 frames, plus the one frame of the single press above.
      {"expect #Probe TinyProbe.heldSeconds ~= 0.5167", kPass},
      {"axis Vertical 0.7 0.2", kOk},
      {"expect #Probe TinyProbe.lastThrottle ~= 0.7", kPass},
      {"drive 1 -0.5 0.1", kOk},
      {"expect #Probe TinyProbe.lastThrottle ~= 1", kPass},
      {"expect #Probe TinyProbe.lastSteer ~= -0.5", kPass},
  });
}

// A cruise that ends at a landmark names an axis, a side and a number; a
// malformed mark is refused before any frame runs.
TEST_F(Runner, CruiseUntilAMarkIsCheckedBeforeDriving) {
  // The first six rows each break one part of the mark: no number, an unknown axis, a wrong
  // keyword, a wrong comparison, a word for a number, two axes at once. The last is well formed
  // and fails later, for lack of a driver.
  const struct {
    const char* line;
    const char* says;
  } rows[] = {
      {"cruise 1 0 1 until x >", "until"},          {"cruise 1 0 1 until w > 3", "until"},
      {"cruise 1 0 1 past x > 3", "until"},         {"cruise 1 0 1 until x = 3", "until"},
      {"cruise 1 0 1 until x > far", "until"},      {"cruise 1 0 1 until xy > 3", "until"},
      {"cruise 1 0 1 until x > 3", "nobody is driving"},
  };
  for (const auto& row : rows) {
    double before = Eng().Time().time;
    Outcome o = Do(row.line);
    EXPECT_EQ(o.kind, kFail) << row.line;
    EXPECT_NE(o.message.find(row.says), std::string::npos) << row.line << " -> " << o.message;
    // An unchanged clock shows that the refusal came before any frame was run.
    EXPECT_EQ(Eng().Time().time, before) << row.line;
  }
}

// With the centre at (960,540), "Go" is at 560 and "Cover", 400 wide around 1360, spans 1160 to
// 1560. The tap at 1500 therefore lands on the cover and the count stays at 2. A hold counts as
// one click, while a drag that ends elsewhere counts as none.
TEST_F(Runner, TouchesGoThroughTheEventSystem) {
  // "Go" sits 400 units left of the centre; "Covered" lies under "Cover".
  Sequence({
      {"click Canvas/Go", kOk},
      {"expect #Probe TinyProbe.clicks == 1", kPass},
      {"tap 560 540", kOk},
      {"expect #Probe TinyProbe.clicks == 2", kPass},
      {"tap 1500 540", kOk},
      {"expect #Probe TinyProbe.clicks == 2", kPass},
      {"hold Canvas/Go 0.3", kOk},
      {"expect #Probe TinyProbe.clicks == 3", kPass},
      {"drag 560 540 900 900 0.3", kOk},  // lifted off the button: no click
      {"expect #Probe TinyProbe.clicks == 3", kPass},
      {"click Sleeper", kFail},
  });
  Outcome covered = Do("click Canvas/Covered");
  EXPECT_EQ(covered.kind, kFail);
  EXPECT_NE(covered.message.find("Cover"), std::string::npos) << covered.message;
}

// Depends on the scene's layout: the wall at z -3 stands between the player at the origin and
// "Hidden" at z -6. The aiming has to come before the walk, which moves the player away from that
// line.
TEST_F(Runner, ViewAimAndWalking) {
  GameObject* player = Eng().FindObject("Player");
  Sequence({{"look 90 0", kOk}});
  // The turn is read from the player, not from the camera, so "look" turns the body that carries
  // the view.
  EXPECT_NEAR(player->transform().EulerAngles().y, 90, 0.01);
  Sequence({{"aim Crate", kOk}, {"aim #Far", kOk}});
  Outcome blocked = Do("aim Hidden");
  EXPECT_EQ(blocked.kind, kFail);
  EXPECT_NE(blocked.message.find("Wall"), std::string::npos) << blocked.message;
  // A collider written from the console takes its new shape: the wall's
  // box moved aside no longer hides what stands behind it.
  Sequence({{"set #Wall BoxCollider.center (2,0,0)", kOk}, {"frames 2", kOk}, {"aim Hidden", kOk},
            {"set #Wall BoxCollider.center (0,0,0)", kOk}, {"frames 2", kOk}, {"aim Hidden", kFail}});

  Sequence({{"walkto 2 3", kOk}});
  Vec3 p = player->transform().Position();
  // Arrival is judged on the ground plane only, within half a unit of the target.
  EXPECT_LT(glm::length(Vec2(p.x - 2, p.z - 3)), 0.5f);
  // At speed 0 the walker cannot get closer, so only the timeout can end this walk.
  Sequence({{"set #Player TinyWalker.speed 0", kOk}, {"walkto -5 -5 timeout 1", kFail}});
}

TEST_F(Runner, UntilSceneAndLog) {
  uint64_t f0 = Eng().Time().frameCount;
  Sequence({{"until #Probe TinyProbe.age >= 0.5 timeout 2", kPass}});
  // The probe's age starts with the scene, so frames run before f0 shorten the wait a little. The
  // slack of 2 allows for that.
  EXPECT_NEAR(static_cast<double>(Eng().Time().frameCount - f0), 30, 2);
  f0 = Eng().Time().frameCount;
  Sequence({{"until #Probe TinyProbe.count == 1 timeout 1", kFail}});
  // A condition that never holds uses up its whole timeout, one second or 60 frames, before it
  // fails.
  EXPECT_NEAR(static_cast<double>(Eng().Time().frameCount - f0), 60, 1);

  // A log check consumes what it matched, so the same line cannot satisfy two checks. "scene" only
  // asks which scene is running: it fails until the Next key makes the probe load "Second", after
  // which the probe itself is gone.
  Sequence({
      {"key Shout", kOk},
      {"expect log \"shouted hello\"", kPass},
      {"expect log \"shouted\"", kFail},  // already consumed by the check above
      {"scene Second", kFail},
      {"key Next", kOk},
      {"scene Second", kPass},
      {"expect exists SecondMarker", kPass},
      {"expect missing #Probe", kPass},
      {"scene Nowhere", kFail},
  });
}

// Values a field cannot hold are refused and leave the field as it was.
TEST_F(Runner, SetRefusesValuesTheFieldCannotHold) {
  // Builds 100001 opening brackets with none closed, to show that the value reader stops at a
  // depth limit instead of recursing once per bracket.
  std::string deep = "[";
  for (int i = 0; i < 100000; ++i) deep += "[";
  // The limits are those of the field's type: 2147483648 is one more than a 32-bit int can hold,
  // while -2147483648 just fits. 3e0 is accepted because its value is whole, 2.5 is not. 1e39 is
  // beyond the float range, so speed stays at 1.5.
  Sequence({
      {"set #Probe TinyProbe.count 7", kOk},
      {"set #Probe TinyProbe.count 1e20", kFail},
      {"set #Probe TinyProbe.count -1e20", kFail},
      {"set #Probe TinyProbe.count 2147483648", kFail},
      {"set #Probe TinyProbe.count 2.5", kFail},
      {"expect #Probe TinyProbe.count == 7", kPass},
      {"set #Probe TinyProbe.count -2147483648", kOk},
      {"expect #Probe TinyProbe.count == -2147483648", kPass},
      {"set #Probe TinyProbe.count 3e0", kOk},
      {"expect #Probe TinyProbe.count == 3", kPass},
      {"set #Probe TinyProbe.speed 1e39", kFail},
      {"expect #Probe TinyProbe.speed ~= 1.505", kPass},
  });
  Outcome o = Do("set #Probe TinyProbe.items " + deep);
  EXPECT_EQ(o.kind, kFail);
  // The wording matters here: a complaint about the missing closing brackets would also be a
  // failure, but would not show the depth check.
  EXPECT_NE(o.message.find("nests deeper"), std::string::npos) << o.message;
}

// Both ends of the int range are accepted and one step past either is refused. A refused float
// must not create the key either, so "big" is still missing until 3.4e38, just below the float
// maximum, is stored.
TEST_F(Runner, PreferencesTakeEveryIntAndNoOverflowingFloat) {
  Sequence({
      {"pref set low int -2147483648", kOk},
      {"expect pref low == -2147483648", kPass},
      {"pref set high int 2147483647", kOk},
      {"pref set over int 2147483648", kFail},
      {"pref set under int -2147483649", kFail},
      {"pref set big float 1e39", kFail},
      {"pref set big float -1e39", kFail},
      {"expect pref-missing big", kPass},
      {"pref set big float 3.4e38", kOk},
  });
}

// A restart quits properly and saves, while a kill drops what was not yet saved. Coins is 5 at the
// restart, becomes 6 in memory and is 5 again after the kill. The deletion of quitSeen is lost in
// the same way, so the saved 1 is back and the check that it is missing fails.
TEST_F(Runner, PreferencesSurviveRestartButNotKill) {
  Sequence({
      {"pref set coins int 5", kOk},
      {"pref set name string \"张 三\"", kOk},
      {"pref set volume float 0.25", kOk},
      {"pref set bad int 1.5", kFail},
      {"expect pref coins == 5", kPass},
      {"expect pref-missing quitSeen", kPass},
      {"restart", kOk},
      {"expect pref coins == 5", kPass},
      {"expect pref name == \"张 三\"", kPass},
      {"expect pref volume == 0.25", kPass},
      {"expect pref quitSeen == 1", kPass},  // quit events ran before the flush
      {"expect #Probe TinyProbe.count == 0", kPass},
      {"pref delete quitSeen", kOk},
      {"pref set coins int 6", kOk},
      {"kill", kOk},
      {"expect pref coins == 5", kPass},  // the unflushed 6 is gone
      {"expect pref-missing quitSeen", kFail},  // nor did the kill write it
      {"pref delete coins", kOk},
      {"expect pref-missing coins", kPass},
  });
  // The name was saved by the restart, so it is still there after the kill. The dump shows the
  // type beside the value.
  EXPECT_NE(Do("pref dump").message.find("name = \"张 三\" (string)"), std::string::npos);
}

// The template is registered as "Props/Barrel" but spawned in lower case, so the lookup ignores
// case. The new object is named after the last part of the path with "(Clone)" added.
TEST_F(Runner, PlacementAndReports) {
  Sequence({
      {"teleport #Crate 0 5 0", kOk},
      {"expect Crate Transform.position ~= (0,5,0)", kPass},
      {"spawn props/barrel 1 2 3", kOk},
      {"expect \"#Barrel(Clone)\" Transform.position ~= (1,2,3)", kPass},
      {"spawn Props/Nothing 0 0 0", kFail},
  });
  // Headless: no renderer, so no image and an honest failure.
  Outcome shot = Do("screenshot " + (data / "shot.png").string());
  EXPECT_EQ(shot.kind, kFail);
  EXPECT_FALSE(std::filesystem::exists(data / "shot.png"));

  std::string dump = Do("dump").message;
  EXPECT_NE(dump.find("Sleeper [inactive]"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Probe  {TinyProbe}"), std::string::npos) << dump;
  std::string sub = Do("dump Sleeper").message;
  // Compared in full, which fixes the indentation and the difference between an object switched
  // off itself and one that is off through its parent.
  EXPECT_EQ(sub, "Sleeper [inactive]\n  Child [inactive parent]");
  EXPECT_NE(Do("stats").message.find("objects "), std::string::npos);
  uint64_t f0 = Eng().Time().frameCount;
  std::string bench = Do("bench 0.5").message;
  // Half a second at the fixed 1/60 step is exactly 30 frames, however fast the machine runs them.
  EXPECT_EQ(Eng().Time().frameCount - f0, 30u);
  for (const char* part : {"update", "physics", "late update", "ui", "render", "frame wall", "frame cpu", "fps"})
    EXPECT_NE(bench.find(part), std::string::npos) << bench;
  EXPECT_EQ(bench.find("n/a"), std::string::npos) << bench;
}

TEST_F(Runner, ScriptExitCodeSummaryAndFailureLine) {
  int code = runner->Run(
      "# two checks\n"
      "frames 2\n"
      "expect #Probe TinyProbe.count == 0\n"
      "expect #Probe TinyProbe.count == 3\n",
      "demo.play");
  EXPECT_EQ(code, 1);
  std::string text = out.str();
  EXPECT_NE(text.find("FAIL demo.play:4: expect #Probe TinyProbe.count == 3"), std::string::npos) << text;
  EXPECT_NE(text.find("actual 0"), std::string::npos) << text;
  // Cuts out the last line. The search starts at size - 2 to step over the final newline, finds
  // the one before it, and the text after that is the summary.
  EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "1 passed, 1 failed\n");
}

// The first line is valid, yet its 100 frames must not run, because the whole script is parsed
// before anything starts. The two malformed lines are counted as the failures.
TEST_F(Runner, ScriptWithTyposRunsNothing) {
  uint64_t f0 = Eng().Time().frameCount;
  EXPECT_EQ(runner->Run("frames 100\nfrobnicate\nexpect #Probe TinyProbe.count =\n", "t.play"), 1);
  EXPECT_EQ(Eng().Time().frameCount, f0);
  EXPECT_NE(out.str().find("t.play:2: unknown command"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("0 passed, 2 failed"), std::string::npos) << out.str();
}

// Three lines give two passes, since "scene" counts as a check and "frames" does not.
TEST_F(Runner, PassingScriptExitsZero) {
  EXPECT_EQ(runner->Run("frames 1\nexpect exists #Probe\nscene Tiny\n", "ok.play"), 0);
  EXPECT_NE(out.str().find("2 passed, 0 failed"), std::string::npos) << out.str();
}

}  // namespace
