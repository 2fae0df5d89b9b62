/*
 * Reads and writes fields named by text such as Type.field.member[2], with JSON as the common
 * value form. FindTarget decides whether the text names a static field, a component field or a
 * built-in property; ReadTargetWhole fetches the whole value of the first step, and Walk follows
 * the remaining steps inside that JSON copy. A write does the same read, changes the leaf in the
 * copy and stores the whole value back, so sibling members keep their values. Failures return
 * false with a message in error.
 */
#include "tools/playtest/FieldAccess.h"

#include <cstdlib>

#include "engine/scene/GameObject.h"
#include "engine/scene/TypeInfo.h"

namespace wr::playtest {
namespace {

Json VecJson(const Vec3& v) { return Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

// Starts from the current vector, so a partial object changes only the members it names: y = 2
// over (1, 5, 3) gives (1, 2, 3). A member that is not a number rejects the whole value, and out
// is assigned only on success.
bool JsonVec(const Json& j, Vec3 current, Vec3& out) {
  if (!j.is_object()) return false;
  const char* names[] = {"x", "y", "z"};
  for (int i = 0; i < 3; ++i) {
    if (!j.contains(names[i])) continue;
    if (!j[names[i]].is_number()) return false;
    current[i] = j[names[i]].get<float>();
  }
  out = current;
  return true;
}

// Built-in parts of every object that are not components with field tables.
bool ReadBuiltin(GameObject& o, std::string_view type, std::string_view field, Json& out) {
  Transform& t = o.transform();
  if (type == "Transform") {
    if (field == "position") out = VecJson(t.Position());
    else if (field == "localPosition") out = VecJson(t.LocalPosition());
    else if (field == "eulerAngles") out = VecJson(t.EulerAngles());
    else if (field == "localEulerAngles") out = VecJson(t.LocalEulerAngles());
    else if (field == "localScale") out = VecJson(t.LocalScale());
    else if (field == "forward") out = VecJson(t.Forward());
    else return false;
    return true;
  }
  // FindTarget stores only Transform or GameObject as a built-in type, so what reaches this point
  // is GameObject.
  if (field == "name") out = o.Name();
  else if (field == "tag") out = o.Tag();
  else if (field == "layer") out = o.Layer();
  else if (field == "activeSelf") out = o.ActiveSelf();
  else if (field == "activeInHierarchy") out = o.ActiveInHierarchy();
  else return false;
  return true;
}

// Returns false for an unknown field, a value of the wrong JSON kind, or a property that can only
// be read: forward and activeInHierarchy have no branch here.
bool WriteBuiltin(GameObject& o, std::string_view type, std::string_view field, const Json& v) {
  Transform& t = o.transform();
  Vec3 p;
  if (type == "Transform") {
    // Name and value are tested together, so a known name with a bad value falls through the other
    // tests to the final false.
    if (field == "position" && JsonVec(v, t.Position(), p)) t.SetPosition(p);
    else if (field == "localPosition" && JsonVec(v, t.LocalPosition(), p)) t.SetLocalPosition(p);
    else if (field == "eulerAngles" && JsonVec(v, t.EulerAngles(), p)) t.SetEulerAngles(p);
    else if (field == "localEulerAngles" && JsonVec(v, t.LocalEulerAngles(), p)) t.SetLocalEulerAngles(p);
    else if (field == "localScale" && JsonVec(v, t.LocalScale(), p)) t.SetLocalScale(p);
    else return false;
    return true;
  }
  // The JSON kind must match exactly: layer accepts 3 but not 3.0, which is held as a
  // floating-point number.
  if (field == "name" && v.is_string()) o.SetName(v.get<std::string>());
  else if (field == "tag" && v.is_string()) o.SetTag(v.get<std::string>());
  else if (field == "layer" && v.is_number_integer()) o.SetLayer(v.get<int>());
  else if (field == "activeSelf" && v.is_boolean()) o.SetActive(v.get<bool>());
  else return false;
  return true;
}

// Rebuilds the path of the first upTo steps for messages: the steps items, 2 and name give
// items[2].name.
std::string StepsText(const std::vector<FieldStep>& steps, size_t upTo) {
  std::string s;
  for (size_t i = 0; i < upTo && i < steps.size(); ++i)
    s += steps[i].index >= 0 ? "[" + std::to_string(steps[i].index) + "]" : (i ? "." : "") + steps[i].name;
  return s;
}

// Walks the steps after the first into a value; null when a step does not exist.
Json* Walk(Json& root, const std::vector<FieldStep>& steps, std::string& error) {
  Json* j = &root;
  // Step 0 is the field itself, which root already holds, so a path of one step returns root
  // unchanged.
  for (size_t i = 1; i < steps.size(); ++i) {
    const FieldStep& s = steps[i];
    if (s.index >= 0) {
      // An index equal to the size is already out of range: [3] on a list of three reports 3
      // elements, no [3].
      if (!j->is_array() || static_cast<size_t>(s.index) >= j->size()) {
        error = StepsText(steps, i) + (j->is_array() ? " has " + std::to_string(j->size()) + " elements, no [" +
                                                           std::to_string(s.index) + "]"
                                                     : " is not a list");
        return nullptr;
      }
      j = &(*j)[static_cast<size_t>(s.index)];
    } else {
      // The member must be tested first, because operator[] on a mutable JSON object would insert
      // a null member under an unknown name.
      if (!j->is_object() || !j->contains(s.name)) {
        error = StepsText(steps, i) + " has no member '" + s.name + "'";
        return nullptr;
      }
      j = &(*j)[s.name];
    }
  }
  // The pointer leads into root and is valid only as long as root lives unchanged.
  return j;
}

// What a spec resolved to, in one of three shapes: statik alone, field with instance and
// component, or builtinObject with builtinType. steps is filled for all three, and steps[0] names
// the field.
struct Target {
  // Exactly one of these is set.
  const FieldInfo* field = nullptr;
  void* instance = nullptr;
  const StaticFieldInfo* statik = nullptr;
  Component* component = nullptr;  // whose field it is
  GameObject* builtinObject = nullptr;
  std::string builtinType;
  std::vector<FieldStep> steps;
};

// Splits the spec at the first :: or, without one, at the first dot: Transform.position.x gives
// the type Transform and the steps position and x. Pass a fresh Target, since members set earlier
// are not cleared.
bool FindTarget(GameObject* object, std::string_view spec, Target& t, std::string& error) {
  size_t colons = spec.find("::");
  if (colons != std::string_view::npos) {
    std::string_view typeName = spec.substr(0, colons);
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type) {
      error = "'" + std::string(typeName) + "' is not a registered type";
      return false;
    }
    if (!ParseFieldSteps(spec.substr(colons + 2), t.steps, error)) return false;
    // Climbs from the named type through its bases and stops at the first one that has the static,
    // so a derived type hides a base's field of the same name.
    for (const TypeInfo* ti = type; ti && !t.statik; ti = ti->base) t.statik = ti->FindStatic(t.steps[0].name);
    if (!t.statik) {
      error = std::string(typeName) + " has no static field '" + t.steps[0].name + "'";
      return false;
    }
    return true;
  }
  size_t dot = spec.find('.');
  if (dot == std::string_view::npos) {
    error = "'" + std::string(spec) + "' is not COMPONENT.FIELD";
    return false;
  }
  std::string_view typeName = spec.substr(0, dot);
  if (!ParseFieldSteps(spec.substr(dot + 1), t.steps, error)) return false;
  // Checked only now because the static form, which needs no object, has already returned.
  if (!object) {
    error = "no object";
    return false;
  }
  const TypeInfo* type = TypeRegistry::Get().Find(typeName);
  // The registry is asked first, so a registered type with one of these two names would take
  // precedence over the built-in properties.
  if (!type && (typeName == "Transform" || typeName == "GameObject")) {
    t.builtinObject = object;
    t.builtinType = std::string(typeName);
    return true;
  }
  if (!type) {
    error = "'" + std::string(typeName) + "' is not a registered component type";
    return false;
  }
  Component* c = object->GetComponentOfType(type);
  if (!c) {
    error = "'" + object->Name() + "' has no " + std::string(typeName);
    return false;
  }
  // The field's owner may be a base type; its cast yields the pointer the field expects.
  const TypeInfo* owner = nullptr;
  // The search starts at the component's actual type, not the type in the spec, so a component
  // found through a base type also offers its derived fields.
  t.field = c->Type()->FindField(t.steps[0].name, &owner);
  if (t.field && !t.field->Shown()) {
    error = std::string(typeName) + "." + t.steps[0].name + " is not shown to tools";
    return false;
  }
  if (!t.field) {
    error = std::string(typeName) + " has no field '" + t.steps[0].name + "'";
    return false;
  }
  t.instance = owner->cast(c);
  t.component = c;
  return true;
}

// Not for built-in targets, whose field is null. The component's FieldsRead hook runs before the
// value is fetched; keep that order.
Json ReadWhole(const Target& t) {
  if (t.statik) return t.statik->get();
  if (t.component) t.component->FieldsRead();
  return t.field->get(t.instance);
}

// FieldsWritten runs only after the setter has accepted the value, so a refused write does not
// trigger it.
bool WriteWhole(const Target& t, const Json& v, std::string* why) {
  if (t.statik) return t.statik->set(v, why);
  if (!t.field->set(t.instance, v, why)) return false;
  if (t.component) t.component->FieldsWritten();
  return true;
}

}  // namespace

// Turns a[2].b into the steps a, 2 and b; a pass of the loop takes one bracketed index or one
// name. After a failure steps may hold the part parsed so far.
bool ParseFieldSteps(std::string_view text, std::vector<FieldStep>& steps, std::string& error) {
  steps.clear();
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '[') {
      size_t close = text.find(']', i);
      // Refuses a missing bracket, an empty [] and an index with no name before it, such as [0].x.
      if (close == std::string_view::npos || close == i + 1 || steps.empty()) {
        error = "bad index in '" + std::string(text) + "'";
        return false;
      }
      std::string num(text.substr(i + 1, close - i - 1));
      char* end = nullptr;
      long v = std::strtol(num.c_str(), &end, 10);
      // strtol stops at the first character it cannot use, so 2x leaves end on the x. Negative
      // numbers are refused because -1 marks a step that is a name.
      if (*end || v < 0) {
        error = "bad index in '" + std::string(text) + "'";
        return false;
      }
      steps.push_back({"", static_cast<int>(v)});
      i = close + 1;
    } else {
      if (text[i] == '.') {
        if (steps.empty()) break;
        ++i;
      }
      size_t end = text.find_first_of(".[", i);
      if (end == std::string_view::npos) end = text.size();
      // An empty name, as between the dots of a..b, ends the loop with text left over, which the
      // check below reports.
      if (end == i) break;
      steps.push_back({std::string(text.substr(i, end - i)), -1});
      i = end;
    }
  }
  if (i < text.size() || steps.empty() || steps[0].index >= 0) {
    error = "bad field path '" + std::string(text) + "'";
    return false;
  }
  return true;
}

// Finds the field that `spec` names and reads its whole value (the leaf is walked after).
bool ReadTargetWhole(GameObject* object, std::string_view spec, Target& t, Json& whole, std::string& error) {
  if (!FindTarget(object, spec, t, error)) return false;
  // Built-in properties have no field record, so they are fetched by name instead.
  if (!t.builtinObject) {
    whole = ReadWhole(t);
    return true;
  }
  if (!ReadBuiltin(*t.builtinObject, t.builtinType, t.steps[0].name, whole)) {
    error = t.builtinType + " has no field '" + t.steps[0].name + "'";
    return false;
  }
  return true;
}

// The leaf is copied out because it points into a local value; out stays untouched on failure.
bool ReadField(GameObject* object, std::string_view spec, Json& out, std::string& error) {
  Target t;
  Json whole;
  if (!ReadTargetWhole(object, spec, t, whole, error)) return false;
  Json* leaf = Walk(whole, t.steps, error);
  if (!leaf) return false;
  out = *leaf;
  return true;
}

// Setting Transform.position.y to 2 at (1, 5, 3) writes back all of (1, 2, 3). Walk needs the leaf
// to exist already, so a write can replace a member or list element but not add one.
bool WriteField(GameObject* object, std::string_view spec, const Json& value, std::string& error) {
  Target t;
  Json whole;
  if (!ReadTargetWhole(object, spec, t, whole, error)) return false;
  Json* leaf = Walk(whole, t.steps, error);
  if (!leaf) return false;
  std::string why;
  // Only registered fields can fill why; a refused built-in always gets the general message below.
  auto commit = [&](const Json& j) {
    return t.builtinObject ? WriteBuiltin(*t.builtinObject, t.builtinType, t.steps[0].name, j) : WriteWhole(t, j, &why);
  };
  // statik is tested before field because field is null for a static target.
  std::string typeName = t.builtinObject ? "builtin" : t.statik ? t.statik->typeName : t.field->typeName;
  *leaf = value;
  if (!commit(whole)) {
    if (!why.empty()) error = std::string(spec) + " refused: " + why;
    else error = "value " + value.dump() + " does not fit " + std::string(spec) + " (" + typeName + ")";
    return false;
  }
  return true;
}

}  // namespace wr::playtest
