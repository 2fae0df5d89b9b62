/*
 * Keeps a tree of objects, each owned either by its parent's child list or by its scene's root
 * list, and tells components when they wake, become enabled or become disabled. Changes of active
 * flag or parent end in RefreshActivation, which works from the object downwards and delivers
 * callbacks where the effective state flips. Re-parenting takes the owning pointer out with Detach
 * before filing it under the new owner, so an object has one owner at a time. Destruction is
 * queued with the engine rather than done on the spot.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"

namespace wr {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
  // Children first, then components, so handles of the subtree die together.
  children_.clear();
  components_.clear();
}

bool GameObject::IsTemplate() const { return scene_ && scene_->Kind() == SceneKind::TemplateStore; }

void GameObject::SetLayerRecursive(int layer) {
  SetLayer(layer);
  for (auto& c : children_) c->SetLayerRecursive(layer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActivation();
}

void GameObject::RefreshActivation() {
  // The parent's stored state is read here, so a parent must be refreshed before its children; the
  // recursion below keeps that order.
  bool now = activeSelf_ && scene_ && scene_->IsLoaded() && !destroyQueued_ &&
             (!parent_ || parent_->activeInHierarchy_);
  Engine* engine = Engine::CurrentOrNull();
  // An unchanged state ends the descent. Switching off an object under an inactive parent stops
  // here, with no callbacks.
  if (now == activeInHierarchy_) return;
  // Stored before any callback, so that callbacks and children read the new state and a nested
  // SetActive compares against it.
  activeInHierarchy_ = now;
  if (now) {
    // Indexed because Awake or OnEnable may attach components and reallocate the vector. Attach
    // wakes those itself, and the awoken_ and enabledDelivered_ flags keep this loop from waking
    // them twice.
    for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
      Component* c = components_[i].get();
      if (c->destroyed_ || c->destroyQueued_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (!activeInHierarchy_) break;  // Awake deactivated its own object
      }
      // enabledDelivered_ pairs the callbacks: the branch for deactivation calls OnDisable just
      // for components that had their OnEnable.
      if (c->enabled_ && !c->enabledDelivered_) {
        c->enabledDelivered_ = true;
        if (engine) engine->ComponentEnabled(c);
        c->OnEnable();
      }
    }
    // Runs even if a callback has deactivated this object meanwhile; the children then compute
    // false and nothing wakes.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivation();
  } else {
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (c->enabledDelivered_) {
        c->enabledDelivered_ = false;
        if (engine) engine->ComponentDisabled(c);
        c->OnDisable();
      }
    }
    if (engine) engine->StopRoutinesOf(this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActivation();
  }
}

GameObject* GameObject::Root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

GameObject* GameObject::Child(int index) const {
  return (index >= 0 && index < ChildCount()) ? children_[index].get() : nullptr;
}

GameObject* GameObject::CreateChild(std::string name) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject* raw = obj.get();
  raw->parent_ = this;
  raw->scene_ = scene_;
  raw->layer_ = layer_;
  children_.push_back(std::move(obj));
  // Parent and scene must be set by now. There are no components yet, so this just settles the
  // active flag that Attach checks later.
  raw->RefreshActivation();
  return raw;
}

// Hands ownership to the caller, or null if no owner holds the object. scene_ keeps its old value,
// so the caller must set it; dropping the result destroys the object.
std::unique_ptr<GameObject> GameObject::Detach() {
  std::unique_ptr<GameObject> self;
  if (parent_) {
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
      if (it->get() == this) {
        // Moved out before the erase, which would otherwise delete this object.
        self = std::move(*it);
        siblings.erase(it);
        break;
      }
    }
    parent_ = nullptr;
  } else if (scene_) {
    self = scene_->RemoveRoot(this);
  }
  return self;
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  // Enabled components follow their object into the new scene's registry.
  for (auto& c : components_)
    if (c->enrolledIn_ && c->enrolledIn_ != scene) {
      // Withdrawn explicitly because a null scene has no Enroll to do it. Components that are not
      // enrolled anywhere stay that way.
      c->enrolledIn_->Withdraw(c.get());
      if (scene) scene->Enroll(c.get());
    }
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldPose) {
  // A null parent counts as no change only for an object that is already a root of some scene; one
  // without a scene goes on to look for one.
  if (parent == parent_ && (parent || scene_)) return;
  // IsChildOf is true for the object itself, so this also refuses self-parenting. A cycle would
  // make each walk up the parents endless.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("Scene: cannot parent '" + name_ + "' under its own descendant '" + parent->name_ + "'");
    return;
  }
  // The world pose has to be read while the old parent chain is still in place.
  Vec3 worldPos = transform_.Position();
  Quat worldRot = transform_.Rotation();
  Vec3 worldScale = transform_.LossyScale();
  // Where a new root goes is settled before the object leaves its owner, so
  // that a refusal never leaves it owned by nobody.
  Scene* rootScene = scene_;
  if (!parent && !rootScene && Engine::CurrentOrNull()) rootScene = Engine::Current().Scenes().TargetScene();
  if (!parent && !rootScene) {
    Log::Error("Scene: no scene to hold '" + name_ + "'");
    return;
  }
  std::unique_ptr<GameObject> self = Detach();
  if (!self) {
    Log::Error("Scene: '" + name_ + "' has no owner and cannot be re-parented");
    return;
  }
  if (parent) {
    parent_ = parent;
    SetSceneRecursive(parent->scene_);
    parent->children_.push_back(std::move(self));
  } else {
    SetSceneRecursive(rootScene);
    rootScene->InsertRoot(std::move(self));
  }
  transform_.MarkDirty();
  if (keepWorldPose) {
    Vec3 parentScale = parent ? parent->transform_.LossyScale() : Vec3(1);
    Vec3 s = worldScale;
    // World scale 6 under a parent of scale 2 gives local scale 3. On an axis where the parent's
    // scale is 0 the division is skipped and the world value is used as the local one.
    for (int i = 0; i < 3; ++i) s[i] = parentScale[i] != 0 ? worldScale[i] / parentScale[i] : worldScale[i];
    transform_.SetLocalScale(s);
    transform_.SetPositionAndRotation(worldPos, worldRot);
  }
  // Comes last so that callbacks see the final parent, scene and pose.
  RefreshActivation();
}

int GameObject::SiblingIndex() const {
  // With neither parent nor scene the object's own children are searched; it is never among them,
  // so the result is 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  int current = SiblingIndex();
  auto self = std::move((*list)[current]);
  list->erase(list->begin() + current);
  // Clamped after the removal, when size() is the last valid insert position. With four siblings,
  // index 1 << 30 becomes 3, the end of the remaining three.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, std::move(self));
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

GameObject* GameObject::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// Empty parts are skipped, so "/a//b/" finds the same object as "a/b" and an empty path returns
// this object. Each part takes the first child of that name, with no return to a later namesake if
// the rest of the path fails.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty()) cur = cur->FindChild(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(cur);
}

// A child's whole subtree is searched before its next sibling, so a deep match can win over a
// later direct child.
GameObject* GameObject::FindInDescendants(std::string_view name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (GameObject* found = c->FindInDescendants(name)) return found;
  }
  return nullptr;
}

GameObject* GameObject::FindAncestor(std::string_view name) const {
  for (GameObject* o = parent_; o; o = o->parent_)
    if (o->name_ == name) return o;
  return nullptr;
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

Component* GameObject::GetComponentOfType(const TypeInfo* type) const {
  for (auto& c : components_)
    if (!c->destroyed_ && c->Type() && c->Type()->IsA(type)) return c.get();
  return nullptr;
}

// Takes ownership. Awake may deactivate the object, disable the component or attach others, so the
// conditions are tested again before OnEnable, and raw stays valid if the vector reallocates.
void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  raw->LearnCalls();
  components_.push_back(std::move(c));
  if (!activeInHierarchy_) return;  // wakes when the object becomes active
  if (!raw->awoken_) {
    raw->awoken_ = true;
    raw->Awake();
  }
  if (activeInHierarchy_ && raw->enabled_ && !raw->enabledDelivered_ && !raw->destroyQueued_) {
    raw->enabledDelivered_ = true;
    if (Engine* e = Engine::CurrentOrNull()) e->ComponentEnabled(raw);
    raw->OnEnable();
  }
}

// Without a current engine the request is dropped.
void GameObject::Destroy(GameObject* object) {
  if (!object || object->destroyQueued_) return;
  if (Engine* e = Engine::CurrentOrNull()) e->QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
  if (!component || component->destroyQueued_) return;
  if (Engine* e = Engine::CurrentOrNull()) e->QueueDestroy(component);
}

}  // namespace wr
