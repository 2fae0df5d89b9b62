#pragma once
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/core/PackageTypes.h"

namespace wr {
class GameObject;
}

namespace game {

// Keeps the player's visible body squashed in step with the crouch height.
class BodyVisualControll : public wr::Component {
  WR_COMPONENT(BodyVisualControll)
 public:
  wr::Handle<wr::GameObject> thisTransform;  // the body object whose transform is scaled
  wr::Handle<wr::CrouchController> sitController;
  wr::Vec3 scale{1};
  bool Surveillance = true;
  wr::Vec3 sitInCarScale{1};

  void Start() override;
  void Update() override;

  void SitInCarStatus();
  void ExitOfCarStatus();
  wr::Vec3 Scale() const { return scale; }
  void SetScale(const wr::Vec3& s) { scale = s; }

  static void DescribeFields(wr::FieldList<BodyVisualControll>& f);
};

}  // namespace game
