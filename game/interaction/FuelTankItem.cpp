#include "game/interaction/FuelTankItem.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/WorldText.h"
#include "game/core/GameEvents.h"
#include "engine/ui/Image.h"
#include "game/interaction/InteractionVisualAssets.h"
#include "game/interaction/InterectableObjects.h"
#include "packages/vehicle/VehicleController.h"

namespace game {

namespace {

// Shortest text that reads back as v, in plain (not exponent) notation.
std::string ShortestFixed(float v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string("0");
}

// The body mesh: the first renderer with a mesh that is not a text label.
wr::MeshRenderer* BodyRenderer(const wr::GameObject& can) {
  for (wr::MeshRenderer* r : can.GetComponentsInChildren<wr::MeshRenderer>(true))
    if (r->mesh && !r->gameObject().GetComponent<wr::WorldText>()) return r;
  return nullptr;
}

}  // namespace

std::string FuelTankItem::FormatVolume(float litres) {
  if (!std::isfinite(litres)) return "0";
  bool negative = litres < 0;
  float magnitude = std::fabs(litres);
  if (magnitude >= 1e9f) return ShortestFixed(litres);
  // Round the number as it reads (4.25 is 4.25, not the binary value nearest to it).
  std::string digits = ShortestFixed(magnitude);
  size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : digits.substr(dot + 1);
  long long tenths = std::stoll(whole) * 10 + (frac.empty() ? 0 : frac[0] - '0');
  if (frac.size() > 1) {
    std::string rest = frac.substr(1);
    bool aboveHalf = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    bool exactlyHalf = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string::npos;
    if (aboveHalf || (exactlyHalf && tenths % 2 != 0)) ++tenths;
  }
  if (tenths == 0) return "0";
  std::string out = negative ? "-" : "";
  out += std::to_string(tenths / 10);
  if (tenths % 10 != 0) out += "." + std::to_string(tenths % 10);
  return out;
}

std::string FuelTankItem::CanLabel() const {
  return FormatVolume(currentVolume) + "/" + ShortestFixed(maxVolume) + "L";
}

std::string FuelTankItem::TransferLabel() const { return FormatVolume(currentVolume) + "L"; }

void FuelTankItem::Awake() {
  // A fresh component has no pouring routine, whatever a copied field says.
  isFueling = false;
  CreateReverseLabel();
}

void FuelTankItem::OnEnable() { RefreshVolumeText(); }

void FuelTankItem::Start() { RefreshVolumeText(); }

void FuelTankItem::OnDisable() {
  // Routines stop with the object, so a running refuel ends here.
  HideTransferMarker();
  isFueling = false;
}

void FuelTankItem::OnDestroy() {
  if (wr::RectTransform* marker = transferMarker.Get()) wr::GameObject::Destroy(marker->Owner());
}

void FuelTankItem::LateUpdate() { PlaceTransferMarker(); }

void FuelTankItem::SetCurrentVolume(float volume) {
  if (!std::isfinite(volume)) volume = 0;
  currentVolume = std::clamp(volume, 0.0f, std::max(maxVolume, 0.0f));
  RefreshVolumeText();
}

void FuelTankItem::RefreshVolumeText() {
  std::string label = CanLabel();
  if (wr::WorldText* t = currentVolumeText.Get()) t->SetText(label);
  if (wr::WorldText* t = reverseVolumeText.Get()) t->SetText(label);
  if (wr::Text* t = transferValue.Get()) t->SetText(TransferLabel());
}

void FuelTankItem::CreateReverseLabel() {
  wr::WorldText* front = currentVolumeText.Get();
  if (!front || reverseVolumeText) return;
  wr::GameObject* clone = wr::Engine::Current().Instantiate(front->Owner());
  if (!clone) return;
  clone->SetName("Volume (Reverse)");

  wr::Vec3 pivot = transform().Position();
  if (wr::MeshRenderer* body = BodyRenderer(gameObject())) {
    wr::Bounds b = body->WorldBounds();
    if (b.valid) pivot = b.Center();
  }
  // Half a turn about the can's upright axis puts the copy on the far flank,
  // facing away and still the right way up (a half turn about the forward
  // axis would also swap the flanks, but stand the text on its head).
  wr::Quat turn = wr::AngleAxis(180.0f, transform().Up());
  const wr::Transform& label = front->transform();
  clone->transform().SetPositionAndRotation(pivot + turn * (label.Position() - pivot), turn * label.Rotation());
  reverseVolumeText = clone->GetComponent<wr::WorldText>();
}

void FuelTankItem::StartFuel(InterectableObjects* nowIo) {
  if (isFueling) return;
  io = nowIo;
  isFueling = true;
  StartRoutine(FuelRoutine());
}

wr::Routine FuelTankItem::FuelRoutine() {
  if (!car) {
    // No car behind the neck: the can stays mounted until the player takes it.
    isFueling = false;
    HideTransferMarker();
    co_await wr::NextFrame{};
    co_return;
  }
  bool firstPortion = true;
  while (wr::VehicleController* vehicle = car.Get()) {
    if (currentVolume <= 0 || vehicle->fuelTank >= vehicle->fuelCapacity - kFullMargin) break;
    // The last portion takes what is left, so float steps cannot leave a
    // sliver in the can that costs another 0.2 s.
    float amount = currentVolume <= kPortion + 1e-4f ? currentVolume : kPortion;
    vehicle->fuelTank += amount;
    currentVolume = std::max(0.0f, currentVolume - amount);
    GameEvents& events = GameEvents::Get();
    events.fuelPoured.Invoke(amount);
    if (!transferMarker) CreateTransferMarker();
    if (firstPortion) {
      firstPortion = false;
      events.refuelled.Invoke();
    }
    RefreshVolumeText();
    co_await wr::WaitSeconds{kPortionSeconds};
  }
  isFueling = false;
  HideTransferMarker();
  co_await wr::NextFrame{};
  if (car && io) io->ApplyDemontageModification();
  co_await wr::NextFrame{};
}

void FuelTankItem::CreateTransferMarker() {
  wr::Canvas* canvas = nullptr;
  for (wr::Button* b : wr::Engine::Current().FindObjectsOfType<wr::Button>(true)) {
    if (b->gameObject().Name() != "Pause") continue;
    if ((canvas = wr::Canvas::FindFor(b->gameObject()))) break;
  }
  if (!canvas) return;
  transferCanvas = canvas;
  wr::GameObject& canvasObj = canvas->gameObject();

  wr::RectTransform* marker = wr::ui_build::CreateRect(canvasObj, "FuelTransferValue", wr::Vec2(0.5f), wr::Vec2(0.5f),
                                                       wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(106, 74));
  marker->gameObject().SetLayer(canvasObj.Layer());
  // A dark backing, so the poured litres read against the bright desert and the pale car body.
  auto* backing = marker->gameObject().AddComponent<wr::Image>();
  if (InteractionVisualAssets* assets = InteractionVisualAssets::Load(); assets && assets->tutorialButton) {
    backing->SetSprite(assets->tutorialButton);
    backing->SetType(wr::ImageType::Sliced);
  }
  backing->SetColor(wr::Color(0.05f, 0.06f, 0.08f, 0.72f));
  backing->SetRaycastTarget(false);
  wr::Text* amount = wr::ui_build::CreateText(marker->gameObject(), "Amount", "", 25);
  amount->gameObject().SetLayer(canvasObj.Layer());
  amount->rectTransform()->Stretch();
  amount->SetFontPath("Font/DouyinSansB SDF");
  amount->SetAlignment(wr::TextAlign::MiddleCenter);
  amount->SetColor(wr::Color::White());
  amount->SetRaycastTarget(false);
  auto* shadow = amount->gameObject().AddComponent<wr::Shadow>();
  shadow->SetEffectColor(wr::Color(0, 0, 0, 0.85f));
  shadow->SetEffectDistance(wr::Vec2(1, -1));

  transferMarker = marker;
  transferValue = amount;
  marker->gameObject().SetAsLastSibling();
  RefreshVolumeText();
}

void FuelTankItem::HideTransferMarker() {
  if (wr::RectTransform* marker = transferMarker.Get()) marker->gameObject().SetActive(false);
}

void FuelTankItem::PlaceTransferMarker() {
  wr::RectTransform* marker = transferMarker.Get();
  wr::Canvas* canvas = transferCanvas.Get();
  if (!isFueling || !marker || !canvas) return;
  wr::Camera* camera = wr::Camera::Main();
  if (!camera) {
    HideTransferMarker();
    return;
  }
  wr::Vec3 anchor = transform().Position() + wr::Vec3(0, 0.8f, 0);
  if (wr::MeshRenderer* body = BodyRenderer(gameObject())) {
    wr::Bounds b = body->WorldBounds();
    if (b.valid) anchor = b.Center() + wr::Vec3(0, b.Size().y * 0.5f + 0.25f, 0);
  }
  // Camera pixels have their origin bottom-left; canvas queries take top-left.
  wr::Vec3 screen = camera->WorldToScreenPoint(anchor);
  const wr::Screen& display = wr::Screen::Get();
  if (screen.z <= 0 || screen.x < 0 || screen.y < 0 || screen.x > display.width || screen.y > display.height) {
    HideTransferMarker();
    return;
  }
  auto* canvasRect = canvas->gameObject().GetComponent<wr::RectTransform>();
  wr::Vec2 local;
  if (!canvasRect || !wr::rect_utility::ScreenPointToLocalPointInRectangle(
                         *canvasRect, wr::Vec2(screen.x, display.height - screen.y), canvas->WorldCamera(), local))
    return;
  marker->SetAnchoredPosition(local);
  if (!marker->gameObject().ActiveSelf()) marker->gameObject().SetActive(true);
}

void FuelTankItem::DescribeFields(wr::FieldList<FuelTankItem>& f) {
  using T = FuelTankItem;
  f.Add("maxVolume", &T::maxVolume)
      .Add("currentVolume", &T::currentVolume)
      .Add("currentVolumeText", &T::currentVolumeText)
      .Add("car", &T::car)
      .Add("io", &T::io)
      .Add("isFueling", &T::isFueling, wr::kFieldNotCloned)  // a copy does not pour
      .Add("reverseVolumeText", &T::reverseVolumeText);
}

}  // namespace game
