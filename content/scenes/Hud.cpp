#include "content/scenes/Scenes.h"
#include "content/scenes/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameActions.h"
#include "game/core/UI_Manager.h"
#include "game/hud/DashboardGauges.h"
#include "game/hud/GrabButtonsPresenter.h"
#include "game/hud/JoystickWithRunField.h"
#include "game/interaction/InteractionVisualAssets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpritePainter.h"
#include "packages/fpc/TouchControls.h"
#include "packages/gauges/Dials.h"
#include "game/interaction/CursorProcessor.h"
#include "packages/fpc/FpcPackage.h"
#include "packages/gauges/RollingCounter.h"
#include "packages/vehicle/DrivingControls.h"

namespace content {
namespace {
using art::icons::Glyph;
using wr::Vec2;

// A caption under a control, the way the control-caption pass names it, so
// that pass only keeps the text up to date.
void Caption(wr::GameObject& control, const std::string& text, bool action) {
  Vec2 size = action ? Vec2(128, 40) : Vec2(108, 32);
  ui::Label(control, "ControlLabel", text, action ? 32 : 24, Vec2(0.5f, 0), Vec2(0.5f, 1), Vec2(0, -3), size);
}

// Fuel bar with its icon ("Image") and percentage label for one driving panel.
std::pair<wr::Slider*, wr::Text*> FuelGauge(wr::GameObject& panel) {
  wr::Slider* fuel = ui::Bar(panel, "Fuel", Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -28), Vec2(250, 34),
                             wr::Color(0.84f, 0.58f, 0.18f, 0.95f));
  // A light disc behind the fuel icon, drawn first, so the dark can reads on any background.
  {
    std::shared_ptr<wr::Sprite> disc = wr::sprite_painter::Circle(64, wr::Color::White());
    wr::RectTransform* backingRect =
        ui::Rect(fuel->gameObject(), "FuelIconBacking", Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(-13, 0), Vec2(36));
    auto* backing = backingRect->gameObject().AddComponent<wr::Image>();
    backing->SetSprite(disc);
    backing->SetColor(wr::Color(1, 0.91f, 0.72f, 0.85f));
    backing->SetRaycastTarget(false);
  }
  wr::RectTransform* iconRect = ui::Rect(fuel->gameObject(), "Image", Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(-10.3f, 2), Vec2(46));
  auto* icon = iconRect->gameObject().AddComponent<wr::Image>();
  icon->SetSpritePath(art::icons::Path(Glyph::FuelCan));
  icon->SetPreserveAspect(true);
  icon->SetRaycastTarget(false);
  wr::Text* label = ui::Label(fuel->gameObject(), "FuelText", "0%", 30, Vec2(1, 0.5f), Vec2(0, 0.5f), Vec2(10, 0), Vec2(74, 40));
  label->SetAlignment(wr::TextAlign::MiddleLeft);
  // The registry writes dark text; a pale halo keeps it readable over the
  // garage's dark walls as well as over the desert.
  auto* halo = label->gameObject().AddComponent<wr::Outline>();
  halo->SetEffectColor(wr::Color(1, 0.95f, 0.86f, 0.95f));
  halo->SetEffectDistance(Vec2(2, -2));
  return {fuel, label};
}

wr::Slider* Vital(wr::GameObject& parent, const std::string& name, Glyph glyph, float y, const wr::Color& fill) {
  wr::RectTransform* iconRect = ui::Rect(parent, name + "Icon", Vec2(0, 1), Vec2(0, 0.5f), Vec2(0, y), Vec2(52));
  auto* icon = iconRect->gameObject().AddComponent<wr::Image>();
  icon->SetSpritePath(art::icons::Path(glyph));
  icon->SetColor(fill);
  icon->SetRaycastTarget(false);
  return ui::Bar(parent, name, Vec2(0, 1), Vec2(0, 0.5f), Vec2(66, y), Vec2(330, 30), fill);
}

// Speed and engine dials, the tank with its low-fuel lamp and the trip
// counter, between the steering arrows and the pedals.
wr::GameObject* BuildDashboard(wr::GameObject& carPanel) {
  wr::Image* pad = ui::Pad(carPanel, "Dashboard", Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(-20, 20), Vec2(640, 360),
                           wr::Color(0, 0, 0, 0.4f));
  pad->SetRaycastTarget(false);
  wr::GameObject& dash = pad->gameObject();
  wr::Speedometer* speed = wr::gauges_build::CreateSpeedometer(dash, "Speedometer", 220);
  speed->rectTransform()->SetAnchoredPosition(Vec2(-150, -25));
  wr::Tachometer* rpm = wr::gauges_build::CreateTachometer(dash, "Tachometer", 220);
  rpm->rectTransform()->SetAnchoredPosition(Vec2(150, -25));
  // Lit below 15 % of the tank, beside the fuel bar at the top of the dashboard.
  wr::Image* lamp = ui::Pad(dash, "LowFuelLamp", Vec2(0.5f, 1), Vec2(0.5f), Vec2(265, -45), Vec2(30), wr::Color(1, 0.6f, 0.1f, 1));
  lamp->SetSprite(art::icons::Get(Glyph::FuelCan));
  lamp->SetRaycastTarget(false);
  lamp->gameObject().SetActive(false);
  wr::RollingCounter* trip = wr::gauges_build::CreateRollingCounter(dash, "Trip", 4, 1, 26);
  trip->rectTransform()->SetAnchoredPosition(Vec2(-20, -158));
  ui::Label(dash, "TripUnit", "公里", 22, Vec2(0.5f), Vec2(0, 0.5f), Vec2(75, -158), Vec2(60, 30));
  auto* gauges = dash.AddComponent<game::DashboardGauges>();
  gauges->speedometer = speed;
  gauges->tachometer = rpm;
  gauges->lowFuelLamp = &lamp->gameObject();
  gauges->trip = trip;
  return &dash;
}

}  // namespace

PlayHud BuildPlayHud(wr::Scene& scene) {
  PlayHud hud;
  wr::GameObject* canvas = &wr::ui_build::CreateCanvas(scene, "Canvas")->gameObject();
  hud.canvas = canvas;

  // --- On foot
  wr::GameObject* playerPanel = wr::BuildPlayerControls(canvas);
  if (wr::GameObject* jump = playerPanel->FindChild("JumpButton")) Caption(*jump, "跳跃", true);
  if (wr::GameObject* sit = playerPanel->FindChild("SitButton")) {
    Caption(*sit, "下蹲", true);
    // The crouching figure, so that it is not taken for the drop button's arrow.
    if (wr::GameObject* icon = sit->FindChild("Icon"))
      if (auto* image = icon->GetComponent<wr::Image>()) image->SetSprite(art::icons::Get(Glyph::Crouch));
  }
  // The movement stick sprints when held fully over, so the sprint box goes.
  game::JoystickWithRunField::ReplacePlainStick(*playerPanel);
  wr::RectTransform* row = ui::Rect(*playerPanel, "InteractsButtons", Vec2(1, 0), Vec2(0.5f), Vec2(-820, 400), Vec2(700, 170));
  wr::Button* getItem = ui::IconButton(row->gameObject(), "GetItem", Glyph::Hand, std::string(game::actions::kTake), Vec2(0.5f), Vec2(225, 0), 150);
  // Above the take button: the quick-enter button appears 220 units left of it.
  wr::Button* interact = ui::IconButton(row->gameObject(), "Interact", Glyph::Gear, std::string(game::actions::kInteract), Vec2(0.5f), Vec2(225, 195), 150);
  wr::Button* eat = ui::IconButton(row->gameObject(), "Eat", Glyph::Apple, std::string(game::actions::kEat), Vec2(0.5f), Vec2(-225, 0), 150);
  Caption(getItem->gameObject(), "拿取", true);
  Caption(interact->gameObject(), "交互", true);
  Caption(eat->gameObject(), "进食", true);
  // The HUD presenter shows these while the aimed or held object allows them.
  for (wr::Button* b : {getItem, interact, eat}) b->gameObject().SetActive(false);

  // The crosshair at the centre of the view: a dot, a hand over something
  // that can be taken or used, an orange hand while holding (CursorProcessor
  // switches them). It belongs to the on-foot controls and hides with them.
  wr::RectTransform* crosshair = ui::Rect(*playerPanel, "Crosshair", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(56, 56));
  wr::Image* dot = ui::Pad(crosshair->gameObject(), "BaseCursor", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(10, 10),
                           wr::Color(1, 1, 1, 0.85f));
  auto cursorImage = [&](const char* name, const wr::Color& color) {
    wr::Image* image = wr::ui_build::CreateImage(crosshair->gameObject(), name, color, Vec2(48, 48));
    image->SetSprite(art::icons::Get(art::icons::Glyph::Hand));
    image->SetRaycastTarget(false);
    image->gameObject().SetActive(false);
    return image;
  };
  wr::Image* aimHand = cursorImage("InteractiveCursor", wr::Color(1, 1, 1, 0.9f));
  wr::Image* holdHand = cursorImage("InteractiveHoldCursor", ui::kAccent);
  dot->SetRaycastTarget(false);
  auto* cursors = crosshair->gameObject().AddComponent<game::CursorProcessor>();
  cursors->m_baseCursor = &dot->gameObject();
  cursors->m_interactiveCursor = &aimHand->gameObject();
  cursors->m_interactiveHoldCursor = &holdHand->gameObject();

  // --- Driving
  wr::GameObject* carPanel = wr::BuildDrivingControls(canvas);
  // The top-right corner is kept for the host's button and the right column
  // belongs to the pedals and the ignition: the exit pad goes top left,
  // under the vitals.
  if (wr::GameObject* exitPad = carPanel->FindChild("Exit"))
    exitPad->GetComponent<wr::RectTransform>()->Set(Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), Vec2(60, -270), Vec2(220, 110));
  wr::GameObject* dashboard = BuildDashboard(*carPanel);
  // The registry places its gauge at the top centre of its parent: the dashboard.
  auto [fuel0, fuelText0] = FuelGauge(*dashboard);
  carPanel->SetActive(false);

  // --- Seated as a passenger: only leaving, the view and the fuel.
  wr::RectTransform* passengerRect = wr::ui_build::CreateRect(*canvas, "CarControllNotRider", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  wr::GameObject* passenger = &passengerRect->gameObject();
  wr::Button* leave = ui::TextButton(*passenger, "Exit", "下车", Vec2(1, 1), Vec2(-170, -255), Vec2(220, 110), ui::kPad);
  leave->SetVirtualKey(std::string(game::actions::kExitCar));
  wr::Image* passengerDash = ui::Pad(*passenger, "Dashboard", Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 20), Vec2(420, 90),
                                     wr::Color(0, 0, 0, 0.4f));
  passengerDash->SetRaycastTarget(false);
  auto [fuel1, fuelText1] = FuelGauge(passengerDash->gameObject());
  passenger->SetActive(false);

  // --- Vitals and the odometer, top left.
  wr::RectTransform* vitals = ui::Rect(*canvas, "Vitals", Vec2(0, 1), Vec2(0, 1), Vec2(48, -36), Vec2(420, 190));
  wr::Slider* health = Vital(vitals->gameObject(), "HealthSlider", Glyph::Heart, -30, wr::Color(0.86f, 0.24f, 0.2f, 1));
  wr::Slider* thirst = Vital(vitals->gameObject(), "ThirstSlider", Glyph::Drop, -90, wr::Color(0.28f, 0.62f, 0.92f, 1));
  hud.healthSlider = &health->gameObject();
  hud.thirstSlider = &thirst->gameObject();
  wr::Image* tripPad = ui::Pad(vitals->gameObject(), "Trip", Vec2(0, 1), Vec2(0, 0.5f), Vec2(0, -152), Vec2(340, 60), wr::Color(0, 0, 0, 0.45f));
  tripPad->SetRaycastTarget(false);
  ui::Label(tripPad->gameObject(), "Unit", "公里", 26, Vec2(1, 0.5f), Vec2(1, 0.5f), Vec2(-10, 0), Vec2(70, 40));
  wr::RectTransform* odoRect = ui::Rect(tripPad->gameObject(), "Odometer", Vec2(0, 0.5f), Vec2(0, 0.5f), Vec2(12, 0), Vec2(240, 50));
  auto* odometer = odoRect->gameObject().AddComponent<wr::RollingCounter>();
  odometer->integerDigits = 5;
  odometer->decimalPlaces = 1;
  odometer->fontSize = 36;
  hud.odometer = &odoRect->gameObject();

  // --- Pause and the return-to-menu confirmation (the pause guard opens it).
  // Below the corner kept for the host's button on every screen shape.
  wr::Button* pause = ui::IconButton(*canvas, "Pause", Glyph::Pause, "", Vec2(1, 1), Vec2(-390, -190), 100);
  wr::Image* dim = ui::Pad(*canvas, "BackToMenuPanel", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(10), wr::Color(0, 0, 0, 0.6f));
  dim->rectTransform()->Stretch();
  dim->SetSprite(nullptr);
  wr::Image* box = ui::Pad(dim->gameObject(), "Dialog", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(820, 420), ui::kPadSolid);
  ui::Label(box->gameObject(), "Question", "返回主菜单？进度会自动保存。", 44, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -60),
            Vec2(760, 120));
  wr::Button* yes = ui::TextButton(box->gameObject(), "BackToMenuScene", "返回主菜单", Vec2(0.5f, 0), Vec2(-180, 100),
                                   Vec2(320, 100), ui::kAccent);
  wr::Button* no = ui::TextButton(box->gameObject(), "Cancel", "继续游戏", Vec2(0.5f, 0), Vec2(180, 100), Vec2(320, 100),
                                  wr::Color(0.3f, 0.27f, 0.24f, 0.95f));
  wr::Handle<wr::GameObject> dialog(&dim->gameObject());
  no->onClick.Add([dialog] {
    if (wr::GameObject* d = dialog.Get()) d->SetActive(false);
  });
  // Until the in-game settings overlay takes over the pause button, it asks
  // about returning to the menu, so a run can always be left with its save.
  pause->onClick.Add([dialog] {
    if (wr::GameObject* d = dialog.Get()) d->SetActive(true);
  });
  dim->gameObject().SetActive(false);
  hud.backToMenuPanel = &dim->gameObject();
  hud.backToMenuYes = &yes->gameObject();

  // --- Game over
  wr::Image* dead = ui::Pad(*canvas, "Dead", Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(10), wr::Color(0.18f, 0.02f, 0.02f, 0.72f));
  dead->rectTransform()->Stretch();
  dead->SetSprite(nullptr);
  ui::Label(dead->gameObject(), "GameOverText", "你倒在了荒原上", 96, Vec2(0.5f, 0.62f), Vec2(0.5f), Vec2(0), Vec2(1200, 150))
      ->SetColor(wr::Color(1, 0.82f, 0.7f, 1));
  ui::Label(dead->gameObject(), "Hint", "缺水让你失去了意识。", 40, Vec2(0.5f, 0.62f), Vec2(0.5f), Vec2(0, -110), Vec2(1000, 60));
  wr::Button* revive = ui::TextButton(dead->gameObject(), "Continue", "看视频复活", Vec2(0.5f, 0), Vec2(-230, 260), Vec2(400, 120),
                                      ui::kAccent);
  wr::Button* menu = ui::TextButton(dead->gameObject(), "Menu", "返回主菜单", Vec2(0.5f, 0), Vec2(230, 260), Vec2(400, 120),
                                    wr::Color(0.3f, 0.27f, 0.24f, 0.95f));
  dead->gameObject().SetActive(false);
  hud.gameOverPanel = &dead->gameObject();
  hud.reviveButton = &revive->gameObject();
  hud.deadMenuButton = &menu->gameObject();

  auto* registry = canvas->AddComponent<game::UI_Manager>();
  registry->getItem = &getItem->gameObject();
  registry->interactWithItem = &interact->gameObject();
  registry->eatButton = &eat->gameObject();
  registry->playerControllPanel = playerPanel;
  registry->carControllPanel = carPanel;
  registry->carControllNotRider = passenger;
  if (wr::GameObject* key = carPanel->FindChild("StartEngine")) registry->StaertEngin = key;
  registry->fuel = {fuel0, fuel1};
  registry->fuelText = {fuelText0, fuelText1};
  // The take, interact and eat buttons follow the player's hand.
  canvas->AddComponent<game::GrabButtonsPresenter>()->hud = registry;
  return hud;
}

}  // namespace content
