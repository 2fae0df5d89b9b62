/*
 * Limits how often state notices reach the host, using the times at which adverts were shown.
 * ChangeState checks the history through TryPassStateCooldown, forwards the notice to Constant,
 * and calls RecordAdShown only if an advert counts as shown. Rewarded videos go straight to the
 * bridge and leave that history alone.
 */
#include "game/host/CustomAdBridge.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "game/host/Constant.h"

namespace game {

float CustomAdBridge::Now() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  return engine ? static_cast<float>(engine->Time().unscaledTime) : 0.0f;
}

bool CustomAdBridge::ShowRewardedVideo(std::function<void()> onSuccess, std::function<void()> /*onFailure*/,
                                       const std::string& placement) {
  Constant* bridge = Constant::instance.Get();
  if (!bridge) {
    wr::Log::Warning("[CustomAdBridge] rewarded video " +
                     (placement.empty() ? std::string("unknown") : placement) + " dropped: no host bridge");
    return false;
  }
  // The success callback moves into the bridge, which holds it as its single pending listener.
  bridge->openVideo(std::move(onSuccess));
  return true;
}

bool CustomAdBridge::ChangeState(int32_t state, const std::string& source) {
  const std::string from = source.empty() ? "unknown" : source;
  const std::string code = std::to_string(state);
  float now = Now();
  float remaining = 0;
  if (!TryPassStateCooldown(now, remaining)) {
    char left[32];
    std::snprintf(left, sizeof left, "%.1f", static_cast<double>(remaining));
    wr::Log::Info("[CustomAdBridge] ChangeState(" + code + ") from " + from +
                  " dropped: still in cooldown (remaining " + left + "s; no ad, cooldown unchanged).");
    return false;
  }
  Constant* bridge = Constant::instance.Get();
  if (!bridge) {
    // Without a bridge nothing reached the host, so nothing was shown.
    wr::Log::Warning("[CustomAdBridge] ChangeState(" + code + ") from " + from + " dropped: no host bridge.");
    return false;
  }
  wr::Log::Info("[CustomAdBridge] ChangeState(" + code + ") from " + from + ".");
  bridge->changeState(state);
  // With no probe set, each forwarded notice counts as an advert. A probe answering false leaves
  // the history unchanged, so the next notice is not held back by this one.
  if (!ChangeStateAdShownProbe || ChangeStateAdShownProbe(state)) {
    RecordAdShown(now);
    wr::Log::Info("[CustomAdBridge] ChangeState(" + code + ") ad actually shown -> cooldown refreshed.");
  } else {
    wr::Log::Info("[CustomAdBridge] ChangeState(" + code +
                  ") accepted but no real ad shown -> cooldown NOT refreshed.");
  }
  return true;
}

// Two limits apply: the gap since the last advert, then a mean over the window. With adverts at 0
// and 60, a notice at 90 fails the first, since 30 is under 50, and remaining is 20. With adverts
// at 0, 60 and 120, one at 180 passes the first but has a mean of 180 / 2 = 90, under 100.
bool CustomAdBridge::TryPassStateCooldown(float now, float& remaining) {
  remaining = 0;
  if (adShownHistory.empty()) return true;
  float elapsed = now - adShownHistory.back();
  if (elapsed < StateMinIntervalSeconds) {
    remaining = StateMinIntervalSeconds - elapsed;
    return false;
  }
  if (adShownHistory.size() < 2) return true;
  // Divided by entries - 1, not by the gaps up to now.
  float mean =
      (now - adShownHistory.front()) / static_cast<float>(std::max<size_t>(adShownHistory.size() - 1, 1));
  if (mean < StateAverageIntervalSeconds) {
    remaining = StateAverageIntervalSeconds - mean;
    return false;
  }
  return true;
}

// At the default size of 8, a ninth entry pushes out the oldest. The cap is at least 1, so the
// latest advert is always kept for the gap check.
void CustomAdBridge::RecordAdShown(float now) {
  adShownHistory.push_back(now);
  size_t cap = static_cast<size_t>(std::max<int32_t>(StateWindowSize, 1));
  while (adShownHistory.size() > cap) adShownHistory.pop_front();
}

// These numbers repeat the initial values in the header and must change together with them.
void CustomAdBridge::Reset() {
  ChangeStateAdShownProbe = nullptr;
  StateMinIntervalSeconds = 50;
  StateAverageIntervalSeconds = 100;
  StateWindowSize = 8;
  adShownHistory.clear();
}

}  // namespace game
