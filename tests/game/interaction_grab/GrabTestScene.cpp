/*
 * Builds the scene that grab tests run in and cleans up the static state it touches. The
 * constructor installs physics and the component libraries and starts recording hold changes;
 * Build then fills a scene through Load and stores the created objects in the member pointers.
 * Those pointers stay null until Build has run. The OnHold event and the asset cache are static,
 * so they outlive any one scene and the destructor has to clear both.
 */
#include "tests/game/interaction_grab/GrabTestScene.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiLibrary.h"
#include "game/core/UI_Manager.h"
#include "game/hud/GrabButtonsPresenter.h"
#include "game/interaction/GrabLibrary.h"
#include "game/interaction/InteractionVisualAssets.h"

namespace game::test {

namespace {
// Serves only through its address, which is the key for adding and removing the OnHold listener.
const int kHoldKey = 0;
}

GrabTestScene::GrabTestScene() {
  wr::InstallPhysics(engine);
  wr::RegisterUiLibrary();
  RegisterGrabLibrary();
  RegisterHudLibrary();
  InteractionVisualAssets::cached.reset();
  DraggableRigidbodyController::OnHold.AddUnique(&kHoldKey, [this](bool h) { holds.push_back(h); });
}

GrabTestScene::~GrabTestScene() {
  // The listener captured this, so leaving it in the static event would let a later notification
  // write to a destroyed vector.
  DraggableRigidbodyController::OnHold.RemoveByKey(&kHoldKey);
  InteractionVisualAssets::cached.reset();
}

wr::GameObject* GrabTestScene::AddBox(wr::Scene& scene, const std::string& name, wr::Vec3 position, int layer) {
  wr::GameObject* box = scene.CreateObject(name);
  box->SetLayer(layer);
  box->transform().SetPosition(position);
  auto* body = box->AddComponent<wr::Rigidbody>();
  body->SetUseGravity(false);
  box->AddComponent<wr::BoxCollider>()->SetSize(wr::Vec3(0.4f));
  box->AddComponent<DraggableRigidbody>();
  return box;
}

void GrabTestScene::Build(const std::function<void(wr::Scene&)>& extra, const std::string& sceneName) {
  Load(
      [this, extra](wr::Scene& scene) {
        camera = scene.CreateObject("FirstPersonCharacter");
        camera->transform().SetPosition(wr::Vec3(0, 1.6f, 0));
        auto* cam = camera->AddComponent<wr::Camera>();
        wr::GameObject* handObj = camera->CreateChild("Hand");
        handObj->transform().SetLocalPosition(wr::Vec3(0, 0, 1));
        hand = handObj->AddComponent<wr::Rigidbody>();
        hand->SetKinematic(true);
        hand->SetUseGravity(false);
        controller = camera->AddComponent<DraggableRigidbodyController>();
        controller->m_camera = cam;

        wr::GameObject* canvas = &wr::ui_build::CreateCanvas(scene, "Canvas")->gameObject();
        getItem = &wr::ui_build::CreateButton(*canvas, "GetItem", "")->gameObject();
        getItem->GetComponent<wr::Button>()->SetVirtualKey("Q");
        interact = &wr::ui_build::CreateButton(*canvas, "Interact", "")->gameObject();
        eat = &wr::ui_build::CreateButton(*canvas, "Eat", "")->gameObject();
        // Hidden at the start, so a button a test finds active was switched on afterwards.
        for (wr::GameObject* b : {getItem, interact, eat}) b->SetActive(false);
        auto* hud = canvas->AddComponent<UI_Manager>();
        hud->getItem = getItem;
        hud->interactWithItem = interact;
        hud->eatButton = eat;
        canvas->AddComponent<GrabButtonsPresenter>()->hand = controller;
        // Runs last so that extra can already use the camera, controller and buttons; an empty
        // function is skipped.
        if (extra) extra(scene);
      },
      sceneName);
  Frame();
}

}  // namespace game::test
