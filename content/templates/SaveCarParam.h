#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/interaction/InterectableObjects.h"

namespace content {

// The car save's data on every car template: the key prefix under which the
// car's parts and fuel are stored and the car's removable parts in a fixed
// order (a part's index is its key index). Filled when the template is built;
// the saving and restoring itself comes with the car save.
class SaveCarParam : public wr::Component {
  WR_COMPONENT(SaveCarParam)
 public:
  std::string CarNameInPrefs;
  std::vector<wr::Handle<game::InterectableObjects>> savedObjects;

  static void DescribeFields(wr::FieldList<SaveCarParam>& f) {
    f.Add("CarNameInPrefs", &SaveCarParam::CarNameInPrefs).Add("savedObjects", &SaveCarParam::savedObjects);
  }
};

// Registers the template-only component types (SaveCarParam) with the engine's type registry.
void RegisterTemplateTypes();

}  // namespace content
