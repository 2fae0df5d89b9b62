/*
 * Turns the car templates into menu pictures and lays out the panel that lists them. The car ids
 * tie it together: one id names the template to draw, the key its picture is registered under and
 * the achievement that shows it. Registration only stores loaders, and a picture is rendered when
 * its loader runs, so the engine and its render system must exist by then. The tracker looks its
 * icons up by the same keys, so the pictures have to be registered first. The panel builder makes
 * the grid and one card template, then hands that card to the achievement screen.
 */
#include "content/templates/VehicleCatalog.h"

#include <cmath>

#include "content/art/Icons.h"
#include "content/scenes/UiKit.h"
#include "engine/core/Log.h"
#include "engine/render/CameraMath.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/achievements/AchievementSystem.h"
#include "game/achievements/AchievementUI.h"

namespace content {

// These strings are used verbatim in resource paths, so the spaces and capitals count: "3_mc2_car
// 1" loads "Cars/3_mc2_car 1". Their order is also the order of the tracker's list.
const char* const kCatalogCars[7] = {"1_j_car",  "2_k_car",  "3_mc2_car 1", "4_HotRod",
                                     "5_mc_car", "6_Pickup", "7_Gaz"};

namespace {
using wr::Vec2;
using wr::Vec3;

constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 260;
constexpr float kPictureFov = 30;  // degrees, vertical: a long lens keeps the car undistorted
const wr::Color kPictureBackdrop{0.31f, 0.29f, 0.27f, 1};

// Set at the first picture that finds no renderer and never cleared, so seven missing pictures log
// one line rather than seven.
bool warnedNoGpu = false;

// One car template drawn from the front left, a little above, filling the
// picture: the same view as the showroom close-up.
std::shared_ptr<wr::Sprite> DrawCar(const std::string& carId) {
  // Returns null at each step that cannot produce a picture, so whoever asks for the sprite must
  // cope with having none.
  wr::Engine& engine = wr::Engine::Current();
  auto* render = engine.System<wr::RenderSystem>();
  if (!render || render->GetRenderer().IsNull()) {
    if (!warnedNoGpu) wr::Log::Info("Vehicle catalog: no GPU renderer; the cards show no car pictures.");
    warnedNoGpu = true;
    return nullptr;
  }
  wr::GameObject* car = engine.GetResources().LoadTemplate("Cars/" + carId);
  if (!car) {
    wr::Log::Warning("Vehicle catalog: no car template for the picture of " + carId);
    return nullptr;
  }
  wr::CameraPass pass;
  wr::RenderSystem::AddMeshes(*car, pass);
  wr::Bounds bounds;
  // Renderers without a mesh are skipped so that they cannot stretch the frame around something
  // that is not drawn.
  for (wr::MeshRenderer* r : car->GetComponentsInChildren<wr::MeshRenderer>(true))
    if (r->mesh) bounds.Encapsulate(r->WorldBounds());
  if (pass.items.empty() || !bounds.valid) {
    wr::Log::Warning("Vehicle catalog: the car " + carId + " has nothing to draw");
    return nullptr;
  }
  // Frame the bounding sphere; the car's nose points along +Z.
  Vec3 centre = bounds.Center();
  // Half the box diagonal, so the sphere encloses the whole car from whichever side it is seen.
  float radius = 0.5f * glm::length(bounds.Size());
  float aspect = static_cast<float>(kPictureWidth) / kPictureHeight;
  float halfFov = glm::radians(kPictureFov) * 0.5f;
  // At radius / sin(15°), about 3.86 radii, the sphere would just touch the top and bottom of the
  // view. The factor 0.78 moves the eye in to about 3.01 radii, so the car fills more of the
  // picture: a radius of 2.5 gives a distance near 7.5.
  float distance = radius / std::sin(halfFov) * 0.78f;
  // With the nose along +Z, a positive z puts the eye ahead of the car. The y share, 0.42 of a
  // length of 1.17, raises it about 21 degrees.
  Vec3 toCamera = glm::normalize(Vec3(-0.75f, 0.42f, 0.8f));
  Vec3 eye = centre + toCamera * distance;
  wr::Quat rotation = wr::LookRotation(-toCamera);
  pass.view = wr::ViewFromPose(eye, rotation);
  // The far plane lies four radii beyond the centre, well behind the sphere's back at one radius.
  pass.proj = wr::PerspectiveProjection(kPictureFov, aspect, 0.1f, distance + radius * 4);
  pass.position = eye;
  pass.clearColor = kPictureBackdrop;
  pass.lightDirection = glm::normalize(Vec3(0.45f, -0.8f, -0.35f));
  pass.lightColor = wr::Color(1.0f, 0.95f, 0.86f, 1);
  pass.ambient = wr::Color(0.42f, 0.42f, 0.46f, 1);
  pass.fog = false;

  wr::FrameData frame;
  frame.width = kPictureWidth;
  frame.height = kPictureHeight;
  // The pass is moved from here, so its settings must all be made above this line.
  frame.passes.push_back(std::move(pass));
  auto texture = std::make_shared<wr::Texture>();
  if (!render->RenderToTexture(frame, *texture)) {
    wr::Log::Warning("Vehicle catalog: the picture of " + carId + " could not be drawn");
    return nullptr;
  }
  auto sprite = wr::Sprite::FromTexture(texture);
  // The sprite carries the same path it is registered under.
  sprite->path = CarPicturePath(carId);
  return sprite;
}

// One anchor serves as both minimum and maximum, so the size is absolute and does not stretch with
// the parent. Raycasts are off so that the text does not take the pointer from what lies beneath
// it.
wr::Text* CardLabel(wr::GameObject& parent, const std::string& name, int fontSize, Vec2 anchor, Vec2 position,
                    Vec2 size) {
  wr::RectTransform* rect =
      wr::ui_build::CreateRect(parent, name, anchor, anchor, Vec2(0.5f), position, size);
  auto* text = rect->gameObject().AddComponent<wr::Text>();
  text->SetFontSize(fontSize);
  text->SetAlignment(wr::TextAlign::MiddleCenter);
  text->SetColor(wr::Color::White());
  text->SetRaycastTarget(false);
  return text;
}
}  // namespace

std::string CarPicturePath(const std::string& carId) {
  return "CarPictures/" + carId;
}

void RegisterCarPictures(wr::Engine& engine) {
  for (const char* id : kCatalogCars) {
    std::string carId = id;
    // The id is captured by value because the loader can run long after this loop's string is
    // gone.
    engine.GetResources().Register<wr::Sprite>(CarPicturePath(carId), [carId] { return DrawCar(carId); });
  }
  engine.GetResources().Register<wr::Sprite>(game::AchievementUI::kVideoIconPath,
                                             [] { return art::icons::Get(art::icons::Glyph::Video); });
}

void InstallAchievements() {
  game::AchievementSystem::Install([](game::AchievementSystem& tracker) {
    // Starting from an empty list keeps a repeated run from adding the cars twice.
    tracker.Achievemnts.clear();
    for (const char* id : kCatalogCars) {
      game::AchievementSystem::Achievement a;
      a.nameAchievement = id;
      a.iconAchievement = wr::FindSprite(CarPicturePath(id));
      tracker.Achievemnts.push_back(std::move(a));
    }
  });
}

void BuildVehicleCatalog(wr::GameObject& panel) {
  auto* frame = panel.GetComponent<wr::RectTransform>();
  frame->SetSizeDelta(Vec2(1560, 960));
  if (wr::GameObject* title = panel.FindChild("Title"))
    if (auto* text = title->GetComponent<wr::Text>()) text->SetText("载具图鉴");
  ui::Label(panel, "Hint", "完成成就解锁新的起始载具", 30, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -100),
            Vec2(900, 44));
  wr::Button* close = ui::TextButton(panel, "ButtonX", "关闭", Vec2(1, 1), Vec2(-110, -62), Vec2(160, 76),
                                     wr::Color(0.3f, 0.27f, 0.24f, 0.95f));
  // A handle rather than a reference: the click may come after the panel is destroyed, and then
  // Get() gives null and nothing happens. Closing only hides the panel, so it can be shown again.
  wr::Handle<wr::GameObject> shown(&panel);
  close->onClick.Add([shown] {
    if (wr::GameObject* o = shown.Get()) o->SetActive(false);
  });

  // The anchors stretch over the panel, so the size is relative to it: 1560 x 960 becomes 1500 x
  // 760. Shifted down by 70, the list leaves 170 above for the title, hint and button, and 30
  // below.
  wr::RectTransform* scroll = wr::ui_build::CreateRect(panel, "Scroll View", Vec2(0), Vec2(1), Vec2(0.5f),
                                                       Vec2(0, -70), Vec2(-60, -200));
  auto* scrollRect = scroll->gameObject().AddComponent<wr::ScrollRect>();
  scrollRect->SetHorizontal(false);
  wr::RectTransform* viewport = wr::ui_build::CreateRect(scroll->gameObject(), "Viewport", Vec2(0), Vec2(1),
                                                         Vec2(0.5f), Vec2(0), Vec2(0));
  viewport->gameObject().AddComponent<wr::RectMask2D>();
  auto* hit = viewport->gameObject().AddComponent<wr::Image>();
  hit->SetColor(wr::Color(0, 0, 0, 0));  // catches drags between the cards
  wr::RectTransform* content = wr::ui_build::CreateRect(viewport->gameObject(), "Content", Vec2(0, 1),
                                                        Vec2(1, 1), Vec2(0.5f, 1), Vec2(0), Vec2(0, 400));
  scrollRect->SetViewport(viewport);
  scrollRect->SetContent(content);
  auto* grid = content->gameObject().AddComponent<wr::GridLayoutGroup>();
  // Three columns need 3 * 440 + 2 * 28 + 40 = 1416 units, which fits the 1500 wide view. Check
  // this sum when changing the cell, spacing or padding.
  grid->SetCellSize(Vec2(440, 400));
  grid->SetSpacing(Vec2(28, 28));
  grid->SetPadding(wr::RectOffset{20, 20, 12, 20});
  grid->SetConstraint(wr::GridConstraint::FixedColumnCount, 3);
  grid->SetChildAlignment(wr::TextAlign::UpperCenter);

  // The card template: a frame, the picture area and the main label.
  wr::Image* card = ui::Pad(content->gameObject(), "CardTemplate", Vec2(0.5f), Vec2(0.5f), Vec2(0),
                            Vec2(440, 400), wr::Color(0.2f, 0.19f, 0.18f, 0.95f));
  wr::GameObject& cardObject = card->gameObject();
  auto* element = cardObject.AddComponent<game::AchievementUIElement>();
  // Also stretched: 440 x 400 less the margins leaves 410 x 305. The 400 x 260 picture keeps its
  // shape and fits the width, at about 410 x 266.
  wr::RectTransform* iconRect =
      wr::ui_build::CreateRect(cardObject, "Icon", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0, -6), Vec2(-30, -95));
  auto* icon = iconRect->gameObject().AddComponent<wr::Image>();
  icon->SetPreserveAspect(true);
  icon->SetRaycastTarget(false);
  element->iconAchievement = icon;
  wr::Text* label = CardLabel(cardObject, "Text", 38, Vec2(0.5f, 0), Vec2(0, 35), Vec2(300, 56));
  auto* shadow = label->gameObject().AddComponent<wr::Shadow>();
  shadow->SetEffectColor(wr::Color(0, 0, 0, 0.8f));
  element->textAchievement = label;
  // Hidden so that the template itself does not show up as a blank card.
  cardObject.SetActive(false);

  auto* screen = panel.AddComponent<game::AchievementUI>();
  screen->cardTemplate = &cardObject;
  screen->completedColorText = wr::Color(1.0f, 0.86f, 0.45f, 1);
  screen->otherColorText = wr::Color(0.92f, 0.92f, 0.92f, 1);
  // White leaves a completed car's picture in its own colours, while the dark grey below dims the
  // others.
  screen->completedColorIcon = wr::Color(1, 1, 1, 1);
  screen->otherColorIcon = wr::Color(0.32f, 0.32f, 0.35f, 1);
}

}  // namespace content
