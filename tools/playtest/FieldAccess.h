#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Fields.h"

namespace wr {
class GameObject;
}

namespace wr::playtest {

// One step into a field value: a member name or a list index.
struct FieldStep {
  std::string name;
  int index = -1;  // >= 0 for "[i]"
};
bool ParseFieldSteps(std::string_view text, std::vector<FieldStep>& steps, std::string& error);

// "COMPONENT.FIELD[...]" on an object, or "Class::field[...]" for a static
// field (object may then be null). Besides the registered component types,
// "Transform" (position, localPosition, eulerAngles, localEulerAngles,
// localScale, forward) and "GameObject" (name, tag, layer, activeSelf,
// activeInHierarchy) are understood.
bool ReadField(GameObject* object, std::string_view spec, Json& out, std::string& error);
bool WriteField(GameObject* object, std::string_view spec, const Json& value, std::string& error);

}  // namespace wr::playtest
