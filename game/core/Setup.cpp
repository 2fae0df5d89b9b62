#include "game/core/Setup.h"

namespace game {

void Setup::Start() {
  // The grab controller takes its camera and the hand body first; the world
  // save's Init() (registering the save singleton) follows here once the
  // world save exists.
  if (PlayerHand* drag = draggableRigidbodyController.Get()) drag->Init();
}

void Setup::DescribeFields(wr::FieldList<Setup>& f) {
  f.Add("saveItemManager", &Setup::saveItemManager)
      .Add("draggableRigidbodyController", &Setup::draggableRigidbodyController);
}

}  // namespace game
