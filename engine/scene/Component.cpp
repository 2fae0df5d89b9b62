/*
 * Connects a component to the engine: enabling, disabling and changes to its wanted callbacks are
 * reported to Engine, which keeps the update list, and routine calls are passed on to it. The
 * enabledDelivered_ flag pairs each OnEnable with one OnDisable.
 */
#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace wr {

// An unregistered subclass inherits Type() from its base, whose record would miss the subclass's
// own callbacks. Only an exact type match is therefore believed.
void Component::LearnCalls() {
  const TypeInfo* t = Type();
  calls_ = (t && t->exactType && *t->exactType == typeid(*this)) ? t->calls : uint8_t{kCallsAll};
}

void Component::SetCallsWanted(uint8_t calls, bool wanted) {
  const uint8_t off = wanted ? (callsOff_ & ~calls) : (callsOff_ | calls);
  if (off == callsOff_) return;
  callsOff_ = off;
  if (Engine* e = Engine::CurrentOrNull()) e->ComponentCallsChanged(this);
}

std::string Component::TypeName() const {
  const TypeInfo* t = Type();
  if (t) return t->name;
  // Not registered: the C++ name still tells a developer what is missing.
  int status = 0;
  char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
  std::free(demangled);
  return name;
}

Component::~Component() {
  // Leaves the scene's type registry so that it keeps no pointer to a dead component.
  if (enrolledIn_) enrolledIn_->Withdraw(this);
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_ || destroyed_) return;
  Engine& engine = Engine::Current();
  if (enabled) {
    if (owner_->ActiveInHierarchy() && awoken_ && !enabledDelivered_) {
      // Set before OnEnable runs, so a SetEnabled(false) made inside it finds the flag and
      // delivers OnDisable.
      enabledDelivered_ = true;
      engine.ComponentEnabled(this);
      OnEnable();
    }
  } else if (enabledDelivered_) {
    enabledDelivered_ = false;
    engine.ComponentDisabled(this);
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Current().StartRoutine(this, std::move(routine)); }
void Component::StopRoutine(RoutineHandle handle) { Engine::Current().StopRoutine(handle); }
void Component::StopAllRoutines() { Engine::Current().StopRoutinesOf(this); }

}  // namespace wr
