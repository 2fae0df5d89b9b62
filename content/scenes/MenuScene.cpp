/*
 * Builds the main menu: a 3D backdrop with an assembled parked car, and over it a canvas with the
 * entry buttons, the lifetime odometer, the vehicle catalogue and the settings screen. The
 * backdrop fits real items onto the car's own mounting points, so it depends on the item and
 * vehicle templates and is left emptier when they cannot be loaded. GameSettings is the hub of the
 * interface: BuildMenuScene creates the widgets first, stores them in its fields, then lets
 * BuildSettingsScreen add the controls of the settings panel.
 */
#include "content/art/MeshBatch.h"
#include "content/art/Palette.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/UiKit.h"
#include "content/scenes/World.h"
#include "content/templates/Items.h"
#include "engine/core/Log.h"
#include "content/templates/VehicleCatalog.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Widgets.h"
#include "game/core/GameSettings.h"
#include "game/interaction/CarDetail.h"
#include "game/interaction/InterectableObjects.h"
#include "game/settings/GameSettingsStore.h"
#include "packages/gauges/RollingCounter.h"

namespace content {
namespace {

// The parked car is shown ready for the road: the starter engine and wheels
// go onto its mounting points the same way a player's parts would.
void AssembleShownCar(wr::GameObject& car) {
  // The list is gathered once before the loop, so mounting points that come in with a newly fitted
  // part are not visited.
  for (game::InterectableObjects* point : car.GetComponentsInChildren<game::InterectableObjects>(true)) {
    // Skips objects without the modifacation flag and points whose nowDetail is already set, so a
    // car template that comes with parts fitted gets no second set.
    if (!point->modifacation || point->nowDetail) continue;
    const char* item = point->typeDetailMontage == static_cast<int32_t>(game::DetailType::Engine) ? "engine_1"
                       : point->typeDetailMontage == static_cast<int32_t>(game::DetailType::Wheel) ? "0_disk"
                                                                                                  : nullptr;
    if (!item) continue;
    wr::GameObject* part = SpawnItem(item, point->transform().Position());
    // A missing template and a part without a CarDetail end in the same warning, and the loop goes
    // on with the next mount.
    game::CarDetail* detail = part ? part->GetComponent<game::CarDetail>() : nullptr;
    if (detail) point->MontageModification(detail);
    else wr::Log::Warning(std::string("Menu: backdrop part missing: ") + item);
  }
}

// A dusk view down an empty road with the starter car parked on it.
void BuildBackdrop(wr::Scene& scene) {
  art::Palette palette = art::Palette::Make();
  wr::GameObject* cam = scene.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition({4.5f, 1.6f, -6.5f});
  cam->transform().LookAt({-1.0f, 0.9f, 2.0f});
  auto* camera = cam->AddComponent<wr::Camera>();
  camera->backgroundColor = wr::Color(0.86f, 0.62f, 0.42f, 1);
  camera->fieldOfView = 50;

  wr::GameObject* sun = scene.CreateObject("Directional Light");
  sun->transform().SetRotation(wr::QuatFromEuler({18, 60, 0}));
  sun->AddComponent<wr::Light>()->color = wr::Color(1.0f, 0.78f, 0.56f, 1);
  auto* fog = scene.CreateObject("Render Settings")->AddComponent<wr::RenderSettings>();
  // The fog has the same colour as the camera background, so the ground fades into the sky with no
  // visible edge; change both together. It is complete at 260 units, short of the plane's edge,
  // which is at least 293.5 units from the camera (300 minus its offset of 6.5).
  fog->fogColor = wr::Color(0.86f, 0.62f, 0.42f, 1);
  fog->fogStart = 20;
  fog->fogEnd = 260;
  fog->ambient = wr::Color(0.45f, 0.36f, 0.34f, 1);

  art::MeshBatch land;
  // Fog is worked out per vertex: the ground and the road are built from
  // pieces small enough that near ground is not fogged like the horizon.
  land.Add(wr::meshes::Plane({600, 600}, 60, art::colors::kSand), wr::Vec3(0, 0, 0));
  // The 30 road pieces have centres from -290 to 290 and together span 600 units. Each is 20.05
  // long on a step of 20, and the small overlap closes the seams. The turn is applied twice, to
  // the centre here and to the box as Euler angles, and both must stay at -80 degrees or the
  // pieces no longer line up.
  const wr::Quat roadTurn = wr::QuatFromEuler({0, -80, 0});
  for (int i = -15; i < 15; ++i)
    land.Add(wr::meshes::Box({20.05f, 0.04f, 7.6f}, art::colors::kAsphalt), roadTurn * wr::Vec3(i * 20.0f + 10, 0.02f, 0),
             wr::Vec3(0, -80, 0));
  // Dashes are 4 units long on a step of 10. The centre at 0.045 puts the underside at 0.04, level
  // with the top of the asphalt, and the upper face 0.01 above it, so the two faces do not flicker
  // against each other.
  for (int i = -30; i < 30; ++i)
    land.Add(wr::meshes::Box({0.15f, 0.01f, 4}, art::colors::kLaneYellow), wr::Vec3(0.0f, 0.045f, i * 10.0f + 2),
             wr::Vec3(0, 0, 0), wr::Vec3(1));
  art::AddStaticMesh(scene, nullptr, "Backdrop", land.Bake(), palette.vertexLit);
  if (wr::GameObject* car = wr::Engine::Current().GetResources().LoadTemplate("Cars/1_j_car")) {
    wr::GameObject* shown = wr::Engine::Current().Instantiate(car, {0, 0, 0}, wr::QuatFromEuler({0, 200, 0}));
    shown->SetName("MenuCar");
    // A parked prop: the backdrop has no ground to rest on.
    if (auto* body = shown->GetComponent<wr::Rigidbody>()) body->SetKinematic(true);
    // Comes after the car has its final pose, because parts are spawned at the world positions of
    // its mounts.
    AssembleShownCar(*shown);
  }
}

// The settings screen: the shared settings panel in the menu's "Settings"
// object, opened by the gear button in the top-left corner (the host's
// buttons take the top-right one).
void BuildSettingsScreen(wr::GameObject& canvas, game::GameSettings& settings) {
  wr::RectTransform* screen = ui::Rect(canvas, "Settings", wr::Vec2(0.5f), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(1223, 900));
  wr::Engine& engine = wr::Engine::Current();
  wr::GameObject* panel = nullptr;
  if (wr::GameObject* source = engine.GetResources().LoadTemplate("MenuSettingsPanel")) {
    panel = engine.Instantiate(source, &screen->gameObject(), false);
    panel->SetName("MenuSettingsPanel");
    panel->SetActive(true);
  }
  wr::Handle<wr::GameObject> shown(&screen->gameObject());
  // Both closing buttons get a copy of this lambda; through its handle a click does nothing once
  // the screen is destroyed.
  auto hide = [shown] {
    if (wr::GameObject* o = shown.Get()) o->SetActive(false);
  };
  if (panel) {
    // These paths are tied to the object names inside the template. A name that is not found only
    // leaves its control or button unconnected, so a renamed child gives no error.
    auto find = [panel](const char* path) { return panel->Find(path); };
    wr::GameObject* content = find("Scroll View/Viewport/Content");
    if (content) {
      if (wr::GameObject* o = content->Find("Volume/Slider")) settings.soundSlider = o->GetComponent<wr::Slider>();
      if (wr::GameObject* o = content->Find("Sound/Toggle")) settings.muteToggle = o->GetComponent<wr::Toggle>();
      if (wr::GameObject* o = content->Find("Sensitivity/Slider")) settings.sensitivitySlider = o->GetComponent<wr::Slider>();
      if (wr::GameObject* o = content->Find("Resolution/resolution100Toggle")) settings.resolution100Toggle = o->GetComponent<wr::Toggle>();
      if (wr::GameObject* o = content->Find("Resolution/resolution75Toggle")) settings.resolution75Toggle = o->GetComponent<wr::Toggle>();
      if (wr::GameObject* o = content->Find("Resolution/resolution50Toggle")) settings.resolution50Toggle = o->GetComponent<wr::Toggle>();
    }
    wr::Handle<game::GameSettings> owner(&settings);
    // The cross hides the screen without saving; the green button calls SaveSettings first and
    // then hides it.
    if (wr::GameObject* x = find("TitleBar/ButtonX"))
      if (auto* b = x->GetComponent<wr::Button>()) b->onClick.Add(hide);
    if (wr::GameObject* ok = find("Buttons/ButtonGreen"))
      if (auto* b = ok->GetComponent<wr::Button>())
        b->onClick.Add([owner, hide] {
          if (game::GameSettings* g = owner.Get()) g->SaveSettings();
          hide();
        });
    if (wr::GameObject* reset = find("Buttons/ButtonOutlined"))
      if (auto* b = reset->GetComponent<wr::Button>())
        b->onClick.Add([owner] {
          // The defaults go into the store before UpdateUI is called, so that the controls can
          // show the new values. No resolution is passed here, and the screen stays open.
          game::GameSettingsStore::SetAll(game::GameSettingsStore::DefaultVolume, false,
                                          game::GameSettingsStore::DefaultSensitivity);
          if (game::GameSettings* g = owner.Get()) g->UpdateUI();
        });
  }
  screen->gameObject().SetActive(false);

  wr::Button* open = ui::IconButton(canvas, "SettingsButton", art::icons::Glyph::Gear, "", wr::Vec2(0, 1), wr::Vec2(90, -90), 120);
  open->onClick.Add([shown] {
    if (wr::GameObject* o = shown.Get()) o->SetActive(true);
  });
}

}  // namespace

void BuildMenuScene(wr::Scene& scene) {
  BuildBackdrop(scene);
  wr::GameObject* canvas = &wr::ui_build::CreateCanvas(scene, "Canvas")->gameObject();

  wr::Text* title = ui::Label(*canvas, "Title", "荒原公路", 150, wr::Vec2(0.27f, 0.78f), wr::Vec2(0.5f), wr::Vec2(0),
                              wr::Vec2(1000, 200));
  title->SetColor(wr::Color(1.0f, 0.86f, 0.55f, 1));
  ui::Label(*canvas, "Subtitle", "一辆车 · 一条路 · 五十公里荒原", 40, wr::Vec2(0.27f, 0.78f), wr::Vec2(0.5f),
            wr::Vec2(0, -120), wr::Vec2(1000, 60));

  // The entry buttons; GameSettings decides which of them show and binds their clicks.
  wr::RectTransform* startGame = ui::Rect(*canvas, "StartGame", wr::Vec2(0.27f, 0.42f), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(560, 360));
  wr::Image* column = ui::Pad(startGame->gameObject(), "Image", wr::Vec2(0.5f), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(560, 360),
                              wr::Color(0, 0, 0, 0));  // a bare column: one or two buttons show in it
  column->SetRaycastTarget(false);
  wr::GameObject& col = column->gameObject();
  // Continue and Play share one slot at height 90, so showing both would stack one on the other.
  // New Game sits below with 45 units between the edges, from 35 down to -10.
  wr::Button* cont = ui::TextButton(col, "ContinueButton", "继续", wr::Vec2(0.5f), wr::Vec2(0, 90), wr::Vec2(460, 110), ui::kAccent);
  wr::Button* play = ui::TextButton(col, "PlayButton", "开始游戏", wr::Vec2(0.5f), wr::Vec2(0, 90), wr::Vec2(460, 110), ui::kAccent);
  wr::Button* fresh = ui::TextButton(col, "NewGame", "新游戏", wr::Vec2(0.5f), wr::Vec2(0, -60), wr::Vec2(460, 100),
                                     wr::Color(0.3f, 0.27f, 0.24f, 0.95f));
  for (wr::Button* b : {cont, play, fresh}) b->gameObject().SetActive(false);

  // The lifetime odometer along the bottom edge.
  wr::Image* tripPad = ui::Pad(*canvas, "TripBacking", wr::Vec2(0.5f, 0), wr::Vec2(0.5f, 0), wr::Vec2(0, 40), wr::Vec2(520, 96),
                               wr::Color(0, 0, 0, 0.5f));
  tripPad->SetRaycastTarget(false);
  ui::Label(tripPad->gameObject(), "Caption", "总里程", 30, wr::Vec2(0, 0.5f), wr::Vec2(0, 0.5f), wr::Vec2(20, 0), wr::Vec2(110, 50));
  ui::Label(tripPad->gameObject(), "Unit", "公里", 30, wr::Vec2(1, 0.5f), wr::Vec2(1, 0.5f), wr::Vec2(-16, 0), wr::Vec2(80, 50));
  // The digits ride on their backing, so that the phone layout moves them as one.
  wr::RectTransform* digits = ui::Rect(tripPad->gameObject(), "_trip_Digits", wr::Vec2(0.5f, 0), wr::Vec2(0.5f, 0), wr::Vec2(10, 12), wr::Vec2(280, 72));
  auto* odometer = digits->gameObject().AddComponent<wr::RollingCounter>();
  // Five whole digits and one decimal give room for readings up to 99999.9.
  odometer->integerDigits = 5;
  odometer->decimalPlaces = 1;
  odometer->fontSize = 52;

  // The vehicle catalogue: the starter cars and their unlocks; hidden until
  // the car button beside the gear opens it.
  wr::Image* inventory = ui::Pad(*canvas, "Inventory", wr::Vec2(0.5f), wr::Vec2(0.5f), wr::Vec2(0), wr::Vec2(1100, 720), ui::kPadSolid);
  ui::Label(inventory->gameObject(), "Title", "载具图鉴", 56, wr::Vec2(0.5f, 1), wr::Vec2(0.5f, 1), wr::Vec2(0, -30),
            wr::Vec2(600, 80));
  BuildVehicleCatalog(inventory->gameObject());
  inventory->gameObject().SetActive(false);
  // Placed 140 units right of the gear button, which leaves a gap of 20 between two buttons of
  // 120.
  wr::Button* openCatalog =
      ui::IconButton(*canvas, "CatalogButton", art::icons::Glyph::Car, "", wr::Vec2(0, 1), wr::Vec2(230, -90), 120);
  wr::Handle<wr::GameObject> catalog(&inventory->gameObject());
  openCatalog->onClick.Add([catalog] {
    if (wr::GameObject* o = catalog.Get()) o->SetActive(true);
  });

  // Created after the widgets, as its fields take pointers to them. The three entry buttons are
  // all hidden until this component decides.
  auto* settings = scene.CreateObject("GameSettings")->AddComponent<game::GameSettings>();
  settings->ContinueButton = &cont->gameObject();
  settings->PlayButton = &play->gameObject();
  settings->NewGame = &fresh->gameObject();
  settings->odometr = odometer;
  BuildSettingsScreen(*canvas, *settings);

  AddMenuHostButtons(scene, *canvas);
}

}  // namespace content
