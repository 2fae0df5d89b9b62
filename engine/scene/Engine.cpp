/*
 * Runs the frame and owns what lives across it: scenes, systems, resources, routines and the list
 * of enabled components. RunFrame updates the clocks, runs pending Starts, takes zero or more
 * fixed steps, then goes through the per-frame phases. Components enter the update list through
 * ComponentEnabled and leave a hole through ComponentDisabled, so indexes stay stable while a pass
 * walks it; holes are closed after the destroy queue. Destruction is queued during the frame and
 * carried out in its own phase. Cloning builds a detached copy, fixes its references, places it,
 * and wakes it last.
 */
#include "engine/scene/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "engine/core/Log.h"

namespace wr {
namespace {
// The engine that Current() returns. A new engine saves the previous value and puts it back when
// destroyed, so engines can be nested if they are destroyed in reverse order.
Engine* gCurrent = nullptr;

struct StartupHookList {
  std::vector<std::pair<StartupPhase, std::function<void()>>> hooks;
};
// A function-local static is built on first use, so hooks can be added from static initialisers
// whatever order those run in.
StartupHookList& Hooks() {
  static StartupHookList list;
  return list;
}

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
}  // namespace

const char* FramePhaseName(FramePhase p) {
  switch (p) {
    case FramePhase::Starts: return "starts";
    case FramePhase::FixedUpdate: return "fixed-update";
    case FramePhase::Simulate: return "simulate";
    case FramePhase::Triggers: return "triggers";
    case FramePhase::FixedRoutines: return "fixed-routines";
    case FramePhase::Update: return "update";
    case FramePhase::FrameRoutines: return "frame-routines";
    case FramePhase::LateUpdate: return "late-update";
    case FramePhase::Render: return "render";
    case FramePhase::EndOfFrameRoutines: return "end-of-frame-routines";
    case FramePhase::Destroy: return "destroy";
    case FramePhase::SceneLoads: return "scene-loads";
    case FramePhase::Count: break;
  }
  return "?";
}

void RegisterSceneLibrary() { TypeRegistry::Get().Register<Component>("Component"); }

// This engine becomes current before anything else is built, so code run from here on finds it
// through Current(). The scene manager comes before the resources, which take its template store.
Engine::Engine(EngineConfig config) : config_(config), random_(config.seed) {
  previous_ = gCurrent;
  gCurrent = this;
  RegisterSceneLibrary();
  scenes_ = std::make_unique<SceneManager>(*this);
  resources_ = std::make_unique<Resources>(scenes_->TemplateStore());
}

// Scenes are unloaded while the systems and services still exist, because component teardown may
// call on them. The resources go before the scene manager whose template store they were given.
Engine::~Engine() {
  gCurrent = this;
  scenes_->UnloadAll();
  // Routine frames are held as raw coroutine handles, so nothing else would free the ones still
  // waiting.
  for (auto& r : routines_)
    if (r.coro) r.coro.destroy();
  routines_.clear();
  // Systems may own per-scene state; release them after the scenes.
  // A system asked for while the list empties is looked up afresh, and no
  // answer found then outlives it.
  systemOfType_.Changed();
  systems_.clear();
  systemOfType_.Changed();
  services_.clear();
  resources_.reset();
  scenes_.reset();
  gCurrent = previous_;
}

Engine& Engine::Current() { return *gCurrent; }
Engine* Engine::CurrentOrNull() { return gCurrent; }

// A stable sort keeps systems with equal Order() in the sequence they already had.
void Engine::SortSystems() {
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

void Engine::AddStartupHook(StartupPhase phase, std::function<void()> hook) {
  Hooks().hooks.emplace_back(phase, std::move(hook));
}
void Engine::ClearStartupHooks() { Hooks().hooks.clear(); }
void Engine::RunStartupHooks(StartupPhase phase) {
  // Works on a copy, so a hook may add or clear hooks without breaking the loop. Hooks added
  // meanwhile do not run in this call.
  auto hooks = Hooks().hooks;
  for (auto& [p, h] : hooks)
    if (p == phase) h();
}

// ---------------------------------------------------------------------------
// The frame

void Engine::RunFrame(float realDt) {
  // With several engines alive, the one running its frame becomes the current one.
  gCurrent = this;
  auto phaseStart = Clock::now();
  phaseTimes_.fill(0);
  // Charges the time since the last mark to phase p. It adds instead of assigning because Starts
  // is marked twice per frame and the fixed phases once per step.
  auto mark = [&](FramePhase p) {
    auto now = Clock::now();
    phaseTimes_[static_cast<size_t>(p)] += Seconds(phaseStart, now);
    phaseStart = now;
  };

  if (realDt < 0) realDt = 0;
  TimeState& t = time_;
  t.unscaledDeltaTime = realDt;
  t.realtimeSinceStartup += realDt;
  t.unscaledTime += realDt;
  // The cap limits game time after a long stall, while the unscaled clocks take the full amount.
  // With realDt 0.5, a maximum of 0.1 and a time scale of 0.5, game time moves by 0.05.
  t.deltaTime = std::min(realDt, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  ++t.frameCount;

  for (auto& s : systems_) s->OnFrameBegin();
  RunStarts();
  mark(FramePhase::Starts);

  // Fixed steps: the accumulator only grows with game time, so time scale 0 stops them.
  t.fixedAccumulator += t.deltaTime;
  int steps = 0;
  // With steps of 0.02 and 0.05 accumulated, two steps run and 0.01 is carried over. The 1e-7
  // tolerance lets a step run when rounding left the sum a hair short.
  while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-7 && steps < t.maxFixedStepsPerFrame) {
    t.fixedAccumulator -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    ++steps;
    t.inFixedStep = true;
    for (FramePhase p : kFixedStepPhases) {
      switch (p) {
        case FramePhase::FixedUpdate: CallEnabled(kCallsFixedUpdate, [](Component* c) { c->FixedUpdate(); }); break;
        case FramePhase::Simulate:
          for (auto& s : systems_) s->OnSimulate(t.fixedDeltaTime);
          break;
        case FramePhase::Triggers:
          for (auto& s : systems_) s->OnTriggers();
          break;
        case FramePhase::FixedRoutines: ResumeRoutines(WaitKind::FixedStep); break;
        default: break;
      }
      mark(p);
    }
    t.inFixedStep = false;
  }
  // Never carry more than one step of debt into the next frame after hitting the cap.
  if (steps >= t.maxFixedStepsPerFrame && t.fixedAccumulator > t.fixedDeltaTime)
    t.fixedAccumulator = t.fixedDeltaTime;

  // Covers components enabled during the fixed steps, so that their Start comes before their first
  // Update.
  RunStarts();
  mark(FramePhase::Starts);

  for (FramePhase p : kFramePhases) {
    switch (p) {
      case FramePhase::Update: CallEnabled(kCallsUpdate, [](Component* c) { c->Update(); }); break;
      case FramePhase::FrameRoutines:
        ResumeRoutines(WaitKind::NextFrame);
        break;
      case FramePhase::LateUpdate: CallEnabled(kCallsLateUpdate, [](Component* c) { c->LateUpdate(); }); break;
      case FramePhase::Render:
        for (auto& s : systems_) s->OnRender();
        break;
      case FramePhase::EndOfFrameRoutines: ResumeRoutines(WaitKind::EndOfFrame); break;
      // Compaction follows the queue because destroying components leaves holes. It moves entries,
      // so it must not run while a pass is walking the list.
      case FramePhase::Destroy:
        ProcessDestroyQueue();
        CompactUpdateList();
        break;
      case FramePhase::SceneLoads: scenes_->ProcessPending(); break;
      default: break;
    }
    if (p != FramePhase::Count) mark(p);
  }
  // Copied once the frame is complete, so this holds the times of a whole frame while phaseTimes_
  // is being refilled.
  lastPhaseTimes_ = phaseTimes_;
}

// Calls the started components that have the callback, in enable order.
// Components enabled during the pass wait for the next one.
// Most components have none of a pass's callbacks, so the marks are read
// eight at a time and a word with none of them is passed over whole. Each
// mark is read as the pass reaches it, as a callback may change later ones.
template <class Call>
void Engine::CallEnabled(uint8_t calls, Call call) {
  // Fixing the count keeps newly enabled components, which are appended, out of this pass.
  // Disabling only empties a slot, so the list does not shrink below n, and indexing still works
  // if it reallocates.
  const size_t n = updateList_.size();
  // The multiplication copies the one-byte mask into all eight bytes: 0x02 becomes
  // 0x0202020202020202.
  const uint64_t wide = uint64_t{calls} * 0x0101010101010101ull;
  size_t i = 0;
  while (i < n) {
    if (i + 8 <= n) {
      uint64_t marks;
      // memcpy reads the eight marks without needing an aligned address.
      std::memcpy(&marks, updateCalls_.data() + i, sizeof marks);
      if (!(marks & wide)) {
        i += 8;
        continue;
      }
    }
    // Handles the next eight entries, or fewer at the end: with n = 11, one block of eight is
    // followed by three. The pointer is checked as well as the mark, and a component that has not
    // had its Start is passed over.
    for (const size_t end = std::min(n, i + 8); i < end; ++i)
      if (updateCalls_[i] & calls)
        if (Component* c = updateList_[i]; c && c->started_) call(c);
  }
}

void Engine::RunStarts() {
  // Start may enable further components; they start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].Get();
    // A component disabled before its turn is dropped here and queued again by ComponentEnabled
    // when it is next enabled. One switched off and on may be queued twice, and the started_ test
    // stops a second Start.
    if (!c || c->started_ || !c->enabledDelivered_) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

// Appending keeps the update list in enable order. The index test prevents a second entry for a
// component already listed, and the mark stored beside it holds the callbacks it has minus those
// it turned off.
void Engine::ComponentEnabled(Component* c) {
  if (c->owner_ && c->owner_->scene_) c->owner_->scene_->Enroll(c);
  if (c->updateIndex_ < 0) {
    c->updateIndex_ = static_cast<int32_t>(updateList_.size());
    updateList_.push_back(c);
    updateCalls_.push_back(c->calls_ & ~c->callsOff_);
  }
  if (!c->started_) startQueue_.push_back(Handle<Component>(c));
}

void Engine::ComponentCallsChanged(Component* c) {
  // Confirms that the slot still belongs to this component before writing its mark. One that is
  // not listed needs nothing here, because its mark is computed when it is enabled.
  if (c->updateIndex_ >= 0 && static_cast<size_t>(c->updateIndex_) < updateList_.size() && updateList_[c->updateIndex_] == c)
    updateCalls_[c->updateIndex_] = c->calls_ & ~c->callsOff_;
}

// Empties the slot instead of erasing it, since a pass may be walking the list and the other
// components hold their own indexes. Clearing the mark lets CallEnabled skip the hole without
// reading the pointer.
void Engine::ComponentDisabled(Component* c) {
  if (c->enrolledIn_) c->enrolledIn_->Withdraw(c);
  if (c->updateIndex_ >= 0) {
    updateList_[c->updateIndex_] = nullptr;
    updateCalls_[c->updateIndex_] = 0;
    c->updateIndex_ = -1;
    updateListHasHoles_ = true;
  }
}

// Slides the remaining entries down in place and keeps their order. The write position never
// passes the read position: if slot 1 of three is empty, the component in slot 2 moves to slot 1
// and its stored index follows.
void Engine::CompactUpdateList() {
  if (!updateListHasHoles_) return;
  size_t w = 0;
  for (size_t r = 0; r < updateList_.size(); ++r) {
    if (Component* c = updateList_[r]) {
      c->updateIndex_ = static_cast<int32_t>(w);
      updateCalls_[w] = updateCalls_[r];
      updateList_[w++] = c;
    }
  }
  updateList_.resize(w);
  updateCalls_.resize(w);
  updateListHasHoles_ = false;
}

// The list size would overcount between a disable and the next compaction, so empty slots are left
// out.
size_t Engine::EnabledComponentCount() const {
  size_t n = 0;
  for (Component* c : updateList_) n += c != nullptr;
  return n;
}

// Counts a component once if it has at least one of the given callbacks switched on, whether or
// not it has started.
size_t Engine::EnabledComponentCount(uint8_t calls) const {
  size_t n = 0;
  for (size_t i = 0; i < updateList_.size(); ++i) n += updateList_[i] && (updateCalls_[i] & calls);
  return n;
}

// Repeating the current state does nothing. Systems hear of the change before components, and
// components enabled during the calls are not told.
void Engine::ApplicationPause(bool paused) {
  if (appPaused_ == paused) return;
  appPaused_ = paused;
  for (auto& s : systems_) s->OnApplicationPause(paused);
  size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updateList_[i]) c->OnApplicationPause(paused);
}

// Components are told first, and quitRequested_ is set once they have all returned.
void Engine::ApplicationQuit() {
  size_t n = updateList_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = updateList_[i]) c->OnApplicationQuit();
  quitRequested_ = true;
}

// ---------------------------------------------------------------------------
// Destruction

void Engine::QueueDestroy(GameObject* object) {
  // Marks the object now and leaves the work to the Destroy phase. A handle is stored instead of a
  // pointer because the object may be gone by then.
  object->destroyQueued_ = true;
  destroyObjects_.push_back(Handle<GameObject>(object));
}

void Engine::QueueDestroy(Component* component) {
  component->destroyQueued_ = true;
  destroyComponents_.push_back(Handle<Component>(component));
}

namespace {
// Visits children before their parent. Components that were never awoken get no OnDestroy, which
// pairs it with Awake.
void DeliverDestroy(GameObject* o) {
  for (auto& ch : o->Children()) DeliverDestroy(ch.get());
  for (auto& c : o->Components())
    if (c->Awoken()) c->OnDestroy();
}
}  // namespace

void Engine::DestroyNow(GameObject* object) {
  if (!object) return;
  // Deactivate first: OnDisable for the subtree, routines stopped.
  object->destroyQueued_ = true;
  object->RefreshActivation();
  DeliverDestroy(object);
  // Detach hands over ownership of the object, so resetting it frees the whole subtree. This comes
  // after the OnDestroy calls, which still need the tree intact.
  std::unique_ptr<GameObject> owned = object->Detach();
  owned.reset();
}

void Engine::ProcessDestroyQueue() {
  // OnDestroy handlers may queue more; loop until quiet.
  for (int round = 0; round < 8 && (!destroyComponents_.empty() || !destroyObjects_.empty()); ++round) {
    // The queue is moved out first, so requests made by handlers go into a fresh list for the next
    // round. After 8 rounds whatever is left waits for the next frame, which stops handlers that
    // keep queueing from hanging this one.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& h : comps) {
      Component* c = h.Get();
      if (!c || c->destroyed_) continue;
      GameObject* owner = c->owner_;
      // Same order as in SetEnabled: clear the flag, leave the update list, then call OnDisable. A
      // component that is already disabled goes straight to OnDestroy.
      if (c->enabledDelivered_) {
        c->enabledDelivered_ = false;
        ComponentDisabled(c);
        c->OnDisable();
      }
      // Needed separately, because disabling a component does not stop its routines.
      StopRoutinesOf(c);
      if (c->awoken_) c->OnDestroy();
      // Set before the erase below, which frees the component and leaves c dangling.
      c->destroyed_ = true;
      auto& list = owner->components_;
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
          list.erase(it);
          break;
        }
      }
    }
    // Objects follow components, so a component queued along with its object is already out of the
    // object's list and does not get OnDestroy twice.
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& h : objs)
      if (GameObject* o = h.Get()) DestroyNow(o);
  }
}

// ---------------------------------------------------------------------------
// Routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  // Release passes the coroutine frame to this function, so a path that does not store it has to
  // destroy it.
  Routine::Handle coro = routine.Release();
  if (!coro) return {};
  if (!owner || !owner->Owner() || !owner->Owner()->ActiveInHierarchy()) {
    Log::Warning("Routine: cannot start a routine on an inactive object");
    coro.destroy();
    return {};
  }
  RoutineEntry e{nextRoutineId_++, Handle<Component>(owner), Handle<GameObject>(owner->Owner()), coro};
  // The body runs synchronously to its first wait.
  if (!ResumeOne(e)) return {e.id};
  // Added only after the first run, so a routine that finishes without waiting takes no slot. Its
  // handle then matches no entry, and stopping it does nothing.
  routines_.push_back(e);
  return {e.id};
}

// Runs the routine to its next wait. Returns false once it has finished, with the frame already
// freed and the handle in e set to null.
bool Engine::ResumeOne(RoutineEntry& e) {
  // Cleared first, so that a value still None after resuming shows that the body suspended on
  // something that set no wait.
  e.coro.promise().wait = WaitKind::None;
  e.coro.resume();
  if (e.coro.done()) {
    e.coro.destroy();
    e.coro = nullptr;
    return false;
  }
  auto& p = e.coro.promise();
  // The deadline counts from the moment of suspending: a wait of 1.5 begun at game time 10 ends at
  // 11.5. Game time follows the time scale, so this wait stands still at scale 0, while the
  // real-time one below does not.
  if (p.wait == WaitKind::GameSeconds) p.until = time_.time + p.pendingSeconds;
  if (p.wait == WaitKind::RealSeconds) p.until = time_.realtimeSinceStartup + p.pendingSeconds;
  if (p.wait == WaitKind::None) p.wait = WaitKind::NextFrame;  // awaited something foreign
  return true;
}

void Engine::ResumeRoutines(WaitKind phase) {
  // Routines started while resuming run from their next wait on; iterate by id snapshot.
  size_t n = routines_.size();
  // Slots are not removed during the loop, so an index keeps its meaning. Routines started
  // meanwhile are appended beyond n and left for a later pass.
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.coro) continue;
    GameObject* obj = e.object.Get();
    // An inactive object or a missing owner ends the routine for good; it does not resume when the
    // object becomes active again.
    if (!obj || !obj->ActiveInHierarchy() || !e.owner.Get()) {
      e.coro.destroy();
      e.coro = nullptr;
      continue;
    }
    auto& p = e.coro.promise();
    bool ready = false;
    switch (phase) {
      case WaitKind::NextFrame:
        // Timers and conditions are checked in this phase only, so a timed wait ends on the first
        // frame at or after its deadline. A condition wait without a function counts as met.
        ready = p.wait == WaitKind::NextFrame || (p.wait == WaitKind::GameSeconds && time_.time >= p.until) ||
                (p.wait == WaitKind::RealSeconds && time_.realtimeSinceStartup >= p.until) ||
                (p.wait == WaitKind::Condition && (!p.condition || p.condition()));
        break;
      case WaitKind::EndOfFrame: ready = p.wait == WaitKind::EndOfFrame; break;
      case WaitKind::FixedStep: ready = p.wait == WaitKind::FixedStep; break;
      default: break;
    }
    if (!ready) continue;
    RoutineEntry copy = e;  // resuming may grow routines_
    bool alive = ResumeOne(copy);
    // Fetched again by index, because e dangles if the vector grew during the resume.
    RoutineEntry& slot = routines_[i];
    slot.coro = alive ? copy.coro : nullptr;
  }
  // Removes finished and stopped entries in one go, now that no index into the list is in use.
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.coro; });
}

// Frees the coroutine but leaves its slot, since a pass may be walking the list. ResumeRoutines
// clears the empty slot later. An unknown or finished id matches nothing.
void Engine::StopRoutine(RoutineHandle handle) {
  for (auto& e : routines_) {
    if (e.id == handle.id && e.coro) {
      e.coro.destroy();
      e.coro = nullptr;
    }
  }
}

// Matches the component that started the routine, so routines of other components on the same
// object go on.
void Engine::StopRoutinesOf(const Component* owner) {
  for (auto& e : routines_) {
    if (e.coro && e.owner.Get() == owner) {
      e.coro.destroy();
      e.coro = nullptr;
    }
  }
}

// Matches the object, which covers the routines of all its components but not those of its
// children.
void Engine::StopRoutinesOf(const GameObject* owner) {
  for (auto& e : routines_) {
    if (e.coro && e.object.Get() == owner) {
      e.coro.destroy();
      e.coro = nullptr;
    }
  }
}

// Stopped routines can keep an empty slot until the next pass, so only live handles count.
size_t Engine::RoutineCount() const {
  size_t n = 0;
  for (auto& e : routines_) n += e.coro != nullptr;
  return n;
}

// ---------------------------------------------------------------------------
// Finding and cloning

std::vector<GameObject*> Engine::AllObjects(bool includeInactive, Scene* onlyScene) const {
  std::vector<GameObject*> out;
  // Lists a parent before its children. Without includeInactive an inactive object ends its
  // branch, since nothing below it can be active in the hierarchy. A std::function is used so that
  // the lambda can call itself.
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    if (!includeInactive && !o->ActiveInHierarchy()) return;
    out.push_back(o);
    for (auto& c : o->Children()) walk(c.get());
  };
  for (Scene* s : scenes_->LoadedScenes()) {
    if (onlyScene && s != onlyScene) continue;
    for (auto& r : s->Roots()) walk(r.get());
  }
  return out;
}

// Returns the first match in walk order when names repeat. It builds the full object list on each
// call, so the cost grows with the size of the scenes.
GameObject* Engine::FindObject(std::string_view name, bool includeInactive) const {
  for (GameObject* o : AllObjects(includeInactive))
    if (o->Name() == name) return o;
  return nullptr;
}

// Leaves the copy placed but still asleep. Callers set the name and pose and then call
// RefreshActivation, so Awake and OnEnable see the final values. With a parent given, the parent's
// scene is used and the scene argument is ignored.
GameObject* Engine::CloneTree(GameObject* original, GameObject* parent, Scene* scene) {
  // 1) Copy objects and components detached from any scene so nothing wakes yet.
  std::unordered_map<uint64_t, uint64_t> remap;
  std::vector<std::pair<Component*, Component*>> pairs;
  std::function<std::unique_ptr<GameObject>(GameObject*)> copyObject = [&](GameObject* src) {
    auto dst = std::make_unique<GameObject>(src->Name());
    dst->tag_ = src->tag_;
    dst->layer_ = src->layer_;
    dst->activeSelf_ = src->activeSelf_;
    dst->transform_.SetLocalPositionAndRotation(src->transform_.LocalPosition(), src->transform_.LocalRotation());
    dst->transform_.SetLocalScale(src->transform_.LocalScale());
    // Records old and new ids for objects here and for components below, for use in step 2.
    remap[src->HandleId()] = dst->HandleId();
    for (auto& c : src->components_) {
      if (c->destroyed_) continue;
      const TypeInfo* type = c->Type();
      if (!type || !type->create) {
        Log::Warning("Scene: component '" + c->TypeName() + "' on '" + src->Name() +
                     "' is not registered for cloning and was left out");
        continue;
      }
      std::unique_ptr<Component> copy = type->create();
      // Walks up the base chain so that inherited fields are copied too. Each cast yields the
      // pointer for the type that declares the field.
      for (const TypeInfo* t = type; t; t = t->base)
        for (const FieldInfo& f : t->fields)
          if (f.Cloned()) f.copy(t->cast(c.get()), t->cast(copy.get()));
      remap[c->HandleId()] = copy->HandleId();
      pairs.emplace_back(c.get(), copy.get());
      copy->owner_ = dst.get();
      // Done now that the copy exists as its full type. ComponentEnabled later reads the result to
      // set the copy's marks.
      copy->LearnCalls();
      dst->components_.push_back(std::move(copy));
    }
    for (auto& ch : src->children_) {
      auto child = copyObject(ch.get());
      child->parent_ = dst.get();
      dst->children_.push_back(std::move(child));
    }
    return dst;
  };
  std::unique_ptr<GameObject> root = copyObject(original);

  // 2) References that pointed inside the original subtree now point at the copies.
  for (auto& [src, dst] : pairs) {
    // A separate pass, because a reference may point to an object that is copied later than the
    // one holding it.
    for (const TypeInfo* t = dst->Type(); t; t = t->base) {
      for (const FieldInfo& f : t->fields) {
        if (!f.visitRefs) continue;
        f.visitRefs(t->cast(dst), [&](uint64_t& id) {
          auto it = remap.find(id);
          // An id missing from the map lies outside the subtree, so the clone goes on referring to
          // the same object as the original.
          if (it != remap.end()) id = it->second;
        });
      }
    }
  }

  // 3) Place it, then wake what is active.
  GameObject* raw = root.get();
  if (parent) {
    raw->parent_ = parent;
    raw->SetSceneRecursive(parent->scene_);
    parent->children_.push_back(std::move(root));
  } else {
    raw->SetSceneRecursive(scene);
    scene->InsertRoot(std::move(root));
  }
  // The copied local pose now hangs from a new parent or root, so a world pose worked out earlier
  // would no longer hold.
  raw->transform_.MarkDirty();
  return raw;
}

// A template is cloned to the root of the target scene. An ordinary object gets its clone in its
// own scene, beside it under the same parent. Returns null when there is neither a scene nor a
// parent to hold it.
GameObject* Engine::Instantiate(GameObject* original) {
  if (!original) return nullptr;
  Scene* scene = original->IsTemplate() || !original->GetScene() ? scenes_->TargetScene() : original->GetScene();
  GameObject* parent = original->IsTemplate() ? nullptr : original->Parent();
  if (!scene && !parent) return nullptr;
  GameObject* clone = CloneTree(original, parent, scene);
  clone->SetName(original->Name() + "(Clone)");
  clone->RefreshActivation();
  return clone;
}

// Places the clone at the root of the target scene, whatever parent the original has. The pose is
// applied before activation, so the first callbacks already see it.
GameObject* Engine::Instantiate(GameObject* original, const Vec3& position, const Quat& rotation) {
  if (!original) return nullptr;
  Scene* scene = scenes_->TargetScene();
  if (!scene) return nullptr;
  GameObject* clone = CloneTree(original, nullptr, scene);
  clone->SetName(original->Name() + "(Clone)");
  clone->transform_.SetPositionAndRotation(position, rotation);
  clone->RefreshActivation();
  return clone;
}

GameObject* Engine::Instantiate(GameObject* original, GameObject* parent, bool keepWorldPose) {
  if (!original) return nullptr;
  // Without a parent the clone goes to the root at the original's world pose, whatever
  // keepWorldPose says.
  if (!parent) return Instantiate(original, original->transform().Position(), original->transform().Rotation());
  Vec3 wp = original->transform().Position();
  Quat wq = original->transform().Rotation();
  GameObject* clone = CloneTree(original, parent, parent->GetScene());
  clone->SetName(original->Name() + "(Clone)");
  // Take an original at local x = 1 under a parent at 5, so world 6, and a new parent at 10,
  // without rotation or scaling. Keeping the world pose puts the clone at world 6, local -4;
  // otherwise it keeps local 1 and lands at 11. The local scale is copied in both cases.
  if (keepWorldPose) clone->transform_.SetPositionAndRotation(wp, wq);
  clone->RefreshActivation();
  return clone;
}

}  // namespace wr
