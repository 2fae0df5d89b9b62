/*
 * Wait sleeps until a running deadline and then moves it on by one period; a caller late by a
 * whole period or more gets a fresh schedule instead.
 */
#include "engine/platform/FramePacer.h"

#include <chrono>
#include <thread>

namespace wr {

FramePacer::FramePacer(double targetFps)
    : FramePacer(
          targetFps,
          [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
          },
          [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }) {}

FramePacer::FramePacer(double targetFps, Clock clock, Sleeper sleeper)
    : fps_(targetFps), clock_(std::move(clock)), sleeper_(std::move(sleeper)) {}

void FramePacer::SetTargetFps(double fps) {
  fps_ = fps;
  next_ = -1;
}

double FramePacer::Wait() {
  double now = clock_();
  if (fps_ <= 0) return 0;
  double period = 1.0 / fps_;
  if (next_ < 0 || now >= next_ + period) {
    // First frame, or more than a whole frame late: restart the schedule.
    next_ = now + period;
    return 0;
  }
  double slept = 0;
  if (now < next_) {
    slept = next_ - now;
    sleeper_(slept);
  }
  // Counts from the deadline, not from the clock, so a small delay is made up: at 50 fps, a frame
  // 5 ms late leaves 15 ms to the next.
  next_ += period;
  return slept;
}

}  // namespace wr
