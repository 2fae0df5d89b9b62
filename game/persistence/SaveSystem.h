#pragma once
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace game {

class SaveSystemItem;

// An older registry of marked objects. Nothing reads its list; it is kept
// because scenes still carry it, and its items can knock a part off its car
// as they start.
class SaveSystemManager : public wr::Component {
  WR_COMPONENT(SaveSystemManager)
 public:
  static inline wr::Handle<SaveSystemManager> instance;
  std::vector<wr::Handle<SaveSystemItem>> itemsSystem;

  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance.Get() == this) instance = {};
  }
  static void DescribeFields(wr::FieldList<SaveSystemManager>& f) { f.Add("itemsSystem", &SaveSystemManager::itemsSystem); }
};

class SaveSystemItem : public wr::Component {
  WR_COMPONENT(SaveSystemItem)
 public:
  // Knock this part off the car it is mounted on when it starts, and lift
  // it clear of the car (metres up).
  bool demontage = false;
  static constexpr float kLift = 5.0f;

  void Start() override;
  static void DescribeFields(wr::FieldList<SaveSystemItem>& f) { f.Add("demontage", &SaveSystemItem::demontage); }
};

// Keeps the objects that share an index under one master in the same active
// state: switching one member on or off switches its siblings of that index.
class SynchStatus : public wr::Component {
  WR_COMPONENT(SynchStatus)
 public:
  bool isActive = true;
  bool status = false;
  int index = 0;
  wr::Handle<SynchStatus> masterParent;
  bool isMaster = false;
  std::vector<wr::Handle<SynchStatus>> synchAll;
  bool synchAllIsDone = false;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void DescribeFields(wr::FieldList<SynchStatus>& f);

 private:
  void Propagate();
};

}  // namespace game
