/*
 * Turns three grab-controller notifications into one visible crosshair. Each callback stores its
 * flag and calls Refresh, which decides from all three flags together, so the notifications may
 * arrive in any order. The subscriptions are keyed by this component and last from OnEnable to
 * OnDisable.
 */
#include "game/interaction/CursorProcessor.h"

#include "engine/scene/GameObject.h"
#include "game/interaction/DraggableRigidbodyController.h"

namespace game {

namespace {
void Show(const wr::Handle<wr::GameObject>& h, bool on) {
  if (wr::GameObject* o = h.Get(); o && o->ActiveSelf() != on) o->SetActive(on);
}
}  // namespace

void CursorProcessor::OnEnable() {
  // The callbacks capture a handle instead of `this`, and do nothing once it no longer resolves.
  wr::Handle<CursorProcessor> self = this;
  DraggableRigidbodyController::OnHandleUpdated.AddUnique(this, [self](IDraggableRigidbodyHandle* handle) {
    if (CursorProcessor* c = self.Get()) {
      c->m_handle = handle != nullptr;
      c->Refresh();
    }
  });
  DraggableRigidbodyController::OnHold.AddUnique(this, [self](bool hold) {
    if (CursorProcessor* c = self.Get()) {
      c->m_hold = hold;
      c->Refresh();
    }
  });
  DraggableRigidbodyController::OnInteractableUpdated.AddUnique(this, [self](bool interactable) {
    if (CursorProcessor* c = self.Get()) {
      c->m_interactable = interactable;
      c->Refresh();
    }
  });
  // Applies the flags held so far, so a cursor is chosen before the first notification.
  Refresh();
}

void CursorProcessor::OnDisable() {
  DraggableRigidbodyController::OnHandleUpdated.RemoveByKey(this);
  DraggableRigidbodyController::OnHold.RemoveByKey(this);
  DraggableRigidbodyController::OnInteractableUpdated.RemoveByKey(this);
}

void CursorProcessor::Refresh() {
  // Holding outranks aiming: with m_hold and m_handle both true only the hold cursor shows.
  // Exactly one of the three conditions below is true.
  bool interactive = !m_hold && (m_handle || m_interactable);
  Show(m_interactiveHoldCursor, m_hold);
  Show(m_interactiveCursor, interactive);
  Show(m_baseCursor, !m_hold && !interactive);
}

void CursorProcessor::DescribeFields(wr::FieldList<CursorProcessor>& f) {
  f.Add("m_baseCursor", &CursorProcessor::m_baseCursor)
      .Add("m_interactiveCursor", &CursorProcessor::m_interactiveCursor)
      .Add("m_interactiveHoldCursor", &CursorProcessor::m_interactiveHoldCursor);
}

}  // namespace game
