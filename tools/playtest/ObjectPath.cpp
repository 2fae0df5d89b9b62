/*
 * Turns the text paths of scripts into live objects. ResolvePath branches on the first character:
 * # searches by object name, @ by component type, optionally following a reference field through
 * ReadField and ObjectOfRef, and other text is tried as a full path in the loaded scenes. For #
 * and @, Descend then follows what comes after the first slash.
 */
#include "tools/playtest/ObjectPath.h"

#include "engine/scene/Engine.h"
#include "tools/playtest/FieldAccess.h"

namespace wr::playtest {
namespace {

// An empty rest means the base itself is wanted; path serves only the message.
GameObject* Descend(GameObject* base, std::string_view rest, std::string_view path, std::string& error) {
  if (!base || rest.empty()) return base;
  GameObject* o = base->Find(rest);
  if (!o) error = "'" + std::string(path) + "': '" + base->Name() + "' has no child path '" + std::string(rest) + "'";
  return o;
}

}  // namespace

// Null means either an unregistered type or no such component, so ResolvePath checks the registry
// first to report them apart.
Component* FindFirstComponent(Engine& engine, std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Get().Find(typeName);
  if (!type) return nullptr;
  for (GameObject* o : engine.AllObjects(true))
    if (Component* c = o->GetComponentOfType(type)) return c;
  return nullptr;
}

GameObject* ObjectOfRef(const Json& ref) {
  if (!ref.is_object() || !ref.contains("$ref") || !ref["$ref"].is_number_unsigned()) return nullptr;
  EngineObject* target = handles::Resolve(ref["$ref"].get<uint64_t>());
  // A dynamic_cast of null gives null, so a dead handle passes both tests and ends at the last
  // return.
  if (auto* o = dynamic_cast<GameObject*>(target)) return o;
  if (auto* c = dynamic_cast<Component*>(target)) return c->Owner();
  return nullptr;
}

GameObject* ResolvePath(Engine& engine, std::string_view path, std::string& error) {
  error.clear();
  if (path.empty()) {
    error = "empty object path";
    return nullptr;
  }
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);

  if (head.front() == '#') {
    std::string_view name = head.substr(1);
    GameObject* o = engine.FindObject(name, true);
    if (!o) {
      error = "'" + std::string(path) + "': no object named '" + std::string(name) + "' in the loaded scenes";
      return nullptr;
    }
    return Descend(o, rest, path, error);
  }

  if (head.front() == '@') {
    std::string_view spec = head.substr(1);
    // For @Type.items[2]/child the cut falls at the dot, while spec keeps Type.items[2] whole for
    // ReadField.
    size_t cut = spec.find_first_of(".[");
    std::string_view typeName = spec.substr(0, cut);
    if (!TypeRegistry::Get().Find(typeName)) {
      error = "'" + std::string(path) + "': '" + std::string(typeName) + "' is not a registered component type";
      return nullptr;
    }
    Component* c = FindFirstComponent(engine, typeName);
    if (!c) {
      error = "'" + std::string(path) + "': no " + std::string(typeName) + " in the loaded scenes";
      return nullptr;
    }
    GameObject* o = c->Owner();
    if (cut != std::string_view::npos) {
      Json ref;
      std::string fieldError;
      if (!ReadField(o, spec, ref, fieldError)) {
        error = "'" + std::string(path) + "': " + fieldError;
        return nullptr;
      }
      o = ObjectOfRef(ref);
      if (!o) {
        error = "'" + std::string(path) + "': " + std::string(spec) +
                (ref.is_object() && ref.contains("$ref") ? " refers to nothing" : " is not a reference (" + ref.dump() + ")");
        return nullptr;
      }
    }
    return Descend(o, rest, path, error);
  }

  // Scenes are tried in list order and the first match wins.
  for (Scene* s : engine.Scenes().LoadedScenes())
    if (GameObject* o = s->Find(path)) return o;
  error = "'" + std::string(path) + "': no such object path in the loaded scenes";
  return nullptr;
}

}  // namespace wr::playtest
