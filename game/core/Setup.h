#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/core/PlayerHand.h"

namespace game {

// Fixes the initialisation order at the start of play: the grab controller
// first, then the world save.
class Setup : public wr::Component {
  WR_COMPONENT(Setup)
 public:
  // The world save (it registers itself; the scene flow only names it).
  wr::Handle<wr::Component> saveItemManager;
  wr::Handle<PlayerHand> draggableRigidbodyController;

  void Start() override;

  static void DescribeFields(wr::FieldList<Setup>& f);
};

}  // namespace game
