/*
 * Runs coroutine routines on a real engine, frame by frame, and checks when they advance and what
 * ends them. Components start their own routines, which suspend on game time, real time, the next
 * frame, a condition or the end of the frame, and count each resumption. The tests drive time only
 * through RunFrame with chosen steps and then read those counters or the engine's routine count.
 * Most loops have no exit, so they end only when stopped, deactivated or destroyed.
 */
#include <gtest/gtest.h>

#include "SceneTestKit.h"

namespace wr {
namespace {
using test::EngineWithScene;

class Ticker : public Component {
  WR_COMPONENT(Ticker)
 public:
  int gameTicks = 0, realTicks = 0, frames = 0, fixedCalls = 0, updates = 0;
  bool reachedFirstWait = false;
  Routine GameLoop() {
    for (;;) {
      co_await WaitSeconds{0.1f};
      ++gameTicks;
    }
  }
  Routine RealLoop() {
    // Set ahead of the first wait, so it shows whether starting the routine already ran the body.
    reachedFirstWait = true;
    for (;;) {
      co_await WaitRealSeconds{0.1f};
      ++realTicks;
    }
  }
  Routine FrameLoop() {
    for (;;) {
      co_await NextFrame{};
      ++frames;
    }
  }
  void FixedUpdate() override { ++fixedCalls; }
  void Update() override { ++updates; }
};

struct RoutineFixture : ::testing::Test {
  EngineWithScene env;
  GameObject* obj = nullptr;
  Ticker* t = nullptr;
  void SetUp() override {
    env.Load();
    obj = env.scene().CreateObject("ticker");
    t = obj->AddComponent<Ticker>();
    // This frame already moves the update counters, so tests compare them with a value taken
    // earlier and not with zero.
    env.Frames(1);
  }
};

TEST_F(RoutineFixture, BodyRunsSynchronouslyToItsFirstWait) {
  EXPECT_FALSE(t->reachedFirstWait);
  t->StartRoutine(t->RealLoop());
  EXPECT_TRUE(t->reachedFirstWait);
}

TEST_F(RoutineFixture, TimeScaleZeroStopsGameTimeAndFixedStepsButNotRealTimeOrUpdates) {
  t->StartRoutine(t->GameLoop());
  t->StartRoutine(t->RealLoop());
  env.Frames(30, 1.0f / 60);  // 0.5 s
  // Five waits of 0.1 s fit into 0.5 s, but a wait can end only on a frame, so rounding may push
  // the fifth past the end.
  EXPECT_GE(t->gameTicks, 4);
  EXPECT_LE(t->gameTicks, 5);
  int game = t->gameTicks, real = t->realTicks, fixed = t->fixedCalls, updates = t->updates;
  Time::SetTimeScale(0);
  env.Frames(60, 1.0f / 60);  // one real second
  EXPECT_EQ(t->gameTicks, game);
  EXPECT_EQ(t->fixedCalls, fixed);
  // Ten waits fit into a real second; one is allowed for frame rounding.
  EXPECT_GE(t->realTicks, real + 9);
  EXPECT_EQ(t->updates, updates + 60);
  Time::SetTimeScale(1);
  // Twelve frames give 0.2 s of game time, enough to finish a 0.1 s wait however much of it had
  // passed before the pause.
  env.Frames(12, 1.0f / 60);
  EXPECT_GT(t->gameTicks, game);
  EXPECT_GT(t->fixedCalls, fixed);
}

TEST_F(RoutineFixture, FixedStepsFollowGameTimeWithAnAccumulator) {
  int before = t->fixedCalls;
  env.Frames(100, 1.0f / 60);  // 1.6667 s of game time at 0.02 s per step
  // 1.6667 / 0.02 is 83.3, so 83 whole steps, give or take one for time already in the
  // accumulator.
  EXPECT_NEAR(t->fixedCalls - before, 83, 1);
  // A long hitch is capped instead of spiralling.
  before = t->fixedCalls;
  // Uncapped, five seconds would call for 250 steps of 0.02 s.
  env.engine.RunFrame(5.0f);
  EXPECT_LE(t->fixedCalls - before, env.engine.Time().maxFixedStepsPerFrame);
}

TEST_F(RoutineFixture, DeactivatingTheObjectStopsRoutinesButDisablingTheComponentDoesNot) {
  t->StartRoutine(t->FrameLoop());
  env.Frames(3);
  EXPECT_EQ(t->frames, 3);
  t->SetEnabled(false);
  env.Frames(3);
  EXPECT_EQ(t->frames, 6) << "a disabled component's routines keep running";
  t->SetEnabled(true);
  obj->SetActive(false);
  // Checked with no frame in between: deactivation drops the routines at once.
  EXPECT_EQ(env.engine.RoutineCount(), 0u);
  obj->SetActive(true);
  env.Frames(3);
  EXPECT_EQ(t->frames, 6) << "routines do not come back on reactivation";
}

TEST_F(RoutineFixture, AHandleStopsOneRoutineOnly) {
  RoutineHandle a = t->StartRoutine(t->FrameLoop());
  t->StartRoutine(t->GameLoop());
  EXPECT_EQ(env.engine.RoutineCount(), 2u);
  t->StopRoutine(a);
  env.Frames(2);
  EXPECT_EQ(t->frames, 0);
  EXPECT_EQ(env.engine.RoutineCount(), 1u);
}

TEST_F(RoutineFixture, DestroyingTheObjectEndsItsRoutines) {
  t->StartRoutine(t->FrameLoop());
  GameObject::Destroy(obj);
  env.Frames(2);
  EXPECT_EQ(env.engine.RoutineCount(), 0u);
}

class Finisher : public Component {
  WR_COMPONENT(Finisher)
 public:
  std::vector<int> steps;
  Routine Sequence() {
    steps.push_back(1);
    // The condition reads a member through this, so the component has to outlive the wait.
    co_await WaitUntil{[this] { return go; }};
    steps.push_back(2);
    co_await EndOfFrame{};
    steps.push_back(3);
  }
  bool go = false;
};

TEST(Routines, ConditionWaitsAndFinishedRoutinesAreReleased) {
  EngineWithScene env;
  env.Load();
  auto* f = env.scene().CreateObject("f")->AddComponent<Finisher>();
  f->StartRoutine(f->Sequence());
  env.Frames(3);
  EXPECT_EQ(f->steps, (std::vector<int>{1}));
  f->go = true;
  env.Frames(1);
  // One frame is enough for both waits: the condition is seen, then the same frame's end resumes
  // the routine, which runs off its end and is released.
  EXPECT_EQ(f->steps, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(env.engine.RoutineCount(), 0u);
}

}  // namespace
}  // namespace wr
