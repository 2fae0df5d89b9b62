/*
 * Gives a grab point's place in the world and in its body's local space, worked out from the
 * current transforms at each call.
 */
#include "game/interaction/DraggableRigidbodyHandle.h"

#include "engine/scene/GameObject.h"
#include "game/interaction/DraggableRigidbody.h"

namespace game {

DraggableRigidbody* DraggableRigidbodyHandle::RigidbodyDrag() const { return rigidbodyDrag_.Get(); }

wr::Vec3 DraggableRigidbodyHandle::GrabOffset() const {
  DraggableRigidbody* body = rigidbodyDrag_.Get();
  // With no body bound there is no local space to convert into, so the offset is zero.
  if (!body) return wr::Vec3(0);
  return body->transform().InverseTransformPoint(transform().Position());
}

wr::Vec3 DraggableRigidbodyHandle::Position() const { return transform().Position(); }

void DraggableRigidbodyHandle::Bind(DraggableRigidbody* body) { rigidbodyDrag_ = body; }

}  // namespace game
