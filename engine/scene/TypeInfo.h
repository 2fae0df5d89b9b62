#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace wr {

class Component;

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
