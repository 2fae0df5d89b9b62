/*
 * Builds the interface that faces the host platform: a health notice for startup, a row of service
 * buttons for the menu and the rewarded-video controls for play. The functions create objects, set
 * their look and fill public fields, while the behaviour runs in game components such as Health,
 * ButtonMgr and AdMapController. AddPlayAds also needs a PlayHud whose canvas already exists,
 * because it adds to that canvas and connects the revive button.
 */
#include "content/art/AgeRating.h"
#include "content/art/Icons.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/UiKit.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Widgets.h"
#include "game/core/SceneNames.h"
#include "game/host/AdMapController.h"
#include "game/host/ButtonMgr.h"
#include "game/host/Health.h"
#include "game/host/OrinStateNotifier.h"

namespace content {
namespace {
using wr::Vec2;
using Glyph = art::icons::Glyph;

// The anchor doubles as the pivot, so position is the gap from that corner of the parent to the
// same corner of the badge: (-110, -120) on anchor (1, 1) leaves 110 units on the right and 120
// above. Both callers run art::RegisterAgeRatingPictures before this, since the picture is asked
// for by path.
wr::Image* AgeBadge(wr::GameObject& parent, Vec2 anchor, Vec2 position, Vec2 size) {
  wr::RectTransform* rt = ui::Rect(parent, "Age", anchor, anchor, position, size);
  auto* img = rt->gameObject().AddComponent<wr::Image>();
  img->SetSpritePath("My/Textrues/8");
  img->SetPreserveAspect(true);
  img->SetRaycastTarget(false);
  rt->gameObject().AddComponent<game::ButtonMgr>()->kind = game::ButtonMgr::BTN::AGE;
  return img;
}

}  // namespace

void BuildStartupNotice(wr::Scene& scene) {
  art::RegisterAgeRatingPictures();
  wr::GameObject* cam = scene.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<wr::Camera>()->backgroundColor = wr::Color(0.97f, 0.96f, 0.93f, 1);

  wr::GameObject* canvas = &wr::ui_build::CreateCanvas(scene, "Canvas")->gameObject();
  // The size of 10 is only a starting value; Stretch below makes the panel fill the canvas, and
  // without a sprite it is a flat sheet in the camera's background colour.
  wr::Image* panel = ui::Pad(*canvas, "Health", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(10),
                             wr::Color(0.97f, 0.96f, 0.93f, 1));
  panel->rectTransform()->Stretch();
  panel->SetSprite(nullptr);
  wr::GameObject& p = panel->gameObject();
  const wr::Color ink(0.2f, 0.18f, 0.16f, 1);
  ui::Label(p, "Title", "健康游戏忠告", 64, Vec2(0.5f, 0.78f), Vec2(0.5f), Vec2(0), Vec2(900, 100))
      ->SetColor(ink);
  const char* lines[] = {"抵制不良游戏，拒绝盗版游戏。", "注意自我保护，谨防受骗上当。",
                         "适度游戏益脑，沉迷游戏伤身。", "合理安排时间，享受健康生活。"};
  for (int i = 0; i < 4; ++i)
    ui::Label(p, "Advice" + std::to_string(i + 1), lines[i], 44, Vec2(0.5f, 0.64f), Vec2(0.5f),
              Vec2(0, -70.0f * i), Vec2(1000, 64))
        ->SetColor(ink);
  ui::Label(p, "Agency", "著作权人：", 34, Vec2(0.5f, 0.16f), Vec2(0.5f), Vec2(0, 30), Vec2(1200, 50))
      ->SetColor(ink);
  ui::Label(p, "Software", "登记号：", 34, Vec2(0.5f, 0.16f), Vec2(0.5f), Vec2(0, -25), Vec2(1200, 50))
      ->SetColor(ink);
  AgeBadge(p, Vec2(1, 1), Vec2(-110, -120), Vec2(128, 160));
  panel->gameObject().SetActive(false);  // the notice decides whether it shows

  // The component sits on its own object rather than on the panel, so hiding the panel does not
  // switch off the component that has to show it. Both objects are named Health, so a lookup by
  // name can meet either.
  auto* notice = scene.CreateObject("Health")->AddComponent<game::Health>();
  notice->health = &panel->gameObject();
  notice->NextScene = game::scenes::kLoader;
}

void AddMenuHostButtons(wr::Scene& scene, wr::GameObject& canvas) {
  art::RegisterAgeRatingPictures();
  // A row of small host buttons along the top right; the host's channel
  // decides which of them show.
  struct Entry {
    const char* name;
    const char* caption;
    game::ButtonMgr::BTN kind;
  };
  const Entry entries[] = {
      {"Reward", "看视频领奖励", game::ButtonMgr::BTN::REWARD},
      {"MoreGame", "更多游戏", game::ButtonMgr::BTN::MOREGAME},
      {"Yinsi", "隐私政策", game::ButtonMgr::BTN::YINSI},
      {"Kefu", "客服", game::ButtonMgr::BTN::KEFU},
      {"Lang", "English", game::ButtonMgr::BTN::LANG},
      {"Exit", "退出游戏", game::ButtonMgr::BTN::EXIT},
  };
  wr::RectTransform* row =
      ui::Rect(canvas, "HostButtons", Vec2(1, 1), Vec2(1, 1), Vec2(-40, -40), Vec2(1100, 80));
  // Packed from the right, so hidden buttons leave no gaps.
  auto* layout = row->gameObject().AddComponent<wr::HorizontalLayoutGroup>();
  layout->SetChildAlignment(wr::TextAlign::MiddleRight);
  layout->SetSpacing(14);
  // Buttons keep the widths given below instead of being stretched over the row; the layout sets
  // their positions, so the zero position passed to TextButton has no lasting effect.
  layout->SetChildControl(false, false);
  layout->SetChildForceExpand(false, false);
  for (const Entry& e : entries) {
    // The reward caption has six full-width characters, about 180 units at font size 30, which
    // would not fit the 170 that serves the four-character captions.
    float w = e.kind == game::ButtonMgr::BTN::REWARD ? 240.0f : 170.0f;
    wr::Button* b = ui::TextButton(row->gameObject(), e.name, e.caption, Vec2(0.5f), Vec2(0), Vec2(w, 72),
                                   wr::Color(0.12f, 0.11f, 0.10f, 0.7f));
    // The label is a child made by TextButton. A missing child is tolerated, but one found under
    // this name has to carry a wr::Text.
    if (wr::GameObject* text = b->gameObject().FindChild("Text"))
      text->GetComponent<wr::Text>()->SetFontSize(30);
    b->gameObject().AddComponent<game::ButtonMgr>()->kind = e.kind;
  }
  AgeBadge(canvas, Vec2(0, 0), Vec2(90, 110), Vec2(96, 120));
  scene.CreateObject("OrinStateNotifier")->AddComponent<game::OrinStateNotifier>();
}

void AddPlayAds(wr::Scene& scene, const PlayHud& hud) {
  // The random-drop button: a round pad with a gift-like plus and a small
  // video badge; the timed buttons copy its look.
  wr::GameObject& canvas = *hud.canvas;
  wr::RectTransform* rt = ui::Rect(canvas, "AdDrop", Vec2(0, 1), Vec2(0.5f), Vec2(800, -105), Vec2(100));
  wr::GameObject& drop = rt->gameObject();
  auto* bg = drop.AddComponent<wr::Image>();
  bg->SetColor(wr::Color(0.08f, 0.08f, 0.09f, 0.6f));
  auto* button = drop.AddComponent<wr::Button>();
  button->SetTargetGraphic(bg);
  // Anchors at 0.2 and 0.8 with no extra size keep the icon at 60 percent of its pad, 60 units
  // here, whatever size a copy of the button gets.
  wr::RectTransform* iconRect =
      wr::ui_build::CreateRect(drop, "Image", Vec2(0.2f), Vec2(0.8f), Vec2(0.5f), Vec2(0), Vec2(0));
  auto* icon = iconRect->gameObject().AddComponent<wr::Image>();
  icon->SetSpritePath(art::icons::Path(Glyph::FuelCan));
  icon->SetPreserveAspect(true);
  icon->SetRaycastTarget(false);
  wr::RectTransform* badgeRect =
      wr::ui_build::CreateRect(drop, "Image (1)", Vec2(1, 1), Vec2(1, 1), Vec2(0.5f), Vec2(-8, -8), Vec2(36));
  auto* badge = badgeRect->gameObject().AddComponent<wr::Image>();
  badge->SetSpritePath(art::icons::Path(Glyph::Camera));
  badge->SetColor(wr::Color(1.0f, 0.86f, 0.45f, 1));
  badge->SetPreserveAspect(true);
  badge->SetRaycastTarget(false);
  ui::Label(drop, "Category", "随机补给", 24, Vec2(0.5f), Vec2(0.5f), Vec2(0, -88), Vec2(120, 30));

  auto* ads = scene.CreateObject("AdMapController")->AddComponent<game::AdMapController>();
  ads->dropAdButton = &drop;
  ads->showDropButton = true;
  // Click handlers hold a handle rather than the raw pointer: once the controller is gone, Get
  // returns null and a click does nothing.
  wr::Handle<game::AdMapController> controller(ads);
  button->onClick.Add([controller] {
    if (game::AdMapController* c = controller.Get()) c->ShowRewardForRandomSpawnItemButton();
  });
  if (wr::Button* revive = hud.reviveButton ? hud.reviveButton->GetComponent<wr::Button>() : nullptr)
    revive->onClick.Add([controller] {
      if (game::AdMapController* c = controller.Get()) c->ShowRewardForRespawnAfterDeath();
    });
  scene.CreateObject("OrinStateNotifier")->AddComponent<game::OrinStateNotifier>();
}

}  // namespace content
