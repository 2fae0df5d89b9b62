#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace wr {

class Scene;

// A node of the scene tree: name, tag, layer, active flag, a transform,
// children in sibling order and components in attach order.
// Objects are created through Scene::CreateObject or GameObject::CreateChild.
class GameObject : public EngineObject {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = (layer >= 0 && layer < 32) ? layer : 0; }
  void SetLayerRecursive(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  Scene* GetScene() const { return scene_; }
  // Templates live outside every scene; they never wake.
  bool IsTemplate() const;

  // ---- hierarchy
  GameObject* Parent() const { return parent_; }
  GameObject* Root();
  const std::vector<std::unique_ptr<GameObject>>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  GameObject* Child(int index) const;
  GameObject* CreateChild(std::string name);
  // keepWorldPose true keeps the world position/rotation/scale, false keeps local values.
  // A null parent makes the object a root of its scene.
  void SetParent(GameObject* parent, bool keepWorldPose = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsChildOf(const GameObject* ancestor) const;  // true for itself too
  // Direct child by name, then "a/b/c" paths below this object.
  GameObject* FindChild(std::string_view name) const;
  GameObject* Find(std::string_view path) const;
  // Depth-first search of the subtree, inactive included.
  GameObject* FindInDescendants(std::string_view name) const;
  GameObject* FindAncestor(std::string_view name) const;
  std::string Path() const;

  // ---- components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  Component* GetComponentOfType(const TypeInfo* type) const;
  // Depth-first, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (!includeInactive && !o->activeInHierarchy_ && !o->IsTemplate()) continue;
      if (auto* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  // Deferred to the end of the frame.
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);
  bool DestroyQueued() const { return destroyQueued_; }

 private:
  friend class Scene;
  friend class SceneManager;
  friend class Engine;
  friend class Component;
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !IsTemplate()) return;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);
  std::unique_ptr<GameObject> Detach();
  void SetSceneRecursive(Scene* scene);
  // Recomputes activeInHierarchy for the subtree and delivers callbacks.
  void RefreshActivation();

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyQueued_ = false;
  Transform transform_;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace wr
