#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/interaction/IDraggableRigidbodyHandle.h"

namespace game {

// An extra grab point on a grabbable body (a door handle, the far end of a
// long panel). The body binds its listed handles to itself when it starts.
class DraggableRigidbodyHandle : public wr::Component, public IDraggableRigidbodyHandle {
  WR_COMPONENT(DraggableRigidbodyHandle)
 public:
  DraggableRigidbody* RigidbodyDrag() const override;
  wr::Vec3 GrabOffset() const override;
  wr::Vec3 Position() const override;

  void Bind(DraggableRigidbody* body);

  static void DescribeFields(wr::FieldList<DraggableRigidbodyHandle>& f) {
    f.Add("_rigidbodyDrag", &DraggableRigidbodyHandle::rigidbodyDrag_);
  }

 private:
  wr::Handle<DraggableRigidbody> rigidbodyDrag_;
};

}  // namespace game
