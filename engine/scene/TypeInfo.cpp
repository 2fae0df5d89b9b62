/*
 * Looks up registered types and their fields, and words the error for a reference that does not
 * fit. Field searches climb the base pointers, so a derived type's field hides a base field of the
 * same name. The registry owns its entries and hands out plain pointers to them.
 */
#include "engine/scene/TypeInfo.h"

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace wr {

const std::string& TypeInfoName(const TypeInfo* info) {
  static const std::string none = "?";
  return info ? info->name : none;
}

// An empty result means the reference is acceptable, which includes id 0 and an id that resolves
// to nothing. A Light reference given object Lamp carrying a Light yields "a reference to Light
// cannot hold the GameObject [Light] on 'Lamp': it is not a Light".
std::string ReferenceMismatch(uint64_t id, const TypeInfo* want, std::string_view wantName, bool wantObject,
                              bool (*fits)(EngineObject*)) {
  EngineObject* target = id ? handles::Resolve(id) : nullptr;
  if (!target) return "";
  std::string targetType;
  std::string targetName;
  bool ok = false;
  if (auto* obj = dynamic_cast<GameObject*>(target)) {
    // Name what the object carries, so the fix (pick its component) is plain.
    targetType = "GameObject";
    std::string carried;
    for (auto& c : obj->Components())
      if (c->Type()) carried += (carried.empty() ? "" : ", ") + c->Type()->name;
    if (!carried.empty()) targetType += " [" + carried + "]";
    targetName = obj->Name();
    ok = wantObject;
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    const TypeInfo* type = c->Type();
    targetType = type ? type->name : c->TypeName();
    targetName = c->Owner() ? c->Owner()->Name() : "";
    // The registry's base chain decides for registered types; the language
    // decides for interfaces and types the registry does not know.
    ok = want && type ? type->IsA(want) : fits(target);
  } else {
    targetType = "an engine object";
    ok = fits(target);
  }
  if (ok) return "";
  std::string where = targetName.empty() ? "" : " on '" + targetName + "'";
  return "a reference to " + std::string(wantName) + " cannot hold the " + targetType + where + ": it is not a " +
         std::string(wantName);
}

// Writes owner only on a match, with the type that declares the field. The result points into that
// type's vector, which registering the type again replaces, so do not keep it across
// registrations.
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

// The map is sorted, so the list comes out in name order.
std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : types_) out.push_back(t.get());
  return out;
}

}  // namespace wr
