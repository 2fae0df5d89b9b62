/*
 * Adds a drop button to the play scene's HUD by cloning the take button, and keeps its visibility
 * in step with holding. Register hooks Install to scene loads; Install finds the HUD object, puts
 * this component on it and has CreateButton make the clone. While the component is enabled, OnHold
 * events pass through SetHolding to the button.
 */
#include "game/interaction/MobileGrabDropUI.h"

#include "engine/ui/Text.h"

#include "engine/core/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneNames.h"
#include "game/core/UI_Manager.h"
#include "game/interaction/DraggableRigidbodyController.h"
#include "game/interaction/InteractionVisualAssets.h"

namespace game {

namespace {
// Subscription key: one Install per scene manager, whatever calls Register.
constexpr int kInstallKey = 0;
}  // namespace

void MobileGrabDropUI::Register() {
  wr::Engine* engine = wr::Engine::CurrentOrNull();
  if (!engine) return;
  engine->Scenes().sceneLoaded.AddUnique(&kInstallKey, [](wr::Scene& scene, wr::LoadSceneMode mode) { Install(scene, mode); });
}

void MobileGrabDropUI::Install(wr::Scene& scene, wr::LoadSceneMode /*mode*/) {
  if (scene.Name() != scenes::kPlay) return;
  UI_Manager* hud = nullptr;
  // The first manager whose getItem is set wins; others are passed over, since there is nothing on
  // them to clone.
  for (UI_Manager* candidate : wr::Engine::Current().FindObjectsOfType<UI_Manager>(true, &scene))
    if (candidate->getItem) {
      hud = candidate;
      break;
    }
  if (!hud) {
    wr::Log::Error("Mobile drop button: GetItem UI is missing.");
    return;
  }
  auto* ui = hud->gameObject().GetComponent<MobileGrabDropUI>();
  if (!ui) ui = hud->gameObject().AddComponent<MobileGrabDropUI>();
  // A second Install on the same HUD reuses the component and makes no further button while
  // dropButton still resolves.
  if (!ui->dropButton) ui->CreateButton(*hud->getItem.Get());
}

void MobileGrabDropUI::CreateButton(wr::GameObject& takeButton) {
  wr::GameObject* parent = takeButton.Parent();
  wr::GameObject* copy = parent ? wr::Engine::Current().Instantiate(&takeButton, parent, false)
                                : wr::Engine::Current().Instantiate(&takeButton);
  if (!copy) return;
  copy->SetName("DropItemButton");
  InteractionVisualAssets* assets = InteractionVisualAssets::Load();
  wr::GameObject* iconObj = copy->FindChild("GetItem (1)");
  wr::Image* icon = iconObj ? iconObj->GetComponent<wr::Image>() : nullptr;
  if (icon && icon->GetSprite() && assets && assets->dropIcon) {
    const wr::Sprite& old = *icon->GetSprite();
    const wr::Sprite& drop = *assets->dropIcon;
    // The scale follows the ratio of the sprites: going from 100x100 to 50x80 multiplies x by 0.5
    // and y by 0.8. The test keeps a zero size out of the division.
    if (old.width > 0 && old.height > 0) {
      wr::Vec3 scale = iconObj->transform().LocalScale();
      scale.x *= static_cast<float>(drop.width) / static_cast<float>(old.width);
      scale.y *= static_cast<float>(drop.height) / static_cast<float>(old.height);
      iconObj->transform().SetLocalScale(scale);
    }
    icon->SetSprite(assets->dropIcon);
  }
  // The copy carries the take button's caption; it now drops what is held.
  for (wr::Text* caption : copy->GetComponentsInChildren<wr::Text>(true)) caption->SetText("放下");
  copy->SetActive(false);
  dropButton = copy;
}

void MobileGrabDropUI::SetHolding(bool holding) {
  if (wr::GameObject* b = dropButton.Get(); b && b->ActiveSelf() != holding) b->SetActive(holding);
}

void MobileGrabDropUI::OnEnable() {
  // The listener holds a handle, not the raw pointer, so an event after the component is gone
  // resolves to null and does nothing.
  wr::Handle<MobileGrabDropUI> self = this;
  DraggableRigidbodyController::OnHold.AddUnique(this, [self](bool holding) {
    if (MobileGrabDropUI* ui = self.Get()) ui->SetHolding(holding);
  });
}

void MobileGrabDropUI::OnDisable() { DraggableRigidbodyController::OnHold.RemoveByKey(this); }

}  // namespace game
