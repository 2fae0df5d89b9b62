#include "engine/scene/TypeInfo.h"

namespace wr {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName, const TypeInfo** owner) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    for (const FieldInfo& f : t->fields) {
      if (f.name == fieldName) {
        if (owner) *owner = t;
        return &f;
      }
    }
  }
  return nullptr;
}

const StaticFieldInfo* TypeInfo::FindStatic(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const StaticFieldInfo& f : t->statics)
      if (f.name == fieldName) return &f;
  return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : types_) out.push_back(t.get());
  return out;
}

}  // namespace wr
