#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include "engine/scene/Scene.h"

namespace wr {
class GameObject;
}  // namespace wr

namespace game {

// The drop button "DropItemButton": a copy of the take button (it raises the
// same take key) with the drop icon, shown exactly while something is held.
// Added at run time to the play scene's HUD registry object.
class MobileGrabDropUI : public wr::Component {
  WR_COMPONENT(MobileGrabDropUI)
 public:
  wr::Handle<wr::GameObject> dropButton;

  // At start-up, before the first scene: subscribes Install to scene loads (never twice).
  static void Register();
  static void Install(wr::Scene& scene, wr::LoadSceneMode mode = wr::LoadSceneMode::Single);
  void SetHolding(bool holding);

  void OnEnable() override;
  void OnDisable() override;

  static void DescribeFields(wr::FieldList<MobileGrabDropUI>& f) { f.Add("dropButton", &MobileGrabDropUI::dropButton); }

 private:
  void CreateButton(wr::GameObject& takeButton);
};

}  // namespace game
