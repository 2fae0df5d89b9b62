/*
 * Enters the grab, drag, cursor and aim feedback components in the engine's type registry, giving
 * each its name and its direct base. One call does the whole set, and a base that belongs to the
 * set is registered ahead of the types derived from it.
 */
#include "game/interaction/GrabLibrary.h"

#include "engine/scene/TypeInfo.h"
#include "game/interaction/AimItemInfo.h"
#include "game/interaction/CursorProcessor.h"
#include "game/interaction/DraggableDoor.h"
#include "game/interaction/DraggableRigidbody.h"
#include "game/interaction/DraggableRigidbodyController.h"
#include "game/interaction/DraggableRigidbodyHandle.h"
#include "game/interaction/InteractionOutline.h"
#include "game/interaction/MobileGrabDropUI.h"

namespace game {

void RegisterGrabLibrary() {
  auto& r = wr::TypeRegistry::Get();
  r.Register<DraggableRigidbody, wr::Component>("DraggableRigidbody");
  r.Register<DraggableRigidbodyHandle, wr::Component>("DraggableRigidbodyHandle");
  // Door and DraggableDoor are siblings: each names DraggableRigidbody as its base, not the other.
  r.Register<Door, DraggableRigidbody>("Door");
  r.Register<DraggableDoor, DraggableRigidbody>("DraggableDoor");
  r.Register<PlayerHand, wr::Component>("PlayerHand");
  r.Register<DraggableRigidbodyController, PlayerHand>("DraggableRigidbodyController");
  r.Register<CursorProcessor, wr::Component>("CursorProcessor");
  r.Register<InteractionOutline, wr::Component>("InteractionOutline");
  r.Register<AimItemInfo, wr::Component>("AimItemInfo");
  r.Register<MobileGrabDropUI, wr::Component>("MobileGrabDropUI");
}

}  // namespace game
