#pragma once
// The game test world with an audio system on the null device, so that the
// settings have somewhere to go.
#include <memory>

#include "engine/audio/NullDevice.h"
#include "engine/audio/components/AudioSource.h"
#include "tests/game/GameTestWorld.h"

namespace game::test {

class SettingsWorld : public GameTestWorld {
 public:
  SettingsWorld() {
    device = std::make_shared<wr::NullDevice>();
    audio = engine.AddSystem(std::make_unique<wr::AudioSystem>(device));
  }
  std::shared_ptr<wr::NullDevice> device;
  wr::AudioSystem* audio = nullptr;
};

}  // namespace game::test
