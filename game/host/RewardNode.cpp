/*
 * Receives notices from the host link and passes a reward on to the bridge's listeners. OnEnable
 * subscribes and OnDisable unsubscribes, with subscribed_ keeping the two paired; a matching
 * notice runs RewardSuccess, which invokes the bridge's rewardEvent or logs a warning if there is
 * no bridge.
 */
#include "game/host/RewardNode.h"

#include "engine/core/Log.h"
#include "engine/platform/HostLink.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/host/Constant.h"

namespace game {

void RewardNode::OnEnable() {
  wr::HostLink* host = wr::Engine::Current().Service<wr::HostLink>();
  if (!host || subscribed_) return;
  wr::Handle<RewardNode> self = this;
  subscription_ = host->Notices().Add([self](std::string_view target, std::string_view method) {
    RewardNode* node = self.Get();
    // Notices for other objects arrive here as well and are passed over silently; only an unknown
    // method addressed to this object's name is logged.
    if (!node || target != node->gameObject().Name()) return;
    if (method == "RewardSuccess")
      node->RewardSuccess();
    else
      wr::Log::Warning("Host: unknown notice " + std::string(method) + " for " + std::string(target));
  });
  subscribed_ = true;
}

void RewardNode::Start() {
  // Only a root object is marked to persist; a child is left to its parent's lifetime.
  if (!gameObject().Parent()) wr::Engine::Current().Scenes().DontDestroyOnLoad(&gameObject());
}

void RewardNode::OnDisable() {
  if (!subscribed_) return;
  if (wr::HostLink* host = wr::Engine::Current().Service<wr::HostLink>())
    host->Notices().Remove(subscription_);
  subscribed_ = false;
}

void RewardNode::RewardSuccess() {
  wr::Log::Info("RewardSuccess");
  if (Constant* bridge = Constant::instance.Get())
    bridge->rewardEvent.Invoke();
  else
    wr::Log::Warning("Host: RewardSuccess with no host bridge; dropped");
}

}  // namespace game
