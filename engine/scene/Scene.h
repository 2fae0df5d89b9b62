#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/FirstOfType.h"
#include "engine/core/FixedList.h"
#include "engine/core/Event.h"
#include "engine/scene/GameObject.h"

namespace wr {

class Engine;

enum class SceneKind { Regular, Persistent, TemplateStore };
enum class LoadSceneMode { Single, Additive };

// A set of root objects. A scene is "loaded" when its objects may be active;
// the template store is never loaded, so templates never wake.
class Scene : public EngineObject {
 public:
  Scene(std::string name, SceneKind kind);
  ~Scene() override;

  const std::string& Name() const { return name_; }
  SceneKind Kind() const { return kind_; }
  bool IsLoaded() const { return loaded_; }

  GameObject* CreateObject(std::string name);
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
  GameObject* FindRoot(std::string_view name) const;
  // "Root/child/grandchild"; inactive objects included.
  GameObject* Find(std::string_view path) const;
  GameObject* FindAnywhere(std::string_view name) const;

  // Enabled components of this scene by registered type, a derived type
  // listed under each of its registered bases too, in the order they were
  // enabled. The render system, lights and render settings read these
  // instead of walking the tree every frame.
  const std::vector<Component*>& EnabledOfType(const TypeInfo* type) const;
  template <class T>
  const std::vector<Component*>& EnabledOfType() const {
    return EnabledOfType(TypeSlot<T>::info);
  }

  // Extension slot for engine modules that keep per-scene state (physics world).
  template <class T>
  T* Extension() const {
    return extensionOfType_.Find<T>(extensions_);
  }
  struct ExtensionBase {
    virtual ~ExtensionBase() = default;
  };
  template <class T>
  T* AddExtension(std::unique_ptr<T> e) {
    T* raw = e.get();
    extensions_.push_back(std::move(e));
    extensionOfType_.Changed();
    return raw;
  }

 private:
  friend class GameObject;
  friend class Engine;
  friend class SceneManager;
  friend class Component;
  void Enroll(Component* c);
  void Withdraw(Component* c);
  void InsertRoot(std::unique_ptr<GameObject> obj, int index = -1);
  std::unique_ptr<GameObject> RemoveRoot(GameObject* obj);
  void SetLoaded(bool loaded);

  std::string name_;
  SceneKind kind_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<ExtensionBase>> extensions_;
  FirstOfTypeCache extensionOfType_;
  std::unordered_map<const TypeInfo*, std::vector<Component*>> enabled_;
};

// Progress of an asynchronous scene load.
class AsyncOperation {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool allowSceneActivation = true;
  Event<> completed;

 private:
  friend class SceneManager;
  std::string sceneName_;
  float progress_ = 0;
  bool done_ = false;
  int framesWaited_ = 0;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void RegisterScene(const std::string& name, Builder builder);
  bool HasScene(std::string_view name) const;
  std::vector<std::string> SceneNames() const;

  // Single-mode load; takes effect after the current frame.
  void LoadScene(const std::string& name);
  // Progress rises to 0.9 and waits there until allowSceneActivation.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Loads now (used at start-up and by tools).
  bool LoadSceneImmediate(const std::string& name);

  Scene* ActiveScene() const { return active_.get(); }
  // The scene a builder is filling right now, else the active one: where new roots go.
  Scene* TargetScene() const { return building_ ? building_ : active_.get(); }
  Scene& Persistent() { return *persistent_; }
  Scene& TemplateStore() { return *templates_; }
  // Moves a root object into the scene that survives loads.
  void DontDestroyOnLoad(GameObject* object);
  // Active scene (when there is one) and the persistent one, in that order;
  // asked for on hot paths (every physics query), so no heap list.
  using SceneList = FixedList<Scene*, 2>;
  SceneList LoadedScenes() const;

  // (scene, mode) after every load. Installers subscribe with AddUnique so
  // that "remove then add" never subscribes twice.
  Event<Scene&, LoadSceneMode> sceneLoaded;
  Event<Scene&> sceneUnloaded;

  // Called by the engine at the end of a frame.
  void ProcessPending();
  bool HasPendingLoad() const { return !pendingName_.empty(); }
  void UnloadAll();

 private:
  void SwitchTo(const std::string& name);
  Engine& engine_;
  std::vector<std::pair<std::string, Builder>> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> templates_;
  Scene* building_ = nullptr;
  std::string pendingName_;
  std::vector<std::shared_ptr<AsyncOperation>> async_;
};

}  // namespace wr
