/*
 * Registers the package's component types and builds two object trees in code: the player and its
 * on-screen controls. Child objects are made before the component that refers to them, and the
 * handles are filled in once that component is added. The builders store no links between the two
 * trees: the buttons act through virtual key names, and the run field through a static flag on the
 * controller.
 */
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiLibrary.h"
#include "packages/fpc/CrouchController.h"
#include "packages/fpc/FirstPersonController.h"
#include "packages/fpc/FpcPackage.h"
#include "packages/fpc/Ladder.h"
#include "packages/fpc/TouchControls.h"

namespace wr {

void RegisterFpcPackage() {
  RegisterPhysicsLibrary();
  RegisterUiLibrary();
  auto& reg = TypeRegistry::Get();
  reg.Register<FirstPersonController, Component>("FirstPersonController");
  reg.Register<CrouchController, Component>("CrouchController");
  reg.Register<Ladder, Component>("Ladder");
  reg.Register<MovementJoystick, UiBehaviour>("MovementJoystick");
  reg.Register<RunField, UiBehaviour>("RunField");
  reg.Register<TouchLookField, UiBehaviour>("TouchLookField");
}

GameObject* BuildPlayer(Scene& scene, Vec3 position) {
  GameObject* player = scene.CreateObject("Player");
  player->SetTag("Player");
  player->transform().SetPosition(position);

  GameObject* cam = player->CreateChild("FirstPersonCharacter");
  cam->SetTag("MainCamera");
  // Eye height is 0.12 m below the top of the 1.8 m capsule set up further down.
  cam->transform().SetLocalPosition(Vec3(0, 1.68f, 0));
  Camera* camera = cam->AddComponent<Camera>();
  camera->fieldOfView = 65;
  // The camera sits on the capsule's axis, so a wall can come as close as the 0.35 m radius; a
  // near plane beyond that would cut holes in it.
  camera->nearClipPlane = 0.05f;

  GameObject* handObj = cam->CreateChild("Hand");
  handObj->transform().SetLocalPosition(Vec3(0, 0, 1.0f));
  auto* handBody = handObj->AddComponent<Rigidbody>();
  // Kinematic and free of gravity, so the hand stays where the camera carries it and a held object
  // cannot drag it away.
  handBody->SetKinematic(true);
  handBody->SetUseGravity(false);

  auto* body = player->AddComponent<Rigidbody>();
  body->SetKinematic(true);
  body->SetUseGravity(false);
  body->SetMass(75);
  auto* capsule = player->AddComponent<CapsuleCollider>();
  capsule->SetRadius(0.35f);
  capsule->SetHeight(1.8f);
  // The centre is half the height, so the capsule spans 0.9 - 0.9 = 0 at the feet to 1.8 at the
  // head. Change the two together, or its lower end leaves the object's origin.
  capsule->SetCenter(Vec3(0, 0.9f, 0));

  auto* fpc = player->AddComponent<FirstPersonController>();
  // Both handles are still empty while AddComponent runs, so nothing the controller does during
  // that call can count on them.
  fpc->cameraObject = Handle<GameObject>(cam);
  fpc->hand = Handle<Rigidbody>(handBody);
  player->AddComponent<CrouchController>();

  if (Engine* engine = Engine::CurrentOrNull()) {
    int layer = engine->GetLayers().Define("Player");
    // Done last because the recursive call can only reach children that already exist; objects
    // attached later need the layer set themselves. Without an engine, or with a negative index,
    // the player keeps its default layer.
    if (layer >= 0) player->SetLayerRecursive(layer);
  }
  return player;
}

namespace {

constexpr Color kControlTint{1, 1, 1, 0.55f};

Image* AddSpriteImage(GameObject& parent, const std::string& name, std::shared_ptr<Sprite> sprite, Vec2 size,
                      const Color& color = Color::White()) {
  Image* img = ui_build::CreateImage(parent, name, color, size);
  img->SetSprite(std::move(sprite));
  return img;
}

// The button hangs from the panel's bottom right corner, and `position` runs from that corner to
// the button's centre, which is why x is negative.
Button* ActionButton(GameObject& panel, const std::string& name, const std::string& key, ArrowDirection arrow,
                     Vec2 position, float size) {
  Button* b = ui_build::CreateButton(panel, name, "", Vec2(size));
  RectTransform* rt = b->rectTransform();
  rt->Set(Vec2(1, 0), Vec2(1, 0), Vec2(0.5f), position, Vec2(size));
  auto* bg = b->gameObject().GetComponent<Image>();
  bg->SetSprite(sprite_painter::Circle(192, Color(0.12f, 0.12f, 0.14f, 0.55f)));
  Image* icon = AddSpriteImage(b->gameObject(), "Icon", sprite_painter::Arrow(96, arrow, Color::White()),
                               Vec2(size * 0.45f));
  // The icon lies over the button's own image and would otherwise be the thing a tap hits.
  icon->SetRaycastTarget(false);
  b->SetVirtualKey(key);
  return b;
}

}  // namespace

GameObject* BuildPlayerControls(GameObject* canvas) {
  if (!canvas) {
    Log::Error("FPC: BuildPlayerControls needs a canvas");
    return nullptr;
  }
  RectTransform* panelRect = ui_build::CreateRect(*canvas, "PlayerPanel");
  panelRect->Stretch();
  GameObject& panel = panelRect->gameObject();

  // Look field first so every other control sits above it and takes its taps.
  Image* lookImage = ui_build::CreateImage(panel, "TouchLookField", Color(1, 1, 1, 0));
  // Anchors from half to full width with no extra size make the field follow the right half of the
  // panel at whatever size the panel has.
  lookImage->rectTransform()->Set(Vec2(0.5f, 0), Vec2(1, 1), Vec2(0.5f), Vec2(0), Vec2(0));
  lookImage->gameObject().AddComponent<TouchLookField>();

  // The stick: a generous transparent touch zone with the ring and the handle.
  Image* zone = ui_build::CreateImage(panel, "Joystick", Color(1, 1, 1, 0), Vec2(440));
  // Centred on (300, 280), the zone covers x 80 to 520 and y 60 to 500, well outside the 300-unit
  // ring, so a thumb that lands beside the ring still steers.
  zone->rectTransform()->Set(Vec2(0), Vec2(0), Vec2(0.5f), Vec2(300, 280), Vec2(440));
  Image* ring = AddSpriteImage(zone->gameObject(), "Background",
                               sprite_painter::Ring(256, 10, Color(1, 1, 1, 0.9f)), Vec2(300));
  Image* ringFill = AddSpriteImage(ring->gameObject(), "Fill", sprite_painter::Circle(256, Color(0, 0, 0, 0.25f)),
                                   Vec2(290));
  ringFill->SetRaycastTarget(false);
  Image* knob = AddSpriteImage(ring->gameObject(), "Handle", sprite_painter::Circle(128, Color(1, 1, 1, 0.9f)),
                               Vec2(130));
  knob->SetRaycastTarget(false);
  auto* stick = zone->gameObject().AddComponent<MovementJoystick>();
  // The stick measures travel against the ring, not the larger touch zone, so full deflection
  // comes 150 units from the centre.
  stick->background = Handle<Image>(ring);
  stick->handle = Handle<RectTransform>(knob->rectTransform());

  Image* runImage = AddSpriteImage(panel, "RunField",
                                   sprite_painter::RoundedRect(64, 64, 20, Color(1, 1, 1, 1), 4,
                                                               Color(0.2f, 0.2f, 0.2f, 1)),
                                   Vec2(260, 120), kControlTint);
  runImage->SetType(ImageType::Sliced);
  // Spans y 540 to 660, just above the stick's zone, which lets a thumb slide up from the stick
  // into it without lifting.
  runImage->rectTransform()->Set(Vec2(0), Vec2(0), Vec2(0.5f), Vec2(300, 600), Vec2(260, 120));
  Image* runIcon = AddSpriteImage(runImage->gameObject(), "Icon",
                                  sprite_painter::Arrow(96, ArrowDirection::Up, Color(0.15f, 0.15f, 0.15f, 1)),
                                  Vec2(70));
  runIcon->SetRaycastTarget(false);
  auto* run = runImage->gameObject().AddComponent<RunField>();
  run->image = Handle<Image>(runImage);
  // With this handle the run field can notice the stick's finger passing over it, although that
  // finger's events go to the stick.
  run->joystick = Handle<MovementJoystick>(stick);

  // The key names must match kJump and kCrouch in fpc_actions. Jump covers x -285 to -95 and
  // crouch x -500 to -340, so the two do not overlap.
  ActionButton(panel, "JumpButton", "Jump", ArrowDirection::Up, Vec2(-190, 240), 190);
  ActionButton(panel, "SitButton", "Crouch", ArrowDirection::Down, Vec2(-420, 150), 160);
  return &panel;
}

}  // namespace wr
