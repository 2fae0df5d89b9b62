/*
 * Registers the journey's asset set and two UI templates, one for a mission row and one for the
 * panel with its HUD card and mission list. The asset factory paints or fetches the sprites and
 * records the two template paths. When a template is built, it loads that asset set and passes it
 * to BuildRow or BuildPanel, which create the object tree and store pointers to its parts in the
 * component on the root. Sprites are shared through a path registry, which Named and Sliced
 * consult before adding anything.
 */
#include "content/templates/JourneyMissionAssets.h"

#include "content/art/Icons.h"
#include "content/scenes/UiKit.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpritePainter.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/journey/JourneyMissionSystem.h"
#include "game/journey/JourneyMissionUI.h"

namespace content {
namespace {

using wr::Vec2;
namespace build = wr::ui_build;
namespace sp = wr::sprite_painter;

constexpr const char* kPanelPath = "UI/JourneyMissionPanel";
constexpr const char* kRowPath = "UI/JourneyMissionRow";
// Narrower than the list: the window's 1420 less 60 for the scroll view gives 1360, leaving 30 on
// either side of a centred row.
constexpr float kRowWidth = 1300;
constexpr float kRowHeight = 140;

const wr::Color kGold{1.0f, 0.84f, 0.53f, 1};
const wr::Color kCardColour{0.07f, 0.09f, 0.11f, 0.84f};

// Every sprite is registered under a path: clones of the templates carry
// sprites by path only.
std::shared_ptr<wr::Sprite> Named(const char* name, std::shared_ptr<wr::Sprite> s) {
  std::string path = std::string("UI/Journey/") + name;
  // The first sprite registered under a name wins, and a later one passed for the same name is
  // dropped. The argument has already been painted by then, so this check saves no drawing.
  if (auto known = wr::FindSprite(path)) return known;
  wr::RegisterSprite(path, s);
  return s;
}

// Looks the name up before painting, so repeat calls cost no drawing; it also means radius and
// colours count only on the first use of a name. The corners must fit in the 64 px tile: the
// largest radius used here, 22, leaves a 20 px middle to stretch.
std::shared_ptr<wr::Sprite> Sliced(const char* name, int radius, const wr::Color& fill, float line = 0,
                                   const wr::Color& lineColour = wr::Color::White()) {
  if (auto known = wr::FindSprite(std::string("UI/Journey/") + name)) return known;
  return Named(name, sp::RoundedRect(64, 64, static_cast<float>(radius), fill, line, lineColour));
}

// Text starts white and ignores the pointer, so clicks reach what lies behind it. With anchors 0
// to 1, sizeDelta is added to the parent's size: zero fills the parent, and -40 leaves 20 units on
// either side when centred.
wr::Text* Label(wr::GameObject& parent, const char* name, int size, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                Vec2 sizeDelta, wr::TextAlign align) {
  wr::RectTransform* rt = build::CreateRect(parent, name, anchorMin, anchorMax, pivot, pos, sizeDelta);
  auto* t = rt->gameObject().AddComponent<wr::Text>();
  t->SetFontPath("Font/DouyinSansB SDF");
  t->SetFontSize(size);
  t->SetAlignment(align);
  t->SetColor(wr::Color(1, 1, 1, 1));
  t->SetRaycastTarget(false);
  return t;
}

wr::Image* Picture(wr::GameObject& parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::shared_ptr<wr::Sprite>& sprite, const wr::Color& colour) {
  wr::RectTransform* rt = build::CreateRect(parent, name, anchor, anchor, Vec2(0.5f), pos, size);
  auto* image = rt->gameObject().AddComponent<wr::Image>();
  image->SetSprite(sprite);
  image->SetColor(colour);
  image->SetRaycastTarget(false);
  return image;
}

// The row hangs from the top centre of its parent by its own top edge, so its y position is that
// edge and not its middle. The view receives the sprites of both the normal and the active look,
// not just the ones shown at first.
void BuildRow(wr::GameObject& root, const game::JourneyMissionAssets& a) {
  root.AddComponent<wr::RectTransform>()->Set(Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0), Vec2(kRowWidth, kRowHeight));
  auto* view = root.AddComponent<game::JourneyMissionRowView>();
  wr::RectTransform* bg = build::CreateRect(root, "Background", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  auto* bgImage = bg->gameObject().AddComponent<wr::Image>();
  bgImage->SetSprite(a.row);
  // Slicing keeps the corners round while a 64 px sprite is stretched to 1300 by 140.
  bgImage->SetType(wr::ImageType::Sliced);
  bgImage->SetRaycastTarget(false);
  view->background = bgImage;
  view->normalRow = a.row;
  view->activeRow = a.rowActive;
  view->normalBadge = a.badge;
  view->activeBadge = a.badgeActive;
  view->doneTab = a.tabDone;
  view->activeTab = a.tabActive;

  wr::Image* badge = Picture(root, "Badge", Vec2(0, 0.5f), Vec2(70, 0), Vec2(88), a.badge, wr::Color(1, 1, 1, 1));
  view->badge = badge;
  view->number = Label(badge->gameObject(), "Number", 36, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0),
                       wr::TextAlign::MiddleCenter);
  view->title = Label(root, "Title", 34, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(135, -14), Vec2(560, 48),
                      wr::TextAlign::MiddleLeft);
  view->title->SetColor(kGold);
  wr::Text* description = Label(root, "Description", 24, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(135, -62), Vec2(760, 70),
                                wr::TextAlign::UpperLeft);
  description->SetWordWrap(true);
  description->SetColor(wr::Color(0.86f, 0.88f, 0.9f, 1));
  view->description = description;

  // Placed from the right edge: the plate covers x 855 to 1005 of 1300, between the title, which
  // ends at 695, and the reward plate, which starts at 1020.
  wr::Image* status = Picture(root, "Status", Vec2(1, 1), Vec2(-370, -38), Vec2(150, 50), a.tabActive, wr::Color(1, 1, 1, 1));
  status->SetType(wr::ImageType::Sliced);
  view->status = status;
  view->statusText = Label(status->gameObject(), "StatusText", 24, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0),
                           wr::TextAlign::MiddleCenter);
  // This sprite is not part of the asset set; it is painted when the first row is built and found
  // by name after that.
  wr::Image* reward = Picture(root, "RewardBacking", Vec2(1, 0.5f), Vec2(-150, 0), Vec2(260, 110),
                              Sliced("reward", 18, wr::Color(1, 1, 1, 1)), wr::Color(0.92f, 0.9f, 0.84f, 0.95f));
  reward->SetType(wr::ImageType::Sliced);
  // Wide enough for a car shell's catalogue picture; the square item icons
  // keep their 54 px.
  view->rewardIcon = Picture(reward->gameObject(), "RewardIcon", Vec2(0.5f, 1), Vec2(0, -34), Vec2(124, 54), nullptr,
                             wr::Color(1, 1, 1, 1));
  // The box is 124 by 54 whatever the picture, so without this a square icon would be stretched to
  // more than twice its height in width.
  view->rewardIcon->SetPreserveAspect(true);
  // Icon and text share the 110-unit plate: the icon takes 7 to 61 from the top, the text 68 to
  // 104.
  wr::Text* rewardText = Label(reward->gameObject(), "RewardText", 22, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 6),
                               Vec2(250, 36), wr::TextAlign::MiddleCenter);
  rewardText->SetColor(wr::Color(0.2f, 0.18f, 0.15f, 1));
  view->rewardText = rewardText;

  // A locked row lies under a grey veil with a padlock-like plate.
  wr::RectTransform* lockedRect = build::CreateRect(root, "Locked", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  auto* veil = lockedRect->gameObject().AddComponent<wr::Image>();
  veil->SetSprite(a.row);
  veil->SetType(wr::ImageType::Sliced);
  veil->SetColor(wr::Color(0.05f, 0.05f, 0.06f, 0.55f));
  veil->SetRaycastTarget(false);
  // Same centre as the status plate, so the lock lands on it. It is a child of the veil's object,
  // so both show and hide together.
  Picture(lockedRect->gameObject(), "Lock", Vec2(1, 1), Vec2(-370, -38), Vec2(46), a.locked, wr::Color(1, 1, 1, 0.85f));
  view->locked = &lockedRect->gameObject();
  // A later sibling than the veil, so the tick is not covered by it. It ends at x 852, 3 units
  // short of the status plate.
  wr::Image* done = Picture(root, "Done", Vec2(1, 1), Vec2(-470, -38), Vec2(44), a.checkmark, wr::Color(0.45f, 0.86f, 0.46f, 1));
  view->done = &done->gameObject();
}

void BuildPanel(wr::GameObject& root, const game::JourneyMissionAssets& a) {
  root.AddComponent<wr::RectTransform>()->Set(Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  auto* ui = root.AddComponent<game::JourneyMissionUI>();

  // The HUD card along the top, between the advert buttons (which end at
  // x 850 of the reference canvas) and the pause button (from x 1480).
  wr::RectTransform* card = build::CreateRect(root, "MissionCard", Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(220, -14),
                                              Vec2(560, 200));
  auto* cardImage = card->gameObject().AddComponent<wr::Image>();
  cardImage->SetSprite(a.window);
  cardImage->SetType(wr::ImageType::Sliced);
  cardImage->SetColor(kCardColour);
  auto* cardButton = card->gameObject().AddComponent<wr::Button>();
  // The card image is both the backdrop and the button's graphic. The labels on it ignore the
  // pointer, so a tap on the text goes to the card.
  cardButton->SetTargetGraphic(cardImage);
  ui->hud = card;
  ui->hudGroup = card->gameObject().AddComponent<wr::CanvasGroup>();
  ui->hudTitle = Label(card->gameObject(), "Title", 34, Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -10), Vec2(-40, 46),
                       wr::TextAlign::MiddleLeft);
  ui->hudTitle->SetColor(kGold);
  wr::Text* body = Label(card->gameObject(), "Body", 24, Vec2(0), Vec2(1), Vec2(0.5f, 1), Vec2(0, -58), Vec2(-40, -80),
                         wr::TextAlign::UpperLeft);
  body->rectTransform()->SetAnchors(Vec2(0, 0), Vec2(1, 1));
  body->rectTransform()->SetPivot(Vec2(0.5f, 1));
  body->rectTransform()->SetAnchoredPosition(Vec2(0, -58));
  // Completes the final text box: on the 200-unit card it is 134 high, from 58 to 192 below the
  // top, and 520 wide.
  body->rectTransform()->SetSizeDelta(Vec2(-40, -66));
  body->SetWordWrap(true);
  body->SetRichText(true);
  ui->hudBody = body;
  ui->hudHint = Label(card->gameObject(), "Hint", 22, Vec2(1, 1), Vec2(1, 1), Vec2(1, 1), Vec2(-18, -14), Vec2(240, 36),
                      wr::TextAlign::MiddleRight);
  ui->hudHint->SetColor(wr::Color(0.55f, 0.87f, 0.92f, 1));

  // The list: a dimmed screen with the window in the middle.
  wr::RectTransform* dialog = build::CreateRect(root, "Dialog", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  // Raycasts are not turned off here, unlike in Picture, so the dimmer can take clicks that miss
  // the window.
  auto* dim = dialog->gameObject().AddComponent<wr::Image>();
  dim->SetColor(wr::Color(0, 0, 0, 0.55f));
  ui->dialog = &dialog->gameObject();
  wr::RectTransform* window = build::CreateRect(dialog->gameObject(), "Window", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0),
                                                Vec2(1420, 920));
  auto* windowImage = window->gameObject().AddComponent<wr::Image>();
  windowImage->SetSprite(a.window);
  windowImage->SetType(wr::ImageType::Sliced);
  windowImage->SetColor(wr::Color(0.1f, 0.11f, 0.12f, 0.97f));
  wr::Text* heading = Label(window->gameObject(), "Title", 52, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -22),
                            Vec2(700, 80), wr::TextAlign::MiddleCenter);
  heading->SetText("旅程任务");
  heading->SetColor(kGold);
  wr::Button* close = ui::TextButton(window->gameObject(), "CloseButton", "×", Vec2(1, 1), Vec2(-70, -62), Vec2(96, 96),
                                     wr::Color(0.3f, 0.27f, 0.24f, 0.95f));
  ui->closeButton = close;
  // The window is 920 high, so the scroll view gets 760: it starts 130 below the top, under the
  // heading that ends at 102, and stops 30 above the bottom.
  wr::RectTransform* scroll = build::CreateRect(window->gameObject(), "Scroll View", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0, -50),
                                                Vec2(-60, -160));
  auto* scrollRect = scroll->gameObject().AddComponent<wr::ScrollRect>();
  scrollRect->SetHorizontal(false);
  wr::RectTransform* viewport = build::CreateRect(scroll->gameObject(), "Viewport", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  viewport->gameObject().AddComponent<wr::RectMask2D>();
  // Fully transparent; it gives the pointer something to hit, so a drag that starts between rows
  // still scrolls.
  viewport->gameObject().AddComponent<wr::Image>()->SetColor(wr::Color(0, 0, 0, 0));
  // Hung by its top edge, so a change of height grows downwards and the first row stays put.
  wr::RectTransform* content = build::CreateRect(viewport->gameObject(), "Content", Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0),
                                                 Vec2(0, 100));
  scrollRect->SetViewport(viewport);
  scrollRect->SetContent(content);
  ui->scroll = scrollRect;
  ui->content = content;
}

}  // namespace

// The row and panel builders load the asset set under the same path it is registered with here,
// and they do so when they run, not at registration.
void RegisterJourneyMissionAssets(wr::Engine& engine) {
  auto& res = engine.GetResources();
  res.Register<game::JourneyMissionAssets>(game::JourneyMissionSystem::kAssetsPath, [] {
    auto a = std::make_shared<game::JourneyMissionAssets>();
    const wr::Color white = wr::Color::White();
    // White, so that one sprite can serve both the HUD card and the list window, each tinting it
    // differently.
    a->window = Sliced("window", 22, white);
    a->title = Sliced("title", 14, white);
    a->close = Named("close", sp::Icon(wr::PainterIcon::Cross, 64, white));
    a->row = Sliced("row", 16, wr::Color(0.16f, 0.17f, 0.18f, 1));
    a->rowActive = Sliced("row-active", 16, wr::Color(0.24f, 0.2f, 0.12f, 1), 3, wr::Color(1.0f, 0.78f, 0.4f, 1));
    a->badge = Named("badge", sp::Circle(96, wr::Color(0.3f, 0.31f, 0.32f, 1)));
    a->badgeActive = Named("badge-active", sp::Circle(96, wr::Color(0.93f, 0.62f, 0.2f, 1)));
    a->checkmark = Named("check", sp::Icon(wr::PainterIcon::Check, 64, white));
    a->locked = Named("locked", sp::Icon(wr::PainterIcon::Minus, 64, white));
    a->tabActive = Sliced("tab-active", 14, wr::Color(0.93f, 0.62f, 0.2f, 1));
    a->tabDone = Sliced("tab-done", 14, wr::Color(0.3f, 0.6f, 0.32f, 1));
    a->fuel = art::icons::Get(art::icons::Glyph::FuelCan);
    a->water = art::icons::Get(art::icons::Glyph::Drop);
    a->random = Named("random", sp::Icon(wr::PainterIcon::Plus, 64, white));
    a->car = art::icons::Get(art::icons::Glyph::Car);
    a->panelTemplate = kPanelPath;
    a->rowTemplate = kRowPath;
    a->rowGap = 5;
    return a;
  });
  res.RegisterTemplate(kRowPath, [](wr::GameObject& root) {
    // When the assets cannot be loaded, the root is left without the row's components and
    // children.
    if (auto a = wr::Engine::Current().GetResources().Load<game::JourneyMissionAssets>(game::JourneyMissionSystem::kAssetsPath))
      BuildRow(root, *a);
  });
  res.RegisterTemplate(kPanelPath, [](wr::GameObject& root) {
    if (auto a = wr::Engine::Current().GetResources().Load<game::JourneyMissionAssets>(game::JourneyMissionSystem::kAssetsPath))
      BuildPanel(root, *a);
  });
}

}  // namespace content
