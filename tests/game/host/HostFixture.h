#pragma once
// A play-less scene with the host bridge and its reward receiver, and a
// recording host link that can pretend to be the Android host.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../GameTestWorld.h"
#include "engine/platform/HostLink.h"
#include "game/host/Constant.h"
#include "game/host/CustomAdBridge.h"
#include "game/host/RewardNode.h"

namespace game::test {

class RecordingHost final : public wr::HostLink {
 public:
  bool hostPresent = true;
  std::map<std::string, wr::HostValue> answers;
  std::vector<std::string> calls;

  bool HasHost() const override { return hostPresent; }
  std::optional<wr::HostValue> Call(std::string_view method, std::span<const wr::HostArg> args,
                                    wr::HostResult) override {
    calls.push_back(Describe(method, args));
    if (auto it = answers.find(std::string(method)); it != answers.end()) return it->second;
    return wr::HostValue{};
  }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class HostFixture {
 public:
  explicit HostFixture(bool android) {
    CustomAdBridge::Reset();
    host = std::make_shared<RecordingHost>();
    host->hostPresent = android;
    world.engine.SetService<wr::HostLink>(host);
  }
  ~HostFixture() { CustomAdBridge::Reset(); }

  // Loads `name` with a bridge, a receiver and whatever `extra` adds.
  wr::Scene& Load(const std::string& name = "Test", const std::function<void(wr::Scene&)>& extra = {}) {
    wr::Scene& scene = world.Load(
        [&](wr::Scene& s) {
          bridge = s.CreateObject("Constant")->AddComponent<Constant>();
          s.CreateObject(RewardNode::kObjectName)->AddComponent<RewardNode>();
          if (extra) extra(s);
        },
        name);
    return scene;
  }
  // The host's success notice, delivered as the application loop does.
  void Reward() {
    host->PostNotice(RewardNode::kObjectName, "RewardSuccess");
    host->DeliverNotices();
  }

  GameTestWorld world;
  std::shared_ptr<RecordingHost> host;
  Constant* bridge = nullptr;
};

}  // namespace game::test
