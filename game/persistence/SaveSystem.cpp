/*
 * Detaches marked parts from their mount as they start, and mirrors the on/off state among objects
 * that share an index under one master. Members look up their master in Awake, while the master
 * gathers the members below it. Later enable and disable callbacks spread a change through the
 * master's list.
 */
#include "game/persistence/SaveSystem.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/interaction/InterectableObjects.h"

namespace game {

void SaveSystemItem::Start() {
  SaveSystemManager* manager = SaveSystemManager::instance.Get();
  if (!manager) return;
  manager->itemsSystem.emplace_back(this);
  if (!demontage) return;
  wr::GameObject* parent = gameObject().Parent();
  InterectableObjects* point = parent ? parent->GetComponent<InterectableObjects>() : nullptr;
  // Only the direct parent is searched for a mount; without one the item is neither detached nor
  // lifted.
  if (!point) return;
  if (point->modifacation) point->DemontageModification();
  else point->Demontage();
  transform().Translate(wr::Vec3(0, kLift, 0));
}

void SynchStatus::Awake() {
  if (!isMaster && !masterParent) {
    // Inactive ancestors count: a member may wake under a hidden master.
    for (wr::GameObject* o = &gameObject(); o; o = o->Parent()) {
      // The nearest active master wins; one whose isActive is false is passed over and the climb
      // goes on.
      for (SynchStatus* s : o->GetComponents<SynchStatus>())
        if (s->isMaster && s->isActive) {
          masterParent = s;
          break;
        }
      if (masterParent) break;
    }
    if (!masterParent) {
      wr::Log::Warning("Status sync: " + gameObject().Name() + " has no master.");
      isActive = false;
    }
  }
  if (isMaster && !synchAllIsDone) {
    synchAllIsDone = true;
    for (SynchStatus* s : gameObject().GetComponentsInChildren<SynchStatus>(true)) synchAll.emplace_back(s);
  }
}

void SynchStatus::OnEnable() {
  if (isMaster || !gameObject().ActiveSelf() || status) return;
  status = true;
  Propagate();
}

void SynchStatus::OnDisable() {
  // If only an ancestor was hidden, ActiveSelf is still true, so status stays and the siblings are
  // left alone.
  if (isMaster || gameObject().ActiveSelf() || !status) return;
  status = false;
  Propagate();
}

void SynchStatus::Propagate() {
  SynchStatus* master = masterParent.Get();
  if (isMaster || !master) return;
  for (const auto& h : master->synchAll) {
    SynchStatus* member = h.Get();
    if (!member || member == this || member->index != index || member->status == status) continue;
    // Status is set before the switch, so the member's own callback finds it already matching and
    // returns instead of propagating again.
    member->status = status;
    member->gameObject().SetActive(status);
  }
}

void SynchStatus::DescribeFields(wr::FieldList<SynchStatus>& f) {
  using T = SynchStatus;
  f.Add("isActive", &T::isActive)
      .Add("status", &T::status)
      .Add("index", &T::index)
      .Add("masterParent", &T::masterParent)
      .Add("isMaster", &T::isMaster)
      .Add("synchAll", &T::synchAll)
      .Add("synchAllIsDone", &T::synchAllIsDone);
}

}  // namespace game
