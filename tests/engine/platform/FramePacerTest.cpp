#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/FramePacer.h"

namespace wr {
namespace {

// A fake clock: sleeping advances it, and each frame's own work is added by the test.
struct FakeTime {
  double now = 100.0;
  std::vector<double> sleeps;
  FramePacer Pacer(double fps) {
    return FramePacer(fps, [this] { return now; }, [this](double s) { sleeps.push_back(s); now += s; });
  }
};

TEST(FramePacer, HoldsTheTargetRateWithoutCatchUpBursts) {
  FakeTime t;
  FramePacer pacer = t.Pacer(50);  // 20 ms frames
  pacer.Wait();                    // the first frame only starts the schedule
  EXPECT_TRUE(t.sleeps.empty());

  t.now += 0.005;  // fast frame: sleeps the rest of the 20 ms
  EXPECT_NEAR(pacer.Wait(), 0.015, 1e-9);
  t.now += 0.025;  // a little late: no sleep, the cadence is kept
  EXPECT_EQ(pacer.Wait(), 0);
  t.now += 0.010;  // so the next frame gets less time (ends at 160 ms)
  EXPECT_NEAR(pacer.Wait(), 0.005, 1e-9);
  EXPECT_NEAR(t.now, 100.060, 1e-9);

  t.now += 0.5;  // a long stall: the schedule restarts instead of bursting
  EXPECT_EQ(pacer.Wait(), 0);
  t.now += 0.001;
  EXPECT_NEAR(pacer.Wait(), 0.019, 1e-9);

  pacer.SetTargetFps(0);  // disabled
  EXPECT_EQ(pacer.Wait(), 0);
}

}  // namespace
}  // namespace wr
