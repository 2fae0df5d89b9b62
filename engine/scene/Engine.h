#pragma once
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FirstOfType.h"
#include "engine/core/Random.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"

namespace wr {

// The order of work inside one frame. This table is the single source of
// truth; RunFrame walks it and a test asserts it.
enum class FramePhase : uint8_t {
  Starts,              // Start() of components enabled since the last frame
  FixedUpdate,         // per fixed step: FixedUpdate() callbacks
  Simulate,            //   physics simulation
  Triggers,            //   trigger entries collected during the step
  FixedRoutines,       //   routines waiting for a fixed step
  Update,              // Update() callbacks
  FrameRoutines,       // routines waiting a frame, seconds or a condition
  LateUpdate,          // LateUpdate() callbacks
  Render,              // renderer, UI, audio listener
  EndOfFrameRoutines,  // routines waiting for the end of the frame
  Destroy,             // deferred destruction
  SceneLoads,          // pending scene loads take effect
  Count
};
const char* FramePhaseName(FramePhase p);
inline constexpr std::array<FramePhase, 4> kFixedStepPhases = {FramePhase::FixedUpdate, FramePhase::Simulate,
                                                               FramePhase::Triggers, FramePhase::FixedRoutines};
inline constexpr std::array<FramePhase, 8> kFramePhases = {
    FramePhase::Update,   FramePhase::FrameRoutines,      FramePhase::LateUpdate, FramePhase::Render,
    FramePhase::EndOfFrameRoutines, FramePhase::Destroy, FramePhase::SceneLoads, FramePhase::Count};

// Engine modules (physics, rendering, UI, audio) hook into the frame here.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void OnFrameBegin() {}
  virtual void OnSimulate(float /*fixedDt*/) {}
  virtual void OnTriggers() {}
  virtual void OnRender() {}
  virtual void OnSceneUnloading(Scene& /*scene*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual int Order() const { return 0; }  // lower runs first within a phase
};

// Start-up hooks, in three phases over the life of the process.
enum class StartupPhase { ProcessStart, BeforeFirstSceneLoad, AfterFirstSceneLoad };

struct EngineConfig {
  uint64_t seed = 12345;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  TimeState& Time() { return time_; }
  SceneManager& Scenes() { return *scenes_; }
  Resources& GetResources() { return *resources_; }
  Layers& GetLayers() { return layers_; }
  Random& Rng() { return random_; }

  // Type-keyed services (input, renderer, audio, preference store...).
  template <class T>
  T* Service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T* SetService(std::shared_ptr<T> service) {
    T* raw = service.get();
    services_[std::type_index(typeid(T))] = std::move(service);
    return raw;
  }
  void RemoveService(std::type_index type) { services_.erase(type); }

  template <class T>
  T* AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systems_.push_back(std::move(system));
    systemOfType_.Changed();
    SortSystems();
    return raw;
  }
  template <class T>
  T* System() const {
    return systemOfType_.Find<T>(systems_);
  }
  const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return systems_; }

  // Runs one whole frame that lasted realDt seconds.
  void RunFrame(float realDt);
  // Per-phase CPU time of the last completed frame, seconds.
  const std::array<double, static_cast<size_t>(FramePhase::Count)>& PhaseTimes() const { return lastPhaseTimes_; }

  void ApplicationPause(bool paused);
  void ApplicationQuit();
  bool ApplicationPaused() const { return appPaused_; }
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Start-up hooks run in registration order within their phase.
  static void AddStartupHook(StartupPhase phase, std::function<void()> hook);
  static void ClearStartupHooks();
  void RunStartupHooks(StartupPhase phase);

  // ---- objects
  GameObject* Instantiate(GameObject* original);  // beside the original (same parent)
  GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation);
  GameObject* Instantiate(GameObject* original, GameObject* parent, bool keepWorldPose = false);
  // Every object in loaded scenes (persistent included), depth-first; inactive when asked.
  std::vector<GameObject*> AllObjects(bool includeInactive, Scene* onlyScene = nullptr) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false, Scene* onlyScene = nullptr) const {
    std::vector<T*> out;
    for (GameObject* o : AllObjects(includeInactive, onlyScene))
      for (auto& c : o->Components())
        if (auto* t = ComponentCast<T>(c.get()); t && !c->destroyed_ && (includeInactive || c->Enabled()))
          out.push_back(t);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  GameObject* FindObject(std::string_view name, bool includeInactive = true) const;
  // Calls f(T*) for every enabled T of the loaded scenes (active scene first),
  // from the scenes' type registries: no walk of the tree. T must be registered.
  template <class T, class F>
  void ForEachEnabled(F&& f) const {
    for (Scene* s : scenes_->LoadedScenes())
      for (Component* c : s->EnabledOfType<T>()) f(static_cast<T*>(c));
  }
  // Whether any T is enabled in the loaded scenes (T must be registered).
  template <class T>
  bool AnyEnabled() const {
    for (Scene* s : scenes_->LoadedScenes())
      if (!s->EnabledOfType<T>().empty()) return true;
    return false;
  }

  // ---- routines
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(const Component* owner);
  void StopRoutinesOf(const GameObject* owner);
  size_t RoutineCount() const;

  // ---- bookkeeping used by GameObject and Component
  void QueueDestroy(GameObject* object);
  void QueueDestroy(Component* component);
  void ComponentEnabled(Component* c);
  void ComponentDisabled(Component* c);
  void ComponentCallsChanged(Component* c);
  void DestroyNow(GameObject* object);
  size_t EnabledComponentCount() const;
  // Enabled components that have a callback of their own (kCallsUpdate...).
  size_t EnabledComponentCount(uint8_t calls) const;

 private:
  struct RoutineEntry;
  void RunStarts();
  void RunFixedStep();
  void ResumeRoutines(WaitKind kind);
  bool ResumeOne(RoutineEntry& e);
  void ProcessDestroyQueue();
  void CompactUpdateList();
  template <class Call>
  void CallEnabled(uint8_t calls, Call call);
  void SortSystems();
  GameObject* CloneTree(GameObject* original, GameObject* parent, Scene* scene);

  EngineConfig config_;
  TimeState time_;
  Layers layers_;
  Random random_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<Resources> resources_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  FirstOfTypeCache systemOfType_;

  std::vector<Component*> updateList_;  // components with OnEnable delivered; nulls compacted at frame end
  std::vector<uint8_t> updateCalls_;   // beside each entry: the callbacks it has (ComponentCalls)
  bool updateListHasHoles_ = false;
  std::vector<Handle<Component>> startQueue_;
  std::vector<Handle<GameObject>> destroyObjects_;
  std::vector<Handle<Component>> destroyComponents_;

  struct RoutineEntry {
    uint64_t id;
    Handle<Component> owner;
    Handle<GameObject> object;
    Routine::Handle coro;
  };
  std::vector<RoutineEntry> routines_;
  uint64_t nextRoutineId_ = 1;

  std::array<double, static_cast<size_t>(FramePhase::Count)> phaseTimes_{};
  std::array<double, static_cast<size_t>(FramePhase::Count)> lastPhaseTimes_{};
  bool appPaused_ = false;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

// Short reads of the current engine's clock for game code.
struct Time {
  static float DeltaTime() { return Engine::Current().Time().deltaTime; }
  static float UnscaledDeltaTime() { return Engine::Current().Time().unscaledDeltaTime; }
  static float FixedDeltaTime() { return Engine::Current().Time().fixedDeltaTime; }
  static double Now() { return Engine::Current().Time().time; }
  static double Realtime() { return Engine::Current().Time().realtimeSinceStartup; }
  static float TimeScale() { return Engine::Current().Time().timeScale; }
  static void SetTimeScale(float s) { Engine::Current().Time().timeScale = s < 0 ? 0 : s; }
  static uint64_t FrameCount() { return Engine::Current().Time().frameCount; }
};

}  // namespace wr
