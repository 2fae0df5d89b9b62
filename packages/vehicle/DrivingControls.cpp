/*
 * Turns presses on on-screen pads into virtual input axes, and builds a default panel with such
 * pads. The component finds its pads by object name, polls them each frame and sends the input
 * service only changes, under a source id of its own. What it has raised is tracked in the held
 * flags, and disabling, destroying or rescanning releases it. The builder creates the objects
 * under the names the lookup expects, then adds the component.
 */
#include "packages/vehicle/DrivingControls.h"
#include "packages/vehicle/VehiclePackage.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Widgets.h"
#include "packages/vehicle/VehicleCamera.h"

namespace wr {

namespace {
Input* CurrentInput() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Service<Input>() : nullptr;
}
// A pad that was destroyed, disabled or never found counts as not pressed, so Update needs no null
// checks.
bool Held(const Handle<Selectable>& h) {
  Selectable* s = h.Get();
  return s && s->IsActiveAndEnabled() && s->IsPressed();
}
}  // namespace

void DrivingControls::Awake() {
  // Without an input service the id stays 0, which means "none yet", and Raise asks again later.
  if (Input* input = CurrentInput()) sourceId_ = input->AllocateSourceId();
}

void DrivingControls::Start() { Rescan(); }

// Returns the pad's pressable widget, or null with a warning when the object or anything pressable
// is missing. The other pads keep working in that case.
Selectable* DrivingControls::Control(const char* group, const char* side) {
  GameObject* g = gameObject().FindInDescendants(group);
  GameObject* c = g ? g->FindChild(side) : nullptr;
  if (!c) {
    Log::Warning(std::string("Vehicle: driving panel has no ") + group + "/" + side);
    return nullptr;
  }
  if (auto* s = c->GetComponent<Selectable>()) return s;
  // A bare image works as a pad too: give it the press tracking of a button.
  auto* graphic = c->GetComponent<Graphic>();
  if (!graphic) {
    Log::Warning(std::string("Vehicle: ") + group + "/" + side + " has nothing a finger can press");
    return nullptr;
  }
  // The added Button stays on the object, so a later Rescan finds it through the Selectable lookup
  // above.
  auto* b = c->AddComponent<Button>();
  b->SetTargetGraphic(graphic);
  return b;
}

void DrivingControls::Rescan() {
  // Comes first because the old pads are about to be forgotten; an axis held through one of them
  // must not stay raised.
  Release();
  left_ = Handle<Selectable>(Control("ArrowsHorizontal", "Left"));
  right_ = Handle<Selectable>(Control("ArrowsHorizontal", "Right"));
  brake_ = Handle<Selectable>(Control("ArrowsVertical", "Left"));
  gas_ = Handle<Selectable>(Control("ArrowsVertical", "Right"));
  // The old button may still exist after a rebuild and would go on toggling the cameras, so its
  // handler is removed before the handle is replaced.
  if (Button* old = camera_.Get()) old->onClick.RemoveByKey(this);
  GameObject* cam = gameObject().FindInDescendants("Camera");
  camera_ = Handle<Button>(cam ? cam->GetComponent<Button>() : nullptr);
  // Keyed by this component, so rescanning the same button leaves one handler. It captures a raw
  // this, which is why OnDestroy has to remove it.
  if (Button* b = camera_.Get()) b->onClick.AddUnique(this, [this] { ToggleCameras(); });
}

void DrivingControls::ToggleCameras() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  for (VehicleCamera* vc : e->FindObjectsOfType<VehicleCamera>())
    if (vc->IsActiveAndEnabled()) vc->ToggleMode();
}

// A non-zero value raises the axis, and zero releases it if this component held it. The held flag
// changes only when the input service was reached, so it records what was really sent. The axis
// name must not change while held, as the release uses the name of that moment.
void DrivingControls::Raise(const std::string& axis, float value, bool& held) {
  Input* input = CurrentInput();
  if (!input) return;
  if (sourceId_ == 0) sourceId_ = input->AllocateSourceId();
  if (value != 0) {
    input->SetVirtualAxis(axis, value, sourceId_);
    held = true;
  } else if (held) {
    input->ReleaseVirtualAxis(axis, sourceId_);
    held = false;
  }
}

void DrivingControls::Update() {
  // Opposite pads cancel out: left and right together give 1 - 1 = 0, which releases the axis.
  float steer = (Held(right_) ? 1.0f : 0.0f) - (Held(left_) ? 1.0f : 0.0f);
  float pedal = (Held(gas_) ? 1.0f : 0.0f) - (Held(brake_) ? 1.0f : 0.0f);
  // Only changes are sent: re-sending every frame would keep this source the
  // newest and shut out a key pressed while a finger rests on a pad.
  if (steer != steer_ || (steer != 0) != steerHeld_) Raise(steerAxis, steer, steerHeld_);
  if (pedal != pedal_ || (pedal != 0) != pedalHeld_) Raise(pedalAxis, pedal, pedalHeld_);
  steer_ = steer;
  pedal_ = pedal;
}

// May be called repeatedly: cleared flags make a second call do nothing. Zeroing the values lets a
// pad still pressed on re-enabling count as a change.
void DrivingControls::Release() {
  if (Input* input = CurrentInput(); input && sourceId_ != 0) {
    if (steerHeld_) input->ReleaseVirtualAxis(steerAxis, sourceId_);
    if (pedalHeld_) input->ReleaseVirtualAxis(pedalAxis, sourceId_);
  }
  steerHeld_ = pedalHeld_ = false;
  steer_ = pedal_ = 0;
}

void DrivingControls::OnDisable() { Release(); }

void DrivingControls::OnDestroy() {
  Release();
  // The button can outlive this component, and its handler must not call into a destroyed object.
  if (Button* b = camera_.Get()) b->onClick.RemoveByKey(this);
}

// ---- the default panel ------------------------------------------------------

namespace {

const Color kPadFill(0.08f, 0.08f, 0.09f, 0.55f);
const Color kGasFill(0.12f, 0.32f, 0.16f, 0.6f);
const Color kBrakeFill(0.38f, 0.1f, 0.08f, 0.6f);

Button* Pad(GameObject& parent, const std::string& name, const std::string& caption, const Color& fill, Vec2 anchor,
            Vec2 pos, Vec2 size) {
  Button* b = ui_build::CreateButton(parent, name, caption, size);
  // One point serves for all three anchor arguments, so pos is an offset from that corner of the
  // parent. Anchor (1, 1) with pos (-60, -60) puts the pad 60 units in from the top right.
  b->rectTransform()->Set(anchor, anchor, anchor, pos, size);
  auto* bg = b->GetComponent<Image>();
  // The sprite is painted white so that SetColor below alone decides the fill.
  bg->SetSprite(sprite_painter::RoundedRect(96, 96, 28, Color::White(), 4, Color(1, 1, 1, 0.7f)));
  bg->SetType(ImageType::Sliced);
  bg->SetColor(fill);
  if (GameObject* t = b->Owner()->FindChild("Text")) {
    auto* label = t->GetComponent<Text>();
    label->SetColor(Color(1, 1, 1, 0.92f));
    label->SetFontSize(40);
  }
  return b;
}

void Arrow(Button& b, ArrowDirection dir) {
  Image* icon = ui_build::CreateImage(b.gameObject(), "Icon", Color(1, 1, 1, 0.9f), Vec2(110));
  icon->SetSprite(sprite_painter::Arrow(128, dir, Color::White()));
  // The icon lies over the pad and must not catch the touch meant for the button.
  icon->SetRaycastTarget(false);
}

}  // namespace

GameObject* BuildDrivingControls(GameObject* canvasParent) {
  if (!canvasParent) {
    Log::Error("Vehicle: BuildDrivingControls needs a canvas object");
    return nullptr;
  }
  RectTransform* panel = ui_build::CreateRect(*canvasParent, "CarController", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  GameObject& p = panel->gameObject();

  // The 500 wide group holds two 220 wide pads at its opposite corners, leaving a gap of 60
  // between them.
  RectTransform* steer = ui_build::CreateRect(p, "ArrowsHorizontal", Vec2(0), Vec2(0), Vec2(0), Vec2(60, 50), Vec2(500, 220));
  Arrow(*Pad(steer->gameObject(), "Left", "", kPadFill, Vec2(0, 0), Vec2(0), Vec2(220)), ArrowDirection::Left);
  Arrow(*Pad(steer->gameObject(), "Right", "", kPadFill, Vec2(1, 0), Vec2(0), Vec2(220)), ArrowDirection::Right);

  // The group and pad names are what DrivingControls::Control looks for, so "Left" is the brake
  // and "Right" the gas. Renaming one here breaks the lookup there.
  RectTransform* pedals = ui_build::CreateRect(p, "ArrowsVertical", Vec2(1, 0), Vec2(1, 0), Vec2(1, 0), Vec2(-60, 50), Vec2(520, 320));
  Pad(pedals->gameObject(), "Left", "刹车", kBrakeFill, Vec2(0, 0), Vec2(0), Vec2(260, 200));
  Pad(pedals->gameObject(), "Right", "油门", kGasFill, Vec2(1, 0), Vec2(0), Vec2(220, 320));

  // Ignition and exit act through virtual keys, so DrivingControls needs no code for them. The
  // camera pad has no key and is found by its name.
  Pad(p, "StartEngine", "点火", kPadFill, Vec2(1, 0), Vec2(-60, 420), Vec2(220, 110))
      ->SetVirtualKey(std::string(driving_actions::kStartEngine));
  Pad(p, "Exit", "下车", kPadFill, Vec2(1, 1), Vec2(-60, -60), Vec2(220, 110))
      ->SetVirtualKey(std::string(driving_actions::kExitCar));
  Pad(p, "Camera", "视角", kPadFill, Vec2(1, 1), Vec2(-60, -200), Vec2(220, 110));

  // Added after all the pads exist, so Rescan finds them however soon Start runs.
  p.AddComponent<DrivingControls>();
  return &p;
}

}  // namespace wr
