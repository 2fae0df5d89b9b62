#pragma once
#include <ctime>

namespace wr {

// Monotonic wall-clock seconds, for timing frames in tools and benchmarks.
inline double WallSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// CPU seconds of every thread of the process (llvmpipe rasterises on worker
// threads, so a frame's cost is more than the main thread's).
inline double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

}  // namespace wr
