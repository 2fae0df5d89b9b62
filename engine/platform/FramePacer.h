#pragma once
#include <functional>

namespace wr {

// Sleeps so that frames start no faster than the target rate, for when vsync
// is off or unavailable. A late frame does not cause a burst of catch-up frames:
// the schedule restarts from now.
class FramePacer {
 public:
  using Clock = std::function<double()>;        // seconds, monotonic
  using Sleeper = std::function<void(double)>;  // sleeps for seconds

  explicit FramePacer(double targetFps = 60);
  FramePacer(double targetFps, Clock clock, Sleeper sleeper);

  void SetTargetFps(double fps);  // <= 0 disables pacing
  double TargetFps() const { return fps_; }
  // Call once per frame; returns the seconds slept.
  double Wait();

 private:
  double fps_;
  Clock clock_;
  Sleeper sleeper_;
  double next_ = -1;  // when the next frame may start; < 0 before the first Wait
};

}  // namespace wr
