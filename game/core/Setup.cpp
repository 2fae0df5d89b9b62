#include "game/core/Setup.h"

namespace game {

void Setup::Start() {
  // The grab controller takes its camera and the hand body first; the world
  // save registers itself as the save singleton when it wakes.
  if (PlayerHand* drag = draggableRigidbodyController.Get()) drag->Init();
}

void Setup::DescribeFields(wr::FieldList<Setup>& f) {
  f.Add("saveItemManager", &Setup::saveItemManager)
      .Add("draggableRigidbodyController", &Setup::draggableRigidbodyController);
}

}  // namespace game
