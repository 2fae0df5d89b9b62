#pragma once
#include <cstdint>

namespace wr {

// Frame clock. Game time is scaled and stops at time scale 0; real time keeps
// running, also while the application is in the background.
struct TimeState {
  float deltaTime = 0;           // scaled, capped by maximumDeltaTime
  float unscaledDeltaTime = 0;   // real seconds of this frame
  double time = 0;               // game seconds since start
  double unscaledTime = 0;       // real seconds since the engine started (frames)
  double realtimeSinceStartup = 0;
  double fixedTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int maxFixedStepsPerFrame = 8;
  int targetFrameRate = 60;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

}  // namespace wr
