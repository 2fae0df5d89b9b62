/*
 * Checks how state notices to the host are spaced and what makes the notifier send them. A notice
 * first passes the gate in CustomAdBridge, then reaches the recording host, and its time joins a
 * history that later notices are judged against. The first group of tests sets the clock by hand
 * and calls the bridge directly; the second loads scenes and runs frames so that OrinStateNotifier
 * makes the calls. The bridge's state is static, so HostFixture resets it before and after each
 * test.
 */
#include <gtest/gtest.h>

#include "HostFixture.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/host/OrinStateNotifier.h"

namespace game {
namespace {
using test::HostFixture;

// The pacing gate on an Android host, its clock set by hand.
class Pacing : public ::testing::Test {
 protected:
  Pacing() : f(true) { f.Load(); }
  void At(double seconds) { f.world.engine.Time().unscaledTime = seconds; }
  std::vector<float> History() const {
    return {CustomAdBridge::adShownHistory.begin(), CustomAdBridge::adShownHistory.end()};
  }

  HostFixture f;
};

// At 0.5 s an interval measured from time zero would block the notice; with an empty history there
// is nothing to wait for.
TEST_F(Pacing, TheFirstNoticeIsAlwaysForwarded) {
  At(0.5);
  EXPECT_TRUE(CustomAdBridge::ChangeState(1, "menu_loaded"));
  EXPECT_EQ(f.host->Take(), (std::vector<std::string>{"changeState(1)"}));
  EXPECT_EQ(History(), (std::vector<float>{0.5f}));
}

TEST_F(Pacing, MinimumIntervalDropsAt49point9AndPassesAt50) {
  At(100);
  ASSERT_TRUE(CustomAdBridge::ChangeState(2, "gamelong_loaded"));
  f.host->Take();
  wr::LogCapture log;
  At(149.9);
  EXPECT_FALSE(CustomAdBridge::ChangeState(3, "game_over"));
  EXPECT_TRUE(log.Contains(
      "[CustomAdBridge] ChangeState(3) from game_over dropped: still in cooldown (remaining 0.1s; "
      "no ad, cooldown unchanged)."));
  EXPECT_TRUE(f.host->Take().empty());
  // The dropped notice left the history alone, so the wait did not grow.
  EXPECT_EQ(History(), (std::vector<float>{100}));
  // The 50 s count from the accepted notice at 100, not from the dropped one at 149.9. A single
  // entry has no mean spacing, so only the minimum interval applies.
  At(150);
  EXPECT_TRUE(CustomAdBridge::ChangeState(4));
  EXPECT_TRUE(log.Contains("[CustomAdBridge] ChangeState(4) from unknown."));
  EXPECT_TRUE(log.Contains("[CustomAdBridge] ChangeState(4) ad actually shown -> cooldown refreshed."));
  EXPECT_EQ(f.host->Take(), (std::vector<std::string>{"changeState(4)"}));
}

TEST_F(Pacing, MeanSpacingOverTheWindowDividesByEntriesMinusOne) {
  CustomAdBridge::adShownHistory = {0, 50, 100};
  struct Case {
    float now;
    bool pass;
    float remaining;
  };
  // The minimum interval is judged first: at 149 the last entry is 49 s old, so 1 s remains. After
  // that the time since the oldest entry, divided by 3 - 1 = 2, must reach 100: 160 / 2 = 80 falls
  // short by 20, 199 / 2 = 99.5 by 0.5, and 200 / 2 = 100 passes. The remaining value is thus the
  // shortfall of the mean, not clock time.
  const Case cases[] = {{149, false, 1}, {160, false, 20}, {199, false, 0.5f}, {200, true, 0}};
  for (const Case& c : cases) {
    float remaining = -1;
    EXPECT_EQ(CustomAdBridge::TryPassStateCooldown(c.now, remaining), c.pass) << c.now;
    EXPECT_NEAR(remaining, c.remaining, 1e-4f) << c.now;
  }
}

// The probe is asked after a notice is accepted and decides only whether its time is recorded.
// With nothing recorded, a second notice passes just 10 s after the first.
TEST_F(Pacing, AProbeThatAnswersFalseLeavesTheHistory) {
  std::vector<int32_t> asked;
  CustomAdBridge::ChangeStateAdShownProbe = [&](int32_t state) {
    asked.push_back(state);
    return false;
  };
  At(10);
  ASSERT_TRUE(CustomAdBridge::ChangeState(1, "menu_loaded"));
  wr::LogCapture log;
  At(20);
  // Judged against the (empty) history: forwarded again, still nothing recorded.
  EXPECT_TRUE(CustomAdBridge::ChangeState(2, "gamelong_loaded"));
  EXPECT_TRUE(log.Contains(
      "[CustomAdBridge] ChangeState(2) accepted but no real ad shown -> cooldown NOT refreshed."));
  EXPECT_TRUE(History().empty());
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(f.host->Take(), (std::vector<std::string>{"changeState(1)", "changeState(2)"}));
}

TEST_F(Pacing, HistoryKeepsTheNewestWindow) {
  CustomAdBridge::StateWindowSize = 3;
  for (float t : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) CustomAdBridge::RecordAdShown(t);
  EXPECT_EQ(History(), (std::vector<float>{3, 4, 5}));
  CustomAdBridge::StateWindowSize = 0;  // at least one entry is always kept
  CustomAdBridge::RecordAdShown(6);
  EXPECT_EQ(History(), (std::vector<float>{6}));
}

// One second after a notice the gate would drop another one, but the video still opens, and the
// history keeps its single entry.
TEST_F(Pacing, RewardedVideosIgnoreTheCooldownAndAreNotCounted) {
  At(100);
  ASSERT_TRUE(CustomAdBridge::ChangeState(3, "game_over"));
  f.host->Take();
  At(101);
  EXPECT_TRUE(CustomAdBridge::ShowRewardedVideo([] {}, {}, "respawn_after_death"));
  EXPECT_EQ(f.host->Take(), (std::vector<std::string>{"openVideo()"}));
  EXPECT_EQ(History(), (std::vector<float>{100}));
}

// ---- the notifier

class Notifier : public ::testing::Test {
 protected:
  Notifier() : f(true) {}
  OrinStateNotifier* LoadWithNotifier(const std::string& scene) {
    OrinStateNotifier* n = nullptr;
    f.Load(scene,
           [&](wr::Scene& s) { n = s.CreateObject("OrinStateNotifier")->AddComponent<OrinStateNotifier>(); });
    return n;
  }
  // seconds of frames at 0.25 s, with the mouse held or not.
  void Play(float seconds, bool input) {
    f.world.input->OnMouseButton(0, input);
    for (float t = 0; t < seconds - 1e-4f; t += 0.25f) f.world.Frame(0.25f);
  }
  int StateNotices(int code) {
    int n = 0;
    for (const std::string& c : f.host->calls) n += c == "changeState(" + std::to_string(code) + ")";
    return n;
  }

  HostFixture f;
};

TEST_F(Notifier, SceneLoadsSendTheirCodes) {
  struct Case {
    const char* scene;
    std::vector<std::string> calls;
  };
  const Case cases[] = {{"Menu", {"changeState(1)"}}, {"GameLong", {"changeState(2)"}}, {"Garage", {}}};
  for (const Case& c : cases) {
    // Without the reset, the notice from loading Menu would still be in the history and the gate
    // would drop the one from GameLong.
    CustomAdBridge::Reset();
    f.host->Take();
    OrinStateNotifier* n = LoadWithNotifier(c.scene);
    EXPECT_EQ(f.host->Take(), c.calls) << c.scene;
    EXPECT_EQ(n->activePlaySeconds, 0) << c.scene;
  }
}

// The load notice goes out near time 0, so the first 45 s mark falls inside the 50 s interval and
// is dropped. The timer restarts all the same, and the next mark, about 90 s after loading, gets
// through. StateNotices leaves the call list in place, so its counts add up over the test.
TEST_F(Notifier, FortyFiveSecondsOfActivePlayFireAndRestartTheTimer) {
  OrinStateNotifier* n = LoadWithNotifier("GameLong");
  f.host->Take();
  Play(44, true);
  EXPECT_NEAR(n->activePlaySeconds, 44, 1e-3f);
  EXPECT_EQ(StateNotices(3), 0);
  Play(1, true);
  // Dropped by the gate (the load notice was under 50 s ago), yet restarted.
  EXPECT_EQ(StateNotices(3), 0);
  EXPECT_NEAR(n->activePlaySeconds, 0, 1e-3f);
  Play(44.5f, true);
  EXPECT_EQ(StateNotices(3), 0);
  Play(0.5f, true);
  EXPECT_EQ(StateNotices(3), 1);
}

// Idle frames neither add to the timer nor clear it: 20 s of play and 30 s without input leave 20.
// A time scale of 0 clears it even while the mouse is held.
TEST_F(Notifier, IdleTimeKeepsTheTimerAndPauseResetsIt) {
  OrinStateNotifier* n = LoadWithNotifier("GameLong");
  Play(20, true);
  Play(30, false);
  EXPECT_NEAR(n->activePlaySeconds, 20, 1e-3f);
  f.world.engine.Time().timeScale = 0;
  Play(1, true);
  EXPECT_EQ(n->activePlaySeconds, 0);
}

TEST_F(Notifier, GameOverAndPauseEntryPointsSendTheirCodes) {
  LoadWithNotifier("Garage");
  OrinStateNotifier::NotifyGameOver();
  // Garage sends no load notice, so the game-over notice meets an empty history. The pause notice
  // needs this jump of 60 s to clear the 50 s interval.
  f.world.engine.Time().unscaledTime += 60;
  OrinStateNotifier::NotifyPaused();
  EXPECT_EQ(f.host->Take(), (std::vector<std::string>{"changeState(3)", "changeState(4)"}));
}

}  // namespace
}  // namespace game
