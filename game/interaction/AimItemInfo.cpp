/*
 * Works out a short Chinese name for the object being aimed at and shows it in a bubble that is
 * built on first need. Show drives everything: ItemName tries fuel can, then car part, then food,
 * and the first kind that yields a name supplies the label text, whose measured width sizes the
 * bubble. An empty name or an open return-to-menu question hides the bubble instead. The bubble's
 * handles and lastName persist between calls, so text and size are only redone when the name
 * changes.
 */
#include "game/interaction/AimItemInfo.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Text.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiSystem.h"
#include "game/core/EatItem.h"
#include "game/core/UI_Manager.h"
#include "game/interaction/InteractionVisualAssets.h"

namespace game {

namespace {

constexpr int kEngineKind = 1;  // DetailType::Engine
constexpr int kWheelKind = 2;   // DetailType::Wheel

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The fuel can and the car part are read through their registered field
// tables ("FuelTankItem".maxVolume, "CarDetail".detailType), so the bubble
// needs nothing from those components but those two field names.
struct FoundComponent {
  wr::Component* component = nullptr;
  const wr::TypeInfo* type = nullptr;
};

// Climbs from the item itself through its parents, so aiming at a child object still finds a
// component on the root; the nearest match wins. A type name the registry doesn't know gives an
// empty result.
FoundComponent FindInParent(const wr::GameObject* item, const char* typeName) {
  const wr::TypeInfo* wanted = wr::TypeRegistry::Get().Find(typeName);
  if (!wanted) return {};
  for (const wr::GameObject* o = item; o; o = o->Parent())
    for (auto& c : o->Components())
      if (const wr::TypeInfo* t = c->Type(); t && t->IsA(wanted)) return {c.get(), t};
  return {};
}

// FindField also reports the owning type, and the component is cast to that type before the getter
// reads from it. `found` must hold a type, so callers test its component first.
std::optional<wr::Json> ReadField(const FoundComponent& found, const char* field) {
  const wr::TypeInfo* owner = nullptr;
  const wr::FieldInfo* info = found.type->FindField(field, &owner);
  if (!info || !owner) return std::nullopt;
  return info->get(owner->cast(found.component));
}

}  // namespace

// Gives whole litres: 19.6 becomes "20L油桶", and 2.5 becomes "2L油桶".
std::string AimItemInfo::FuelCanName(float maxVolume) {
  // lrint rounds halves to even under the default rounding mode.
  long litres = std::lrint(static_cast<double>(maxVolume));
  return std::to_string(litres) + "L油桶";
}

std::string AimItemInfo::PartName(int detailType, const std::string& partName) {
  // An empty result for other kinds lets ItemName go on to the food check.
  if (detailType != kEngineKind && detailType != kWheelKind) return "";
  std::string grade;
  // Only the first digit counts: kind 1 with the name "Engine25" gives "2型发动机", and a name without
  // digits gives plain "发动机".
  auto digit = std::find_if(partName.begin(), partName.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digit != partName.end()) grade = std::string(1, *digit) + "型";
  return grade + (detailType == kEngineKind ? "发动机" : "轮胎");
}

// The words are tested in this order and the first hit wins, so a name holding both "water" and
// "tomato" is "水". The numbers matter only when no word matches.
std::string AimItemInfo::FoodName(const std::string& objectName, float eat, float water) {
  std::string name = Lower(objectName);
  if (name.find("water") != std::string::npos) return "水";
  if (name.find("cookie") != std::string::npos) return "饼干";
  if (name.find("hlopia") != std::string::npos) return "麦片";
  if (name.find("pineapple") != std::string::npos) return "菠萝";
  if (name.find("tomato") != std::string::npos) return "番茄";
  // With eat 0 and water 5 the result is "水"; with both at 0 it is the general "食物", so food never
  // ends up nameless.
  if (eat > 0 || !(water > 0)) return "食物";
  return "水";
}

std::string AimItemInfo::ItemName(const wr::GameObject* item) {
  if (!item) return "";
  if (FoundComponent can = FindInParent(item, "FuelTankItem"); can.component) {
    // A volume that can't be read as a number doesn't end the lookup; the part and food checks
    // still get their turn.
    if (auto v = ReadField(can, "maxVolume"); v && v->is_number()) return FuelCanName(v->get<float>());
  }
  if (FoundComponent part = FindInParent(item, "CarDetail"); part.component) {
    if (auto kind = ReadField(part, "detailType"); kind && kind->is_number_integer()) {
      // The grade is read from the object that carries CarDetail, which may be a parent of the one
      // aimed at.
      std::string name = PartName(kind->get<int>(), part.component->gameObject().Name());
      if (!name.empty()) return name;
    }
  }
  if (const EatItem* eat = item->GetComponentInParent<EatItem>(true))
    return FoodName(eat->gameObject().Name(), eat->Eat, eat->Water);
  return "";
}

bool AimItemInfo::BubbleVisible() const {
  wr::GameObject* b = bubble.Get();
  return b && b->ActiveSelf();
}

void AimItemInfo::Hide() {
  if (wr::GameObject* b = bubble.Get(); b && b->ActiveSelf()) b->SetActive(false);
}

void AimItemInfo::Show(wr::GameObject* item) {
  std::string name = ItemName(item);
  if (name.empty() || ConfirmationOpen()) {
    Hide();
    return;
  }
  // When the bubble can't be built yet, nothing is recorded, so the next call simply tries again.
  if (!bubble && !CreateBubble()) return;
  if (name != lastName) {
    lastName = name;
    wr::Text* label = text.Get();
    if (label) label->SetText(name);
    if (wr::RectTransform* rect = bubbleRect.Get()) {
      // Measured after SetText so that the width belongs to the new name. With 40 units of
      // padding, a text width of 200 gives 240, 50 is raised to 120 and 500 is cut to 420.
      float width = label ? label->PreferredWidth() : 0.0f;
      rect->SetSizeDelta(wr::Vec2(std::clamp(width + 40.0f, 120.0f, 420.0f), 46.0f));
    }
  }
  // Activation comes last, so a hidden bubble doesn't reappear with the previous name in it.
  if (wr::GameObject* b = bubble.Get(); b && !b->ActiveSelf()) b->SetActive(true);
}

// While the player is asked whether to leave for the menu, the view shows no
// item names over that question.
bool AimItemInfo::ConfirmationOpen() {
  // The panel is searched for only while the handle is empty. Until it is found, the question
  // counts as closed and names are shown.
  if (!confirmation_) {
    UI_Manager* hud = UI_Manager::instance.Get();
    wr::GameObject* take = hud ? hud->getItem.Get() : nullptr;
    wr::Canvas* canvas = take ? take->GetComponentInParent<wr::Canvas>(true) : nullptr;
    if (canvas) confirmation_ = canvas->gameObject().FindChild("BackToMenuPanel");
  }
  wr::GameObject* panel = confirmation_.Get();
  return panel && panel->ActiveInHierarchy();
}

bool AimItemInfo::CreateBubble() {
  UI_Manager* hud = UI_Manager::instance.Get();
  wr::GameObject* take = hud ? hud->getItem.Get() : nullptr;
  wr::Canvas* canvas = take ? take->GetComponentInParent<wr::Canvas>(true) : nullptr;
  wr::UiSystem* ui = wr::UiSystem::Find();
  // All requirements are checked before anything is created, so a failed attempt leaves no
  // half-built bubble on the canvas.
  if (!canvas || !ui || !ui->Fonts().Contains(kFontPath)) return false;

  wr::RectTransform* rect = wr::ui_build::CreateRect(canvas->gameObject(), "AimItemName", wr::Vec2(0.5f), wr::Vec2(0.5f),
                                                     wr::Vec2(0.5f, 1.0f), wr::Vec2(0, -70), wr::Vec2(120, 46));
  wr::GameObject& obj = rect->gameObject();
  obj.SetLayer(canvas->gameObject().Layer());
  auto* image = obj.AddComponent<wr::Image>();
  InteractionVisualAssets* assets = InteractionVisualAssets::Load();
  // The sprite is optional; without it the bubble still gets its dark tint.
  if (assets && assets->tutorialButton) image->SetSprite(assets->tutorialButton);
  image->SetType(wr::ImageType::Sliced);
  image->SetColor(wr::Color(0.04f, 0.07f, 0.1f, 0.88f));
  // Neither the background nor the label takes raycasts, so the bubble doesn't block touches on
  // the HUD.
  image->SetRaycastTarget(false);

  wr::RectTransform* nameRect = wr::ui_build::CreateRect(obj, "Name");
  nameRect->Set(wr::Vec2(0), wr::Vec2(1), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(0));
  // The label stretches with its parent, inset by 8 units at the sides and 2 at top and bottom, so
  // it follows the width Show sets.
  nameRect->SetOffsetMin(wr::Vec2(8, 2));
  nameRect->SetOffsetMax(wr::Vec2(-8, -2));
  nameRect->gameObject().SetLayer(obj.Layer());
  auto* label = nameRect->gameObject().AddComponent<wr::Text>();
  label->SetFontPath(kFontPath);
  label->SetFontSize(23);
  label->SetColor(wr::Color::White());
  label->SetAlignment(wr::TextAlign::MiddleCenter);
  label->SetRaycastTarget(false);

  bubble = &obj;
  bubbleRect = rect;
  text = label;
  // Forces the next comparison in Show to fail, so a newly built bubble gets its text and width
  // even if the name is the one shown before.
  lastName.clear();
  return true;
}

void AimItemInfo::OnDestroy() {
  // The bubble hangs below the HUD canvas rather than below this component's object, so it has to
  // be destroyed explicitly.
  if (wr::GameObject* b = bubble.Get()) wr::GameObject::Destroy(b);
}

// confirmation_ is left out of the table; ConfirmationOpen finds it again when needed.
void AimItemInfo::DescribeFields(wr::FieldList<AimItemInfo>& f) {
  f.Add("bubble", &AimItemInfo::bubble)
      .Add("text", &AimItemInfo::text)
      .Add("bubbleRect", &AimItemInfo::bubbleRect)
      .Add("lastName", &AimItemInfo::lastName);
}

}  // namespace game
