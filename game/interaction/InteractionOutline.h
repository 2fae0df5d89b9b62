#pragma once
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace wr {
class GameObject;
struct Material;
}  // namespace wr

namespace game {

// Draws an outline around the aimed object: every visible mesh renderer
// under the target gets a child copy "InteractionOutline" drawn with the
// outline shader. Lives on the grab controller's object.
class InteractionOutline : public wr::Component {
  WR_COMPONENT(InteractionOutline)
 public:
  std::vector<wr::Handle<wr::GameObject>> overlays;
  wr::Handle<wr::GameObject> target;
  std::shared_ptr<wr::Material> material;  // none without the outline shader: nothing is outlined

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SetTarget(wr::GameObject* value);
  void Clear();

  static void DescribeFields(wr::FieldList<InteractionOutline>& f);
};

}  // namespace game
