#pragma once
#include <cstdint>

#include "engine/scene/Component.h"

namespace game {

// Receives the host's success notice for rewarded videos. The host
// addresses "RewardSuccess" to this component's object by name, so the
// object keeps its name ("RewardNode") and survives scene loads.
class RewardNode : public wr::Component {
  WR_COMPONENT(RewardNode)
 public:
  static constexpr const char* kObjectName = "RewardNode";

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  // The host watched a video to its reward point: fires the bridge's
  // pending reward listener.
  void RewardSuccess();

 private:
  uint64_t subscription_ = 0;
  bool subscribed_ = false;
};

}  // namespace game
