#pragma once
#include "engine/core/Math.h"

namespace game {

class DraggableRigidbody;

// Anything the player can take hold of: a grabbable body itself, or an extra
// grab point on one. Implemented by components only, so a
// wr::Handle<IDraggableRigidbodyHandle> resolves like any component handle.
class IDraggableRigidbodyHandle {
 public:
  virtual ~IDraggableRigidbodyHandle() = default;
  // The grabbable body this grab point belongs to.
  virtual DraggableRigidbody* RigidbodyDrag() const = 0;
  // The grab point in the body's local space.
  virtual wr::Vec3 GrabOffset() const = 0;
  // The grab point in world space.
  virtual wr::Vec3 Position() const = 0;
};

}  // namespace game
