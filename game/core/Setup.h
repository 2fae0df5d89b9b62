#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace game {

class DraggableRigidbodyController;
class SaveItemManager;

// Fixes the initialisation order at the start of play: the grab controller
// first, then the world save.
class Setup : public wr::Component {
  WR_COMPONENT(Setup)
 public:
  wr::Handle<SaveItemManager> saveItemManager;
  wr::Handle<DraggableRigidbodyController> draggableRigidbodyController;

  void Start() override;

  static void DescribeFields(wr::FieldList<Setup>& f);
};

}  // namespace game
