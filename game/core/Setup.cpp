#include "game/core/Setup.h"

#include "game/interaction/DraggableRigidbodyController.h"
#include "game/persistence/SaveItemManager.h"

namespace game {

void Setup::Start() {
  // The grab controller takes its camera and the hand body first, then the
  // world save registers itself as the save singleton.
  if (DraggableRigidbodyController* drag = draggableRigidbodyController.Get()) drag->Init();
  if (SaveItemManager* save = saveItemManager.Get()) save->Init();
}

void Setup::DescribeFields(wr::FieldList<Setup>& f) {
  f.Add("saveItemManager", &Setup::saveItemManager)
      .Add("draggableRigidbodyController", &Setup::draggableRigidbodyController);
}

}  // namespace game
