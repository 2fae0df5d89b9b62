/*
 * Owns the root objects of each scene and switches between scenes made by registered builder
 * functions. Ordinary and asynchronous load requests are just recorded; ProcessPending later
 * carries them out through SwitchTo, which tears down the active scene, builds the next one while
 * it is still unloaded and then wakes it in one go. A persistent scene and a template store live
 * beside the active scene and survive such switches. Each scene also lists its enrolled components
 * by type, so they can be queried without walking the tree.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"

namespace wr {

Scene::Scene(std::string name, SceneKind kind) : name_(std::move(name)), kind_(kind) {}

Scene::~Scene() {
  roots_.clear();
  // As the engine's systems: no extension found while they go outlives them.
  extensionOfType_.Changed();
  extensions_.clear();
  extensionOfType_.Changed();
}

// Returns the live list, which changes as components enroll or withdraw, so a loop that may cause
// either must allow for it. A null or unlisted type gives a shared empty list.
const std::vector<Component*>& Scene::EnabledOfType(const TypeInfo* type) const {
  static const std::vector<Component*> kNone;
  if (!type) return kNone;
  auto it = enabled_.find(type);
  return it == enabled_.end() ? kNone : it->second;
}

// Files the component under its own type and its bases, so a query for a base type finds it too.
// enrolledIn_ names the one scene that lists it: a repeat call does nothing, and a previous scene
// gives it up first.
void Scene::Enroll(Component* c) {
  if (c->enrolledIn_ == this) return;
  if (c->enrolledIn_) c->enrolledIn_->Withdraw(c);
  // The root type is left out: every component would be listed there and
  // nothing asks for "all components" by type.
  for (const TypeInfo* t = c->Type(); t && t->base; t = t->base) enabled_[t].push_back(c);
  c->enrolledIn_ = this;
}

void Scene::Withdraw(Component* c) {
  if (c->enrolledIn_ != this) return;
  for (const TypeInfo* t = c->Type(); t && t->base; t = t->base) {
    auto it = enabled_.find(t);
    if (it == enabled_.end()) continue;
    auto& list = it->second;
    // Searched from the back: what was enabled last is usually disabled first (pools, effects).
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i] == c) {
        // An erase rather than a swap with the last element keeps the others in the order they
        // were enrolled.
        list.erase(list.begin() + static_cast<long>(i));
        break;
      }
    }
  }
  c->enrolledIn_ = nullptr;
}

GameObject* Scene::CreateObject(std::string name) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = obj.get();
  raw->scene_ = this;
  roots_.push_back(std::move(obj));
  // In a loaded scene the object becomes active here; in one still being built it waits for
  // SetLoaded.
  raw->RefreshActivation();
  return raw;
}

GameObject* Scene::FindRoot(std::string_view name) const {
  for (auto& r : roots_)
    if (r->Name() == name) return r.get();
  return nullptr;
}

// The first part must name a root, and the rest is resolved below the first root of that name.
GameObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  GameObject* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->Find(path.substr(slash + 1));
}

GameObject* Scene::FindAnywhere(std::string_view name) const {
  for (auto& r : roots_) {
    if (r->Name() == name) return r.get();
    if (GameObject* g = r->FindInDescendants(name)) return g;
  }
  return nullptr;
}

// An index that is negative or past the end appends. scene_ is not touched, so callers run
// SetSceneRecursive first.
void Scene::InsertRoot(std::unique_ptr<GameObject> obj, int index) {
  obj->parent_ = nullptr;
  if (index < 0 || index > static_cast<int>(roots_.size())) roots_.push_back(std::move(obj));
  else roots_.insert(roots_.begin() + index, std::move(obj));
}

std::unique_ptr<GameObject> Scene::RemoveRoot(GameObject* obj) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it) {
    if (it->get() == obj) {
      auto out = std::move(*it);
      roots_.erase(it);
      return out;
    }
  }
  return nullptr;
}

void Scene::SetLoaded(bool loaded) {
  // The template store's loaded flag cannot be changed here, which keeps templates from waking.
  if (kind_ == SceneKind::TemplateStore) return;
  loaded_ = loaded;
  // Indexed because callbacks may add roots during the loop.
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->RefreshActivation();
}

// ---------------------------------------------------------------------------

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", SceneKind::Persistent);
  persistent_->loaded_ = true;
  templates_ = std::make_unique<Scene>("Templates", SceneKind::TemplateStore);
}

SceneManager::~SceneManager() = default;

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
  for (auto& [n, b] : builders_) {
    if (n == name) {
      b = std::move(builder);
      return;
    }
  }
  builders_.emplace_back(name, std::move(builder));
}

bool SceneManager::HasScene(std::string_view name) const {
  for (auto& [n, b] : builders_)
    if (n == name) return true;
  return false;
}

std::vector<std::string> SceneManager::SceneNames() const {
  std::vector<std::string> out;
  for (auto& [n, b] : builders_) out.push_back(n);
  return out;
}

void SceneManager::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene: no scene named '" + name + "'");
    return;
  }
  // A later request replaces an earlier one. Waiting for ProcessPending lets a component ask for a
  // new scene without being destroyed inside its own callback.
  pendingName_ = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  if (!HasScene(name)) {
    Log::Error("Scene: no scene named '" + name + "'");
    // An unknown name gives an operation that is already done and is never queued.
    op->done_ = true;
    return op;
  }
  async_.push_back(op);
  return op;
}

bool SceneManager::LoadSceneImmediate(const std::string& name) {
  if (!HasScene(name)) {
    Log::Error("Scene: no scene named '" + name + "'");
    return false;
  }
  // The old scene's objects are gone when this returns, so the caller must not use pointers into
  // it afterwards.
  SwitchTo(name);
  return true;
}

void SceneManager::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // The whole tree moves, even when a child is passed in.
  GameObject* root = object->Root();
  if (root->GetScene() == persistent_.get()) return;
  Scene* from = root->GetScene();
  if (!from) return;
  auto owned = from->RemoveRoot(root);
  if (!owned) return;
  root->SetSceneRecursive(persistent_.get());
  persistent_->InsertRoot(std::move(owned));
  // The persistent scene is loaded, so an object taken from a scene still being built wakes here.
  root->RefreshActivation();
}

SceneManager::SceneList SceneManager::LoadedScenes() const {
  SceneList out;
  if (active_) out.push_back(active_.get());
  out.push_back(persistent_.get());
  return out;
}

void SceneManager::ProcessPending() {
  // Asynchronous loads creep to 0.9 and wait there for permission.
  for (size_t i = 0; i < async_.size();) {
    auto op = async_[i];
    if (op->progress_ < 0.9f) {
      // Starting from 0, successive calls give 0.3, 0.6 and 0.9, so the switch happens on the
      // fourth call at the earliest.
      op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
      ++i;
      continue;
    }
    if (!op->allowSceneActivation) {
      ++i;
      continue;
    }
    // Removed before the switch because callbacks may queue further loads and change async_; the
    // local op keeps the operation alive.
    async_.erase(async_.begin() + static_cast<long>(i));
    SwitchTo(op->sceneName_);
    op->progress_ = 1.0f;
    op->done_ = true;
    op->completed.Invoke();
  }
  if (!pendingName_.empty()) {
    // Taken out before the switch, so a LoadScene made by the new scene's callbacks is kept for
    // the next call. Running after the asynchronous loads, this scene is the one left active.
    std::string name = std::move(pendingName_);
    pendingName_.clear();
    SwitchTo(name);
  }
}

void SceneManager::SwitchTo(const std::string& name) {
  // A copy, so the running builder is unaffected if it registers scenes and builders_ changes.
  Builder builder;
  for (auto& [n, b] : builders_)
    if (n == name) builder = b;
  if (!builder) return;

  if (active_) {
    Scene& old = *active_;
    for (auto& s : engine_.Systems()) s->OnSceneUnloading(old);
    // Disable everything first so that OnDisable never sees half-destroyed neighbours.
    old.SetLoaded(false);
    while (!old.roots_.empty()) engine_.DestroyNow(old.roots_.back().get());
    sceneUnloaded.Invoke(old);
    active_.reset();
  }
  active_ = std::make_unique<Scene>(name, SceneKind::Regular);
  building_ = active_.get();
  // Objects created here stay asleep until SetLoaded(true), so each Awake can find the complete
  // scene.
  builder(*active_);
  building_ = nullptr;
  active_->SetLoaded(true);
  sceneLoaded.Invoke(*active_, LoadSceneMode::Single);
}

void SceneManager::UnloadAll() {
  // Requests are dropped first so that no later ProcessPending acts on them.
  async_.clear();
  pendingName_.clear();
  for (Scene* s : {active_.get(), persistent_.get()}) {
    if (!s) continue;
    for (auto& sys : engine_.Systems()) sys->OnSceneUnloading(*s);
    s->SetLoaded(false);
    while (!s->roots_.empty()) engine_.DestroyNow(s->roots_.back().get());
  }
  // Templates go last, after the objects of both scenes, and without an OnSceneUnloading call.
  active_.reset();
  while (!templates_->roots_.empty()) engine_.DestroyNow(templates_->roots_.back().get());
}

}  // namespace wr
