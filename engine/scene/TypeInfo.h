#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/Fields.h"

namespace wr {

class Component;

// Which per-frame callbacks a component type has of its own. The engine walks
// only the components that have one, instead of calling every enabled
// component's empty default several times a frame.
enum ComponentCalls : uint8_t {
  kCallsUpdate = 1,
  kCallsLateUpdate = 2,
  kCallsFixedUpdate = 4,
  kCallsAll = kCallsUpdate | kCallsLateUpdate | kCallsFixedUpdate,
};

// True unless T plainly inherits Component's empty callback. A callback the
// registry cannot see (declared private, say) counts as its own.
#define WR_OWN_CALLBACK(T, name) \
  (!requires { requires std::is_same_v<decltype(&T::name), void (Component::*)()>; })

template <class T>
constexpr uint8_t OwnCalls() {
  return (WR_OWN_CALLBACK(T, Update) ? kCallsUpdate : 0) | (WR_OWN_CALLBACK(T, LateUpdate) ? kCallsLateUpdate : 0) |
         (WR_OWN_CALLBACK(T, FixedUpdate) ? kCallsFixedUpdate : 0);
}
#undef WR_OWN_CALLBACK

// What the engine knows about a registered component type. Registration is
// explicit: each module has one Register...Library() function.
struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  std::function<void*(Component*)> cast;  // Component* -> this type's pointer, as fields expect
  // The C++ answer to "is c one of these", for checking the registered base chains.
  std::function<bool(const Component*)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<StaticFieldInfo> statics;
  // The callbacks of exactly this C++ type; a component of an unregistered
  // type derived from it is not answered by this entry.
  const std::type_info* exactType = nullptr;
  uint8_t calls = kCallsAll;

  bool IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == other) return true;
    return false;
  }
  // Own fields and inherited ones, most-derived first.
  const FieldInfo* FindField(std::string_view fieldName, const TypeInfo** owner = nullptr) const;
  const StaticFieldInfo* FindStatic(std::string_view fieldName) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();

  // Registers T under name; T::DescribeFields(FieldList<T>&) is used when present.
  // Registering again is harmless (every module registers on each engine start).
  template <class T, class Base = void>
  const TypeInfo& Register(const std::string& name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    if constexpr (!std::is_void_v<Base>) info->base = TypeSlot<Base>::info;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    info->cast = [](Component* c) -> void* { return static_cast<T*>(c); };
    info->isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    info->exactType = &typeid(T);
    info->calls = OwnCalls<T>();
    if constexpr (!std::is_void_v<Base>) static_assert(std::is_base_of_v<Base, T>, "registered base is not a base");
    TypeSlot<T>::hooked = std::is_same_v<decltype(&T::Type), const TypeInfo* (T::*)() const>;
    if constexpr (IsRecord<T>::value) {
      FieldList<T> list;
      T::DescribeFields(list);
      info->fields = std::move(list.Fields());
      info->statics = std::move(list.Statics());
    }
    // Registering again refreshes the entry in place: derived types and
    // components keep pointers to it, so its address must never change.
    auto it = types_.find(name);
    if (it != types_.end()) {
      *it->second = std::move(*info);
      TypeSlot<T>::info = it->second.get();
      return *it->second;
    }
    const TypeInfo* raw = info.get();
    TypeSlot<T>::info = raw;
    types_[name] = std::move(info);
    return *raw;
  }

  const TypeInfo* Find(std::string_view name) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
};

// Declares the type hook a registered component needs. Put it first in the class body.
#define WR_COMPONENT(Class)                                                          \
 public:                                                                             \
  const ::wr::TypeInfo* Type() const override { return ::wr::TypeSlot<Class>::info; } \
                                                                                     \
 private:

}  // namespace wr
