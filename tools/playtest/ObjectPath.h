#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Fields.h"

namespace wr {
class Engine;
class GameObject;
class Component;
}  // namespace wr

namespace wr::playtest {

// Finds the object a script names, inactive ones included, in the loaded
// scenes (active first, then the one that survives loads):
//   "Canvas/Panel/Button"   slash path from a scene root
//   "#Name[/child/path]"     the first object of that name
//   "@Type[/child/path]"     the object of the first component of a registered type
//   "@Type.field[/...]"      the object a reference field of that component points to
//                            (field paths take [i] and .record steps)
// Returns nullptr and a message naming the part that failed.
GameObject* ResolvePath(Engine& engine, std::string_view path, std::string& error);

// The first component (inactive objects included) whose type is or derives
// from the registered type.
Component* FindFirstComponent(Engine& engine, std::string_view typeName);

// The object behind a reference value {"$ref": id}: the object itself or the
// owner of a referenced component; nullptr when empty or dead.
GameObject* ObjectOfRef(const Json& ref);

}  // namespace wr::playtest
