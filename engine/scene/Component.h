#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Routine.h"
#include "engine/scene/TypeInfo.h"

namespace wr {

class GameObject;
class Scene;
class Transform;
class Collider;  // defined by the physics module

// Base of every behaviour. The engine calls, in this order over a life:
// Awake (once, when the object is first active) -> OnEnable -> Start (before
// the first Update) -> per-frame callbacks -> OnDisable -> OnDestroy.
class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override;

  virtual const TypeInfo* Type() const { return TypeSlot<Component>::info; }
  std::string TypeName() const;

  GameObject* Owner() const { return owner_; }
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return enabledDelivered_; }
  bool Awoken() const { return awoken_; }
  bool Started() const { return started_; }

  // Lifecycle callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Tools wrote one of its listed fields directly (the playtest console):
  // what caches a value derived from its fields forgets it.
  virtual void FieldsWritten() {}
  // Tools are about to read its listed fields: what it keeps only for them
  // (counts, statistics) is brought up to date here instead of every frame.
  virtual void FieldsRead() {}

  // Turns some of its own per-frame callbacks (kCallsFixedUpdate...) off, or
  // on again: a component with nothing to do most steps leaves the pass
  // until it has. Kept across disabling and enabling.
  void SetCallsWanted(uint8_t calls, bool wanted);

  // Timed routines run while the object is active, even if this component is
  // disabled; they stop when the object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;

  template <class T>
  Handle<T> Self() {
    return Handle<T>(static_cast<T*>(this));
  }

  static void DescribeFields(FieldList<Component>& f) { f.Add("enabled", &Component::enabled_); }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Engine;
  // Reads from the type registry which callbacks this component has; anything
  // the registry does not know exactly is called for all of them.
  void LearnCalls();
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledDelivered_ = false;  // OnEnable sent, OnDisable not yet
  bool destroyQueued_ = false;
  bool destroyed_ = false;
  uint8_t calls_ = kCallsAll;  // which of Update, LateUpdate, FixedUpdate it has of its own
  uint8_t callsOff_ = 0;       // of those, the ones it turned off for now
  int32_t updateIndex_ = -1;
  int32_t startIndex_ = -1;
  Scene* enrolledIn_ = nullptr;  // the scene whose type registry lists this component
};

// c as a T, or null. Registered, hooked types are answered by walking the
// registered base chain (a few pointer compares); anything else falls back
// to dynamic_cast. Component lookups run this on every hot path.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    const TypeInfo* want = TypeSlot<T>::info;
    if (want && TypeSlot<T>::hooked) {
      if (const TypeInfo* have = c->Type()) return have->IsA(want) ? static_cast<T*>(c) : nullptr;
    }
  }
  return dynamic_cast<T*>(c);
}


}  // namespace wr
