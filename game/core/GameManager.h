#pragma once
#include "engine/scene/Component.h"

namespace game {

// Caps the frame rate at 60 and keeps its object across scene loads.
class GameManager : public wr::Component {
  WR_COMPONENT(GameManager)
 public:
  void Start() override;
};

}  // namespace game
