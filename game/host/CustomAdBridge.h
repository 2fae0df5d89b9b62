#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace game {

// The pacing gate between the game and the host bridge. State notices (on
// which the host may show an advert) pass only when enough time has gone by
// since the last advert; rewarded videos pass at once. All times are
// unscaled seconds since the application started. Nothing here is saved.
class CustomAdBridge {
 public:
  CustomAdBridge() = delete;

  // Asked after a forwarded notice whether the host really showed an advert.
  static inline std::function<bool(int32_t)> ChangeStateAdShownProbe;
  static inline float StateMinIntervalSeconds = 50;
  static inline float StateAverageIntervalSeconds = 100;
  static inline int32_t StateWindowSize = 8;
  static inline std::deque<float> adShownHistory;  // oldest first

  // Asks the host bridge for a rewarded video; onSuccess runs when it has
  // been watched. No pacing, no history. onFailure never runs: the host
  // reports no failure. False (with a log line) when there is no bridge.
  static bool ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> onFailure = {},
                                const std::string& placement = {});
  // True when the notice reached the host, false when the gate dropped it.
  static bool ChangeState(int32_t state, const std::string& source = {});

  static bool TryPassStateCooldown(float now, float& remaining);
  static void RecordAdShown(float now);
  // Back to the values of a fresh application start.
  static void Reset();

 private:
  static float Now();
};

}  // namespace game
